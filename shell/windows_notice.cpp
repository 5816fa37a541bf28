// E-WIRLO's notice for a start under Windows: why an XMS program is not
// welcome there, how to start the machine in DOS mode and how to start a
// program there. Reads g_shell (start attribute) and g_machine via the BIOS.
#include "platform/memory/bios.h"
#include "platform/screen/console.h"
#include "platform/program_end.h"
#include "screen/toolkit.h"
#include "shell/lifecycle.h"
#include "shell/notice_texts.h"
#include "shell/screens.h"

namespace {

// Reads keys until one of the two letters comes. A key byte is upper-cased;
// for an extended key its scan code counts, so ↑ (72) is H and ↓ (80) is P.
uint8_t wn_ReadChoice(uint8_t first, uint8_t second) {
  for (;;) {
    const uint8_t b = ReadKey({.upper_case = true, .e0_extended = false});
    if (b == first || b == second) return b;
  }
}

void wn_NewPage() {
  ClearWindow(0x1F);
}

}  // namespace

bool IsWindowsRunning() {
  Regs r = CallMultiplex(Regs{.ax = 0x1600});
  uint8_t al = static_cast<uint8_t>(r.ax & 0xFF);
  // 00h and 80h: no Windows in enhanced mode; ask for real and standard mode.
  if (al == 0x00 || al == 0x80) {
    r = CallMultiplex(Regs{.ax = 0x4680});
    al = static_cast<uint8_t>(r.ax & 0xFF);
  }
  return al != 0x80;
}

void WindowsNotice() {
  if (!IsWindowsRunning()) return;
  OpenFrame(1, 1, 80, 25, ' ', 0x1F, 0x1F);
  WritePlacedTexts(kWindowsExplanation);
  if (wn_ReadChoice('H', 'P') == 'H') {
    wn_NewPage();
    WritePlacedTexts(kWindowsSystemStart);
    if (wn_ReadChoice('H', 'P') == 'H') {
      wn_NewPage();
      WritePlacedTexts(kWindowsProgramStart);
      if (wn_ReadChoice('P', 'Z') == 'Z') {
        // Back to Windows: nothing has been set up yet that needs undoing.
        SetCursorVisible(true);
        ClearWindow(g_shell.start_attribute);
        EndProgram(0);
      }
    }
  }
  RestoreArea(1, 1, 80, 25);
}
