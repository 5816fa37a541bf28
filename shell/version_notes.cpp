// E-WIRLO's version notes, shown at every start: what changed in 2.0. The
// screen is left as it is; the main program clears it.
#include "platform/text/cp437.h"
#include "screen/toolkit.h"
#include "shell/notice_texts.h"
#include "shell/screens.h"

void ShowVersionNotes() {
  OpenFrame(1, 1, 80, 25, ' ', 0x71, 0x71);
  OpenFrame(2, 1, 79, 25, U'┌'_cp, 0x71, 0x71);
  WritePlacedTexts(kVersionNotes);
  ShowContinueMarker(36, 25, 0x71);
  WaitKey();
}
