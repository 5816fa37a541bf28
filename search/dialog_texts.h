// The texts of the search dialog's note and hint windows, line by line
// with place and attribute.
#pragma once
#include <cstdint>
#include <span>

struct DialogLine {
  int x, y;  // screen column and row of the first character
  uint8_t attr;
  const char* text;  // UTF-8; written as its code page 437 bytes
};

// Writes every line at its place in its attribute.
void WriteDialogLines(std::span<const DialogLine> lines);

extern const std::span<const DialogLine> kSearchNote;        // E-WIRLO's note, (7, 4)-(74, 21)
extern const std::span<const DialogLine> kPseudonymHint;     // (7, 1)-(74, 7)
extern const std::span<const DialogLine> kTopicHint;         // (7, 1)-(74, 7)
extern const std::span<const DialogLine> kWordHint;          // (7, 1)-(74, 9)
extern const std::span<const DialogLine> kTypesHintMulti;    // (7, 1)-(74, 7)
extern const std::span<const DialogLine> kTypesHintSingle;   // (7, 1)-(74, 7)
extern const std::span<const DialogLine> kNumberHintMulti;   // (7, 2)-(74, 7)
extern const std::span<const DialogLine> kNumberHintSingle;  // (7, 1)-(74, 7)
