// Key waits of the toolkit: any key, and the yes/no question key.
#include "screen/toolkit.h"

void WaitKey() {
  uint8_t b = ReadKeyCode();
  if (b == 0 || b == 224) ReadKeyCode();
}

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
