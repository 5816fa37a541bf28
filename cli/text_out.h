// How wirlo writes text: code page 437 bytes from the issue files in the
// charset of the output (UTF-8 glyphs, the locale's charset through iconv,
// or as stored), names of the host as their bytes, and a post's lines by
// E-WIRLO's line rule. On a terminal no byte of a post or a name acts as a
// control.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "issue/post_header.h"

enum class TextCharset : uint8_t {
  kLocale,  // the locale's charset (the default)
  kUtf8,    // UTF-8 whatever the locale (--charset=utf-8)
  kCp437,   // the bytes as stored (--charset=cp437)
};

struct TextForm {
  TextCharset charset = TextCharset::kLocale;
  bool json = false;      // one JSON object a line (always UTF-8)
  bool terminal = false;  // the output is a terminal
};

// Text from the issue files for the output:
// - UTF-8 (also the locale's when it is UTF-8): each byte as its PC glyph,
//   control bytes included;
// - another locale's charset: the glyphs it has, iconv's transliteration
//   (or ?) for the others, the control bytes as they are;
// - code page 437: the bytes as stored.
// On a terminal the control bytes that are no glyph go out in cat -v's
// caret notation (^[ for ESC), and so do 80h-9Fh of code page 437, which an
// 8-bit terminal takes for C1 controls (M-^[).
std::string Shown(std::string_view cp437, const TextForm& form);

// A name of the host (a path, an issue name, a label made of one): its
// bytes as they are, or on a terminal as ShownName (platform/files/shown_name.h)
// gives them when they need quoting.
std::string ShownHostName(std::string_view name, const TextForm& form);

// The raw field without its trailing blanks.
std::string_view Trimmed(std::string_view s);


// The lines of a post's text as E-WIRLO breaks them (80 columns each), with
// the line feed of column 2 made a blank and the trailing blanks taken off.
std::vector<std::string> PostLines(std::span<const uint8_t> memo, const PostHeader& p);
// The same, and where each line's own characters begin: behind the blank
// of column 1, and behind the line feed of a CR LF in column 2.
std::vector<std::string> PostLines(std::span<const uint8_t> memo, const PostHeader& p, std::vector<uint8_t>* own_from);

// The type letter as a string ("I"), or the glyph of an unknown byte.
std::string TypeLetter(uint8_t post_type);
// The type byte as a string of code page 437 (for JSON's text).
inline std::string TypeByte(uint8_t post_type) { return std::string(1, static_cast<char>(post_type)); }
