// The headless platform: a scripted keyboard, a settable clock that moves only
// when the program waits, and a speaker that records its tones. Tests install
// it; every screen then runs in-process against g_vmem.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

struct HeadlessState {
  std::deque<uint8_t> keys{};     // key bytes still to be typed
  uint32_t clock = 0;             // time of day in hundredths
  uint32_t clock_step = 0;        // hundredths added by every clock read
  std::vector<unsigned> tones{};  // every start_tone frequency, in order
  int stop_tones = 0;             // calls of stop_tone
  int presents = 0;               // calls of present
  uint64_t slept_ms = 0;          // total of the waits asked for
  // Keys typed after the program has flushed the keyboard: every flush
  // drops the keys still waiting and types the next of these.
  std::deque<std::string> after_flush{};
  int flushes = 0;                // calls of flush_keyboard
};

extern HeadlessState g_headless;

// Thrown when the program asks for a key and the script is empty: the test
// driver catches it and looks at the screen the program is waiting on.
struct KeysExhausted {};

PlatformHooks HeadlessHooks();

// Resets the video memory, the console, the machine answers, the headless
// state and the headless printer, and installs the headless hooks.
void InstallHeadless();

// Appends key bytes to the script. ExtKey gives the two bytes of an extended
// key (0, scan code).
void PushKeys(std::string_view bytes);
std::string ExtKey(uint8_t scan);
// Keys the user types once the program has thrown away the typed-ahead
// ones (one string for each flush, in order).
void PushKeysAfterFlush(std::string_view bytes);
