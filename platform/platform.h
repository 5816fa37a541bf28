// The machine under the program: keyboard, screen refresh, clock, speaker and
// the answers of the BIOS and DOS that the program asks for. One record of
// procedures is installed at start: the real terminal in the programs, the
// headless one (platform/headless.h) in tests. Nothing above this layer knows
// which one runs.
#pragma once
#include <cstdint>

struct PlatformHooks {
  // Keyboard. Keys arrive as PC key bytes: a character byte, or 0 followed by
  // the scan code for an extended key.
  uint8_t (*read_key_byte)();  // waits for the next byte
  bool (*key_waiting)();       // a byte is ready
  void (*flush_keyboard)();    // drop typed-ahead keys
  // Screen: bring the terminal up to date with g_vmem, for one of the
  // reasons below.
  void (*present)(uint8_t why);
  // Clock: time of day in hundredths of a second (0 .. 8639999).
  uint32_t (*time_hundredths)();
  void (*sleep_ms)(unsigned ms);
  // Speaker.
  void (*start_tone)(unsigned hz);
  void (*stop_tone)();
};

// Why the screen is brought up to date:
// - kPresentKeyWait: the program waits for a key; the back end may skip the
//   update while keys typed ahead will change the screen again at once.
// - kPresentProgress: long work moves a progress display; the update may be
//   skipped when the last one is very recent, and is then kept for the next.
// - kPresentWait: the program is about to wait on something slower than the
//   eye (a printer that does not take its bytes, a print job ending): the
//   screen as it stands, at once.
// - kPresentBeforeRead: a file read that may be slow: an update that
//   progress skipped is made now; otherwise nothing is drawn, so fast work
//   still draws only at its progress steps.
constexpr uint8_t kPresentKeyWait = 0;
constexpr uint8_t kPresentProgress = 1;
constexpr uint8_t kPresentWait = 2;
constexpr uint8_t kPresentBeforeRead = 3;

extern PlatformHooks g_platform;

// What the BIOS and DOS answer about the machine. The real platform fills it
// with the answers of a current PC; tests set each field.
struct MachineAnswers {
  uint16_t equipment_word;       // BIOS 0040:0010; bits 4 and 5 both set = monochrome
  uint8_t windows_al_1600;       // AL after INT 2Fh AX=1600h (00h/80h: no enhanced Windows)
  uint8_t windows_al_4680;       // AL after INT 2Fh AX=4680h (80h: no Windows)
  bool keyboard_extended_bios;   // INT 16h AH=12h answers (AT class, enhanced keyboard)
  uint8_t dos_major, dos_minor;  // DOS version
};

extern MachineAnswers g_machine;

// The answers of a current AT-class colour PC without Windows.
MachineAnswers DefaultMachineAnswers();
