// Key reads of the toolkit: one key by a screen's rule, any key, and the
// yes/no question key.
#include "screen/toolkit.h"

uint8_t ReadKey(KeyRule rule) {
  if (rule.flush_first) FlushKeyboard();
  uint8_t b = ReadKeyCode();
  if (b == 0 || (rule.e0_extended && b == 224)) return ReadKeyCode();
  if (rule.upper_case && b >= 'a' && b <= 'z') b = static_cast<uint8_t>(b - 32);
  return b;
}

void WaitKey() { ReadKey(); }

bool ReadYesNo() {
  for (;;) {
    uint8_t b = ReadKeyCode();
    if (b >= 'a' && b <= 'z') b = static_cast<uint8_t>(b - 32);
    if (b == 13 || b == 'J' || b == 'Y') return true;
    if (b == 'N' || b == 27) return false;
    // An extended key: its scan code is read as the next key and may be one
    // of the answers above only by the shared code space (none of them is).
  }
}
