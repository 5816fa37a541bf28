// The one-line field editor of the search dialog: overwrite mode on a field
// of fixed width, underscores for the empty places, its own block cursor.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// What EditLine returns after ESC: one byte 0, which no typed text can equal,
// so that callers tell ESC from an empty Enter.
inline const std::string kEscapeResult(1, '\0');

// Edits max_len (1..79) places from screen column x of row y, starting from
// initial. Enter returns the text with trailing blanks and underscores cut
// and inner underscores turned into blanks; ESC returns kEscapeResult. Either
// way the field is shown again over max_len + 1 columns in done_attr. The
// input mode of the toolkit (free text or digits only) decides what may be
// typed.
std::string EditLine(int x, int y, int max_len, std::string_view initial, uint8_t done_attr);
