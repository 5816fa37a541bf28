// How wirlo writes text: code page 437 bytes from the issue files as UTF-8
// (each byte as its PC glyph, control bytes included, so that no byte of a
// post reaches the terminal as a control) or as stored, and a
// post's lines by E-WIRLO's line rule.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "issue/post_header.h"

struct TextForm {
  bool utf8;  // else code page 437 bytes as stored
  bool json;  // one JSON object a line (always UTF-8)
};

// Text from the issue files for the output: glyphs in UTF-8, else as stored.
std::string Shown(std::string_view cp437, bool utf8);

// The raw field without its trailing blanks.
std::string_view Trimmed(std::string_view s);


// The lines of a post's text as E-WIRLO breaks them (80 columns each), with
// the line feed of column 2 made a blank and the trailing blanks taken off.
std::vector<std::string> PostLines(std::span<const uint8_t> memo, const PostHeader& p);

// The type letter as a string ("I"), or the glyph of an unknown byte.
std::string TypeLetter(uint8_t post_type);
// The type byte as a string of code page 437 (for JSON's text).
inline std::string TypeByte(uint8_t post_type) { return std::string(1, static_cast<char>(post_type)); }
