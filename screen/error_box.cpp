// The error box " Fehler " over rows 15 to 19: message, siren, any key, and
// the five rows exactly as they were. Reads g_edition.
#include <cstring>

#include "platform/text/cp437.h"
#include "platform/screen/vmem.h"
#include "screen/edition.h"
#include "screen/toolkit.h"

namespace {
constexpr int kErrTop = 15;
constexpr int kErrRows = 5;
}  // namespace

void ShowError(std::string_view message) {
  Cell saved[kErrRows][kScreenCols];
  std::memcpy(saved, &g_vmem.cells[kErrTop - 1][0], sizeof saved);
  const int cx = g_vmem.cursor_x, cy = g_vmem.cursor_y;

  SetWindow(10, 15, 70, 19);
  ClearWindow(0x0F);
  DrawHorizontalRun(2, 1, 57, U'╔'_cp, U'═'_cp, U'╗'_cp);
  DrawVerticalRun(2, 2, 1, U'║'_cp, U'║'_cp, U'║'_cp);
  DrawVerticalRun(60, 2, 1, U'║'_cp, U'║'_cp, U'║'_cp);
  DrawHorizontalRun(2, 5, 57, U'╚'_cp, U'═'_cp, U'╝'_cp);
  DrawHorizontalRun(3, 3, 55, U'≈'_cp, U'≈'_cp, U'≈'_cp);
  WriteAt(3, 4, 0x0C, "     ►► Fehler ◄◄"_cp);
  g_console.attr = 0x0E;
  MoveCursor(8, 2);
  // A long message runs into the frame but never out of the box's rows.
  WriteGlyphs(message.substr(0, 61 - 7));
  SirenSound();
  WriteAt(25, 4, 0x0A, "▼  irgendeine Taste drücken  ▼"_cp);

  if (g_edition->multi_issue) {
    WaitKey();
  } else {
    // EWIRLO reads one key byte and, for an extended key, its scan code.
    ReadKey({.e0_extended = false});
  }
  SetWindow(1, 1, 80, 25);
  std::memcpy(&g_vmem.cells[kErrTop - 1][0], saved, sizeof saved);
  g_vmem.cursor_x = cx;
  g_vmem.cursor_y = cy;
  if (!g_edition->multi_issue) g_console.attr = static_cast<uint8_t>(g_console.attr & ~0x08);
}

void ShowContinueMarker(int x, int y, uint8_t attr) { WriteAt(x, y, attr, " ▼  ▼  ▼ "_cp); }
