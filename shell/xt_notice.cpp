// E-WIRLO on a machine without an AT keyboard BIOS: the advice to use EWIRLO,
// then the exit path. Asks the BIOS keyboard service (g_machine).
#include "platform/memory/bios.h"
#include "screen/toolkit.h"
#include "shell/lifecycle.h"
#include "shell/notice_texts.h"
#include "shell/screens.h"

void XtNotice() {
  // Function 12h (extended shift state) exists only in the BIOS of AT-class
  // machines with an enhanced keyboard; an older BIOS leaves AX as it was.
  Regs r = CallKeyboardService(Regs{.ax = 0x1200});
  if (r.ax != 0x1200) return;
  WritePlacedTexts(kXtNotice);
  ShowContinueMarker(36, 20, 0x1F);
  WaitKey();
  ExitPath();
}
