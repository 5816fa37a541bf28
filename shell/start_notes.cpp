// EWIRLO's start notes, two pages: what is new in 2.7, and why the block
// counts of issue 1997-03 cannot be trusted. Drawn on the screen the main
// program has just cleared in attribute 1Fh.
#include "platform/screen/console.h"
#include "screen/toolkit.h"
#include "shell/notice_texts.h"
#include "shell/screens.h"

void ShowStartNotes() {
  WritePlacedTexts(kStartNotesPage1);
  ShowContinueMarker(36, 25, 0x1F);
  ReadKey({.e0_extended = false});  // one key, and its scan code after a 0

  ClearWindow(0x0F);
  WritePlacedTexts(kStartNotesPage2);
  ShowContinueMarker(36, 25, 0x0F);
  ReadKey({.e0_extended = false});  // one key, and its scan code after a 0
}
