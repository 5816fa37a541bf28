// Screen texts that run to many lines, each line with its place and
// attribute, and the procedure that writes such a table. The notices of the
// shell, the help windows and the card use them.
#pragma once
#include <cstdint>
#include <span>

struct PlacedText {
  int x, y;          // screen column and row of the first character
  uint8_t attr;      // attribute of the whole line, or kKeepAttr
  const char* text;  // UTF-8; written as its code page 437 bytes
};

// The current attribute at the time of writing, for texts written over
// whatever the screen shows.
constexpr uint8_t kKeepAttr = 0;

// Writes every line at its place in its attribute; the current attribute is
// left at the last line's.
void WritePlacedTexts(std::span<const PlacedText> lines);
