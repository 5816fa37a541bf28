// Owns g_toolkit's save buffer: framed boxes drawn straight into video
// memory, with the covered cells saved in the same pass.
#include <algorithm>

#include "platform/text/cp437.h"
#include "platform/screen/vmem.h"
#include "screen/toolkit.h"

// Draws a box cell by cell and puts the covered screen back later. OpenFrame and RestoreArea share
// one buffer that holds characters and attributes but no coordinates, so the restore needs the
// same corners, and must come before another OpenFrame overwrites the cells. The two run functions
// save nothing and write through the console at its cursor, in the current attribute.
ToolkitState g_toolkit{};

namespace {

struct FrameSet {
  uint8_t tl, top, tr, side, bl, bottom, br;
};

FrameSet frm_Set(uint8_t c) {
  switch (c) {
    case U'╔'_cp: return {U'╔'_cp, U'═'_cp, U'╗'_cp, U'║'_cp, U'╚'_cp, U'═'_cp, U'╝'_cp};
    case U'╓'_cp: return {U'╓'_cp, U'─'_cp, U'╖'_cp, U'║'_cp, U'╙'_cp, U'─'_cp, U'╜'_cp};
    case U'╒'_cp: return {U'╒'_cp, U'═'_cp, U'╕'_cp, U'│'_cp, U'╘'_cp, U'═'_cp, U'╛'_cp};
    case U'┌'_cp: return {U'┌'_cp, U'─'_cp, U'┐'_cp, U'│'_cp, U'└'_cp, U'─'_cp, U'┘'_cp};
    default: return {c, c, c, c, c, c, c};
  }
}

// Keeps the cell accesses on the screen and inside the save buffer: a full box of 80 by 25 cells
// takes 4000 of its 4002 bytes.
bool frm_Valid(int x1, int y1, int x2, int y2) {
  return x1 >= 1 && y1 >= 1 && x2 <= kScreenCols && y2 <= kScreenRows && x1 <= x2 && y1 <= y2;
}

}  // namespace

void OpenFrame(int x1, int y1, int x2, int y2, uint8_t frame_char, uint8_t frame_attr, uint8_t fill_attr) {
  if (!frm_Valid(x1, y1, x2, y2)) return;
  const FrameSet f = frm_Set(frame_char);
  int save = 0;
  auto put = [&](int x, int y, uint8_t ch, uint8_t attr) {
    Cell& cell = VideoCell(x, y);
    g_toolkit.save_buffer[save++] = cell.ch;
    g_toolkit.save_buffer[save++] = cell.attr;
    cell = Cell{ch, attr};
  };
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      // The top row is tested first, so a box one row high shows just its top edge.
      if (y == y1)
        put(x, y, x == x1 ? f.tl : x == x2 ? f.tr : f.top, frame_attr);
      else if (y == y2)
        put(x, y, x == x1 ? f.bl : x == x2 ? f.br : f.bottom, frame_attr);
      else if (x == x1 || x == x2)
        put(x, y, f.side, frame_attr);
      else
        put(x, y, ' ', fill_attr);
    }
  }
}

void RestoreArea(int x1, int y1, int x2, int y2) {
  if (!frm_Valid(x1, y1, x2, y2)) return;
  int save = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      VideoCell(x, y) = Cell{g_toolkit.save_buffer[save], g_toolkit.save_buffer[save + 1]};
      save += 2;
    }
}

// n counts the middle glyphs alone: n = 57 from column 2 ends in column 60.
void DrawHorizontalRun(int x, int y, int n, uint8_t first, uint8_t middle, uint8_t last) {
  MoveCursor(x, y);
  WriteGlyph(first);
  for (int i = 0; i < n; ++i) WriteGlyph(middle);
  WriteGlyph(last);
}

void DrawVerticalRun(int x, int y, int n, uint8_t first, uint8_t middle, uint8_t last) {
  MoveCursor(x, y);
  WriteGlyph(first);
  for (int i = 1; i <= n; ++i) {
    MoveCursor(x, y + i);
    WriteGlyph(middle);
  }
  MoveCursor(x, y + n + 1);
  WriteGlyph(last);
}
