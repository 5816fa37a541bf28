// Owns g_vmem, the cell array of the text screen.
#include "platform/screen/vmem.h"

VideoMemory g_vmem;

void ResetVideoMemory() {
  for (auto& row : g_vmem.cells)
    for (auto& c : row) c = Cell{' ', 0x07};
  g_vmem.cursor_x = 1;
  g_vmem.cursor_y = 1;
  g_vmem.cursor_visible = true;
  g_vmem.cursor_start = 6;
  g_vmem.cursor_end = 7;
}
