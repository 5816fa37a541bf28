// Bringing the terminal up and down: checks that there is a terminal, loads
// its description, makes the run's private directory for the temporary
// files, enters raw mode and the alternate screen, and installs the real
// platform hooks. Owns g_term; writes g_platform, g_machine and g_run_dir.
#include "platform/term/term.h"

#include <errno.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/files/run_dir.h"
#include "platform/files/shown_name.h"
#include "platform/term/term_state.h"

TermState g_term{};

namespace {

// The exit status when the program cannot run on what it was started on.
// Far from 0, 5 and the DOS error numbers of the run-time error report.
constexpr int kNoTerminalExit = 69;
// The exit status when the directory for the temporary files cannot be made
// (sysexits' "cannot create").
constexpr int kNoRunDirExit = 73;
// The equipment word of a PC with a monochrome adapter (bits 4 and 5 set).
constexpr uint16_t kMonochromeEquipment = 0x0036;

void trm_Present(uint8_t why) { ScreenPresent(why); }

int trm_Fail(const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", ShownName(program_invocation_short_name).c_str(), why.c_str());
  return kNoTerminalExit;
}

unsigned trm_EscapeDelay() {
  // ESCDELAY in milliseconds, as ncurses programs read it.
  const char* s = std::getenv("ESCDELAY");
  if (s == nullptr || *s == '\0') return 25;
  char* end = nullptr;
  long v = std::strtol(s, &end, 10);
  return (end != nullptr && *end == '\0' && v >= 0 && v <= 2000) ? static_cast<unsigned>(v) : 25;
}

}  // namespace

int TermStart() {
  if (g_term.started) return 0;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    return trm_Fail("not a terminal: standard input and output must both be a terminal (80 x 25)");
  std::string why;
  if (!CapsLoad(why)) return trm_Fail(why);
  if (!RunDirCreate(program_invocation_short_name, &why)) {
    std::fprintf(stderr, "%s: %s\n", ShownName(program_invocation_short_name).c_str(), why.c_str());
    return kNoRunDirExit;
  }
  LogOpen();

  size_t i = 0;
  for (const char* p = program_invocation_short_name; *p != '\0' && i + 1 < sizeof g_term.program; ++p)
    // The size screen shows it: printable ASCII only, whatever argv[0] holds.
    g_term.program[i++] = *p > ' ' && *p < 0x7F ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : '?';
  g_term.program[i] = '\0';

  if (g_term.caps.colours == ColourModel::kMonochrome) g_machine.equipment_word = kMonochromeEquipment;
  CapsKeyRows(g_term.decoder.extra);
  if (!g_term.caps.utf8) {
    // Outside UTF-8 the letters typed are the charset's bytes: the same
    // ones the screen sends for them, from A0h (none in ASCII).
    NarrowKeyBytes(g_term.caps.narrow, g_term.eight_bit_keys);
    g_term.decoder.eight_bit = g_term.eight_bit_keys;
  }
  g_term.decoder.escape_delay_ms = trm_EscapeDelay();

  if (!TtySaveModes())
    return trm_Fail(std::string("cannot read the terminal's modes: ") + std::strerror(errno));
  ResizeQuery();  // also prepares the restore the signal handlers write
  SignalsInstall();
  if (!TtyEnterRaw()) {
    SignalsRestore();
    return trm_Fail(std::string("cannot set the terminal's modes: ") + std::strerror(errno));
  }
  g_term.started = true;
  // For an exit() from anywhere; the program's own ends stop the terminal
  // themselves, so a registration that fails (past 32 of them) loses nothing.
  (void)std::atexit(TermStop);
  static const char* const kModels[] = {"monochrome", "8 ANSI", "16 ANSI", "VGA on 256", "VGA direct"};
  LogLine("start: TERM=%s, %d x %d, colours %s, %zu terminfo key rows, scroll region %s",
          std::getenv("TERM") != nullptr ? std::getenv("TERM") : "", g_term.cols, g_term.rows,
          kModels[static_cast<int>(g_term.caps.colours)], g_term.decoder.extra.size(), g_term.caps.csr != nullptr ? "yes" : "no");

  g_platform = PlatformHooks{InputReadKeyByte,    InputKeyWaiting, InputFlushKeyboard, trm_Present,
                             ClockTimeHundredths, ClockSleepMs,    SoundStartTone,     SoundStopTone};
  return 0;
}

void TermStop() {
  if (!g_term.started) return;
  g_term.started = false;
  TtyLeaveRaw();
  SignalsRestore();
}
