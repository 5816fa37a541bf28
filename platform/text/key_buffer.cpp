// The keyboard buffer as a ring of fixed size, 15 keys for typing ahead.
// Works only on the KeyBuffer it is given.
#include "platform/text/key_buffer.h"

int KeyBufferPut(KeyBuffer& kb, std::string_view pc, int room) {
  int dropped = 0;
  for (std::size_t i = 0; i < pc.size(); ++i) {
    auto ch = static_cast<uint8_t>(pc[i]);
    uint8_t scan = 0;
    // An extended key is two bytes; a 0 at the very end has lost its scan
    // code and means nothing.
    if (ch == 0) {
      if (++i >= pc.size()) break;
      scan = static_cast<uint8_t>(pc[i]);
    }
    if (ch == 0 && (scan == scan::kPasteBegin || scan == scan::kPasteEnd)) {
      kb.pasting = scan == scan::kPasteBegin;
      continue;
    }
    if (kb.count >= (kb.pasting ? kKeyBufferRing : room) || kb.count == kKeyBufferRing) {
      ++dropped;
      continue;
    }
    int at = (kb.head + kb.count) % kKeyBufferRing;
    kb.ch[at] = ch;
    kb.scan[at] = scan;
    ++kb.count;
  }
  return dropped;
}

bool KeyBufferEmpty(const KeyBuffer& kb) { return kb.count == 0 && !kb.scan_next; }

uint8_t KeyBufferTake(KeyBuffer& kb) {
  if (kb.scan_next) {
    kb.scan_next = false;
    return kb.scan_due;
  }
  if (kb.count == 0) return 0;
  uint8_t ch = kb.ch[kb.head];
  if (ch == 0) {
    kb.scan_next = true;
    kb.scan_due = kb.scan[kb.head];
  }
  kb.head = (kb.head + 1) % kKeyBufferRing;
  --kb.count;
  return ch;
}

void KeyBufferClear(KeyBuffer& kb) { kb = KeyBuffer{}; }
