// The texts of the help windows of the post list, line by line with place
// and attribute (UTF-8; written as their code page 437 bytes).
#pragma once
#include <cstdint>
#include <span>

#include "screen/placed_text.h"

// The attributes of the lines.
constexpr uint8_t kHelpPlain = 0x5B;    // light cyan on magenta, as the window
constexpr uint8_t kHelpKey = 0x7F;      // the key letter of a key name
constexpr uint8_t kHelpKeyRest = 0x76;  // the rest of its word; 7Fh on a monochrome display

constexpr const char* kHelpTitle = "  H i l f e  -  F e n s t e r  ";

// E-WIRLO's list help: the keys, then (with several issues loaded) the chain walks.
extern const std::span<const PlacedText> kListHelpMulti;
extern const std::span<const PlacedText> kChainHelp;
// EWIRLO's list help: one page, no chain walks.
extern const std::span<const PlacedText> kListHelpSingle;
// The all-categories mode, both editions.
extern const std::span<const PlacedText> kAllCategoriesHelp;
