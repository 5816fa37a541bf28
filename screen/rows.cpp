// Row helpers, writing at a place, the list cursor marks, the cursor shape and the display kind.
// Owns the input mode of g_toolkit.
#include "platform/memory/bios.h"
#include "platform/text/cp437.h"
#include "platform/screen/vmem.h"
#include "screen/toolkit.h"

void ClearRow(int y, uint8_t attr) { ClearRowFrom(1, y, attr); }

void ClearRowFrom(int x, int y, uint8_t attr) {
  g_console.attr = attr;
  MoveCursor(x, y);
  ClearToLineEnd();
}

void ClearWindow(uint8_t attr) {
  g_console.attr = attr;
  ClearWindow();
}

void WriteAt(int x, int y, uint8_t attr, std::string_view text) {
  MoveCursor(x, y);
  WriteIn(attr, text);
}

void WriteAt(int x, int y, std::string_view text) {
  MoveCursor(x, y);
  WriteText(text);
}

void WriteGlyphsAt(int x, int y, uint8_t attr, std::string_view text) {
  MoveCursor(x, y);
  WriteGlyphsIn(attr, text);
}

void WriteGlyphsAt(int x, int y, std::string_view text) {
  MoveCursor(x, y);
  WriteGlyphs(text);
}

void WriteIn(uint8_t attr, std::string_view text) {
  g_console.attr = attr;
  WriteText(text);
}

void WriteGlyphsIn(uint8_t attr, std::string_view text) {
  g_console.attr = attr;
  WriteGlyphs(text);
}

namespace {
void row_Marks(int y, bool all_categories, uint8_t left, uint8_t mid, uint8_t right) {
  g_console.attr = all_categories ? 0x3F : 0x1F;
  MoveCursor(1, y);
  WriteGlyph(left);
  MoveCursor(54, y);
  WriteGlyph(mid);
  MoveCursor(80, y);
  // Column 80 is written cell-direct: a write through the cursor would wrap,
  // and on row 25 scroll the screen.
  VideoCell(80, y) = Cell{right, g_console.attr};
}
}  // namespace

void MarkRow(int y, bool all_categories) { row_Marks(y, all_categories, U'►'_cp, U'☼'_cp, U'◄'_cp); }
void UnmarkRow(int y, bool all_categories) { row_Marks(y, all_categories, ' ', ' ', ' '); }

bool IsMonochrome() { return (BiosEquipmentWord() & 0x30) == 0x30; }

void SetCursorVisible(bool on) {
  g_vmem.cursor_visible = on;
  if (on) {
    g_vmem.cursor_start = IsMonochrome() ? 12 : 6;
    g_vmem.cursor_end = IsMonochrome() ? 13 : 7;
  } else {
    g_vmem.cursor_start = 32;
    g_vmem.cursor_end = 7;
  }
}

void SetFreeTextInput() { g_toolkit.digits_only = false; }
void SetDigitsOnlyInput() { g_toolkit.digits_only = true; }
