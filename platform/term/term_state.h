// What the pieces of the terminal back end share: the terminal's
// description, what it shows, the keyboard buffer, and the flags the signal
// handlers raise. Owned by term.cpp; each file of platform/term does one
// concern with it.
#pragma once
#include <signal.h>
#include <termios.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/key_buffer.h"
#include "platform/text/keys.h"
#include "platform/screen/render.h"

struct TermState {
  bool started;
  char program[16];      // the program's name in capitals, for messages
  struct termios saved;  // the terminal's modes before we changed them
  struct termios raw;
  TermCaps caps;
  std::string enter_seq;  // alternate screen, no auto margins, cursor off
  std::string leave_seq;  // everything back as it was
  bool use_rmam;
  std::string paste_on, paste_off;  // bracketed paste, where terminfo names it
  RenderState render;
  int cols, rows;  // the terminal's size
  bool size_ok;    // at least 80 x 25
  bool size_screen_shown;
  uint64_t last_present_ms;
  bool present_skipped;  // an update of long work was skipped for the rate
  KeyDecoder decoder;
  uint8_t eight_bit_keys[256];  // outside UTF-8: typed byte -> code page 437 byte, 0 for none
  KeyBuffer keyboard;  // decoded keys not yet read (platform/text/key_buffer.h)
  bool tone_on;
  uint64_t last_bell_ms;
};

extern TermState g_term;

// Raised by the signal handlers, read by the main flow.
extern volatile sig_atomic_t g_term_resized;  // SIGWINCH: ask the size again
extern volatile sig_atomic_t g_term_repaint;  // SIGCONT: the terminal was someone else's
extern int g_term_wake_pipe[2];               // a byte here ends a poll early

// tty.cpp
bool TtySaveModes();  // before anything can want to restore them
bool TtyEnterRaw();
void TtyLeaveRaw();
void TtyWrite(std::string_view bytes);
// Builds the emergency restore from g_term.leave_seq for the signal handlers.
void TtyPrepareEmergencyRestore();
// Async-signal-safe: writes the prepared restore and puts the modes back.
void TtyEmergencyRestore();
// Async-signal-safe: raw mode and the enter sequence again (after SIGCONT).
void TtyEmergencyReenter();

// caps.cpp: the terminal's description from terminfo; false with a reason.
bool CapsLoad(std::string& why);
// The extended keys' sequences the terminfo entry names, as decoder rows.
void CapsKeyRows(std::vector<KeySequence>& rows);
// The sequence that gives the terminal back: style, scroll region over all
// rows, cursor, auto margins, the main screen.
std::string CapsLeaveSequence(int rows);
int CapsNumber(const char* name);  // -1 when the entry lacks it
bool CapsFlag(const char* name);

// resize.cpp
void ResizeQuery();
// Handles a raised resize or repaint flag; true when it did.
bool ResizeCheck();

// screen.cpp
void ScreenPresent(uint8_t why);  // why: kPresentKeyWait ... (platform/platform.h)

// signals.cpp
void SignalsInstall();
void SignalsRestore();

// clock.cpp
uint64_t ClockNowMs();  // monotonic
uint32_t ClockTimeHundredths();
void ClockSleepMs(unsigned ms);

// input.cpp
uint8_t InputReadKeyByte();
bool InputKeyWaiting();
void InputFlushKeyboard();

// log.cpp: off unless WIRLO_TERM_LOG names a file.
void LogOpen();
bool LogOn();
void LogLine(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void LogBytes(const char* what, std::string_view bytes);

// sound.cpp
void SoundStartTone(unsigned hz);
void SoundStopTone();
