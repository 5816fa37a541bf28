// The keyboard buffer between the terminal and the program: room for 15 keys,
// as the PC's BIOS buffer had; keys typed while it is full are dropped. A
// key is a character byte, or 0 and a scan code; the program reads the
// buffer byte by byte. Pure: the terminal back end owns one, tests their own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

constexpr int kKeyBufferKeys = 15;

struct KeyBuffer {
  uint8_t ch[kKeyBufferKeys];    // character byte, 0 for an extended key
  uint8_t scan[kKeyBufferKeys];  // its scan code
  int head, count;
  bool scan_next;    // the 0 of an extended key was read: its scan code comes next
  uint8_t scan_due;  // that scan code
};

// Puts the keys of a string of PC key bytes into the buffer, in order, as far
// as there is room; returns how many keys did not fit and were dropped.
int KeyBufferPut(KeyBuffer& kb, std::string_view pc);
bool KeyBufferEmpty(const KeyBuffer& kb);
// The next byte; the buffer must not be empty.
uint8_t KeyBufferTake(KeyBuffer& kb);
void KeyBufferClear(KeyBuffer& kb);
