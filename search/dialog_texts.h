// The texts of the search dialog's note and hint windows, line by line
// with place and attribute.
#pragma once
#include <span>

#include "screen/placed_text.h"

extern const std::span<const PlacedText> kSearchNote;        // E-WIRLO's note, (7, 4)-(74, 21)
extern const std::span<const PlacedText> kPseudonymHint;     // (7, 1)-(74, 7)
extern const std::span<const PlacedText> kTopicHint;         // (7, 1)-(74, 7)
extern const std::span<const PlacedText> kWordHint;          // (7, 1)-(74, 9)
extern const std::span<const PlacedText> kTypesHintMulti;    // (7, 1)-(74, 7)
extern const std::span<const PlacedText> kTypesHintSingle;   // (7, 1)-(74, 7)
extern const std::span<const PlacedText> kNumberHintMulti;   // (7, 2)-(74, 7)
extern const std::span<const PlacedText> kNumberHintSingle;  // (7, 1)-(74, 7)
