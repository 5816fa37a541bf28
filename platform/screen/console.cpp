// Owns g_console (current attribute, text window, last key byte) and writes
// text into g_vmem. Keys, clock and speaker go through g_platform.
#include "platform/screen/console.h"

#include <cstring>

#include "platform/platform.h"
#include "platform/screen/vmem.h"

// Text goes into the cells of g_vmem at its cursor, which holds screen coordinates, while callers
// pass and receive positions counted from 1 at the window's corner. WriteText and WriteGlyphs both
// end in con_PutGlyph, which wraps and scrolls inside the window; only the former lets control
// bytes act first. Nothing written shows until a present call, which ReadKeyCode, KeyWaiting,
// Pause and ShowProgress make.
ConsoleState g_console{0x07, 1, 1, kScreenCols, kScreenRows, 0, 1};

namespace {

// Moves the rows of the window up by one and blanks its bottom row.
void con_ScrollWindowUp() {
  // Top to bottom, so each row is read before it is overwritten. In a window one row high nothing
  // is copied and the row is just blanked.
  for (int y = g_console.win_y1; y < g_console.win_y2; ++y)
    for (int x = g_console.win_x1; x <= g_console.win_x2; ++x) VideoCell(x, y) = VideoCell(x, y + 1);
  for (int x = g_console.win_x1; x <= g_console.win_x2; ++x)
    VideoCell(x, g_console.win_y2) = Cell{' ', g_console.attr};
}

// Keeps the column; on the bottom row the text moves up instead of the cursor.
void con_LineFeed() {
  if (g_vmem.cursor_y < g_console.win_y2)
    ++g_vmem.cursor_y;
  else
    con_ScrollWindowUp();
}

void con_PutGlyph(uint8_t c) {
  VideoCell(g_vmem.cursor_x, g_vmem.cursor_y) = Cell{c, g_console.attr};
  if (g_vmem.cursor_x < g_console.win_x2) {
    ++g_vmem.cursor_x;
  } else {
    // The wrap comes at once, not with the next character: filling the window's bottom right cell
    // already scrolls it.
    g_vmem.cursor_x = g_console.win_x1;
    con_LineFeed();
  }
}

}  // namespace

void ResetConsole() { g_console = ConsoleState{0x07, 1, 1, kScreenCols, kScreenRows, 0, 1}; }

void MoveCursor(int x, int y) {
  // With win_x1 at 10, x = 1 gives column 10.
  int ax = g_console.win_x1 + x - 1;
  int ay = g_console.win_y1 + y - 1;
  // Outside the window the move is ignored, as the CRT does.
  if (ax < g_console.win_x1 || ax > g_console.win_x2 || ay < g_console.win_y1 || ay > g_console.win_y2)
    return;
  g_vmem.cursor_x = ax;
  g_vmem.cursor_y = ay;
}

void SetWindow(int x1, int y1, int x2, int y2) {
  // A bad rectangle is refused whole, leaving window and cursor as they were.
  if (x1 < 1 || y1 < 1 || x2 > kScreenCols || y2 > kScreenRows || x1 > x2 || y1 > y2) return;
  g_console.win_x1 = x1;
  g_console.win_y1 = y1;
  g_console.win_x2 = x2;
  g_console.win_y2 = y2;
  g_vmem.cursor_x = x1;
  g_vmem.cursor_y = y1;
}

void ClearWindow() {
  for (int y = g_console.win_y1; y <= g_console.win_y2; ++y)
    for (int x = g_console.win_x1; x <= g_console.win_x2; ++x) VideoCell(x, y) = Cell{' ', g_console.attr};
  g_vmem.cursor_x = g_console.win_x1;
  g_vmem.cursor_y = g_console.win_y1;
}

void ClearToLineEnd() {
  // Includes the cursor's own cell and leaves the cursor in place.
  for (int x = g_vmem.cursor_x; x <= g_console.win_x2; ++x)
    VideoCell(x, g_vmem.cursor_y) = Cell{' ', g_console.attr};
}

void WriteChar(uint8_t c) {
  switch (c) {
    case 7:
      StartTone(800);
      Pause(60);
      StopTone();
      return;
    case 8:
      // Moves without erasing, and stops at the left edge rather than going up a row.
      if (g_vmem.cursor_x > g_console.win_x1) --g_vmem.cursor_x;
      return;
    case 10:
      con_LineFeed();
      return;
    case 13:
      g_vmem.cursor_x = g_console.win_x1;
      return;
    default:
      con_PutGlyph(c);
  }
}

void WriteText(std::string_view s) {
  for (char c : s) WriteChar(static_cast<uint8_t>(c));
}

void WriteGlyph(uint8_t c) { con_PutGlyph(c); }

void WriteGlyphs(std::string_view s) {
  for (char c : s) con_PutGlyph(static_cast<uint8_t>(c));
}

int CursorX() { return g_vmem.cursor_x - g_console.win_x1 + 1; }
int CursorY() { return g_vmem.cursor_y - g_console.win_y1 + 1; }

uint8_t ReadKeyCode() {
  // Presented before the read, so a prompt just written is visible while the program waits.
  g_platform.present(kPresentKeyWait);
  g_console.last_key_byte = g_platform.read_key_byte();
  return g_console.last_key_byte;
}

bool KeyWaiting() {
  g_platform.present(kPresentProgress);
  return g_platform.key_waiting();
}

void FlushKeyboard() { g_platform.flush_keyboard(); }

void StartTone(unsigned hz) { g_platform.start_tone(hz); }
void StopTone() { g_platform.stop_tone(); }

void Pause(unsigned ms) {
  g_platform.present(kPresentProgress);
  g_platform.sleep_ms(ms);
}

uint32_t ClockHundredths() { return g_platform.time_hundredths(); }

void ShowProgress() { g_platform.present(kPresentProgress); }

void Randomize() { g_console.random_seed = ClockHundredths() * 2654435761u + 1u; }

unsigned Random(unsigned n) {
  if (n == 0) return 0;
  // A small linear congruential generator, like the one the old runtime had.
  g_console.random_seed = g_console.random_seed * 134775813u + 1u;
  // The high half of the 64-bit product scales the seed to 0 .. n-1: from seed 1 the next is
  // 134775814, and Random(100) gives 3.
  return static_cast<unsigned>((static_cast<uint64_t>(g_console.random_seed) * n) >> 32);
}
