// Video memory: the 80 x 25 text cells the whole program draws into, with the
// hardware cursor. Pure data; the terminal back end (or a test) looks at it.
#pragma once
#include <cstdint>
#include <cstring>

constexpr int kScreenCols = 80;
constexpr int kScreenRows = 25;

struct Cell {
  uint8_t ch;
  uint8_t attr;
};

struct VideoMemory {
  Cell cells[kScreenRows][kScreenCols];
  int cursor_x;         // 1-based screen column of the hardware cursor
  int cursor_y;         // 1-based screen row
  bool cursor_visible;  // false while the cursor shape has start line 32
  uint8_t cursor_start; // scan lines of the cursor shape (6/7 colour, 12/13 mono)
  uint8_t cursor_end;
};

extern VideoMemory g_vmem;

// Cell (x, y), both 1-based as everywhere on the screens.
inline Cell& VideoCell(int x, int y) { return g_vmem.cells[y - 1][x - 1]; }

// The video segment as a flat array of 4000 bytes (character, attribute, row
// by row), the way screens copy rows around.
inline uint8_t* VideoBytes() { return reinterpret_cast<uint8_t*>(g_vmem.cells); }
static_assert(sizeof(VideoMemory::cells) == 4000);

// Blanks in attribute 07h, cursor home: the state of a freshly set text mode.
void ResetVideoMemory();
