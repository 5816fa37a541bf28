// The keyboard buffer between the terminal and the program. Keys typed while
// the program is busy fill at most 15 places, as the PC's BIOS buffer had,
// and keys beyond are dropped, so that a held-down key the program refuses
// does not pile up. A burst that comes while the program waits for a key (a
// word typed or pasted at once) gets the room of the longest field, and a
// bracketed paste the whole ring. A key is a character byte, or 0 and a scan
// code; the program reads the buffer byte by byte. Pure: the terminal back
// end owns one, tests their own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/text/keys.h"

constexpr int kKeyBufferKeys = 15;  // keys typed while the program is busy
constexpr int kKeyBurstKeys = 16;   // a burst while it waits: the search fields' width
constexpr int kKeyBufferRing = 80;  // the most the buffer holds: a pasted line

struct KeyBuffer {
  uint8_t ch[kKeyBufferRing];    // character byte, 0 for an extended key
  uint8_t scan[kKeyBufferRing];  // its scan code
  int head, count;
  bool scan_next;    // the 0 of an extended key was read: its scan code comes next
  uint8_t scan_due;  // that scan code
  bool pasting;      // between the marks of a paste
};

// Puts the keys of a string of PC key bytes into the buffer, in order, as
// long as fewer than room keys wait (inside a paste: as long as the ring has
// a place); returns how many keys did not fit and were dropped.
int KeyBufferPut(KeyBuffer& kb, std::string_view pc, int room = kKeyBufferKeys);
bool KeyBufferEmpty(const KeyBuffer& kb);
// The next byte; the buffer must not be empty.
uint8_t KeyBufferTake(KeyBuffer& kb);
void KeyBufferClear(KeyBuffer& kb);
