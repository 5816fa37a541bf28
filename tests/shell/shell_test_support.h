// Shared by the shell tests: a keyboard that remembers the screen each time
// the program asks for a key byte, so a test can look at the screens a whole
// run went through.
#pragma once
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/screen/vmem.h"

struct KeyReadLog {
  std::vector<VideoMemory> screens;  // the screen at each key byte asked for

  static KeyReadLog*& Active() {
    static KeyReadLog* log = nullptr;
    return log;
  }
  static uint8_t Read() {
    Active()->screens.push_back(g_vmem);
    return HeadlessHooks().read_key_byte();
  }
  KeyReadLog() {
    Active() = this;
    g_platform.read_key_byte = &KeyReadLog::Read;
  }
  ~KeyReadLog() {
    g_platform.read_key_byte = HeadlessHooks().read_key_byte;
    Active() = nullptr;
  }
  KeyReadLog(const KeyReadLog&) = delete;
  KeyReadLog& operator=(const KeyReadLog&) = delete;
};

inline bool SameCells(const VideoMemory& a, const VideoMemory& b) {
  for (int y = 0; y < kScreenRows; ++y)
    for (int x = 0; x < kScreenCols; ++x)
      if (a.cells[y][x].ch != b.cells[y][x].ch || a.cells[y][x].attr != b.cells[y][x].attr) return false;
  return true;
}
