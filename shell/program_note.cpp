// "Anmerkung", the note screen behind menu item 2 of the title screen: what
// the program is for and where it belongs. Reads g_edition.
#include "platform/screen/console.h"
#include "platform/text/cp437.h"
#include "screen/edition.h"
#include "screen/toolkit.h"
#include "shell/notice_texts.h"
#include "shell/screens.h"

void ShowProgramNote() {
  OpenFrame(3, 4, 78, 23, U'┌'_cp, 0x1F, 0x1F);
  WritePlacedTexts(g_edition->multi_issue ? kProgramNoteMulti : kProgramNoteSingle);
  WritePlacedTexts(kProgramNoteFooter);
  ShowContinueMarker(36, 23, 0x1F);
  if (g_edition->multi_issue)
    WaitKey();
  else
    ReadKeyCode();  // one key byte; a scan code behind it stays for the menu
  RestoreArea(3, 4, 78, 23);
}
