// Code page 437: the glyph of every byte, and the way back from Unicode.
// Screen texts are written in the sources as UTF-8 with the _cp suffix and
// become the code page 437 bytes the screens store in video memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Unicode glyph of each byte as the PC shows it (0x00 blank, 0x01 ☺ ... 0x7F ⌂).
#include "platform/text/cp437_table.h"

// The code page 437 byte for a Unicode character, or -1 when it has none.
// ASCII (0x00-0x7F) maps to itself, so control bytes in a literal stay control
// bytes; the PC glyphs of the control bytes (☺, ►, ▼ ...) map to those bytes.
int Cp437FromUnicode(char32_t c);

// UTF-8 text to code page 437 bytes; characters without a byte become '?'.
std::string Cp437FromUtf8(std::string_view utf8);

// The same, but false when the text is no valid UTF-8 or holds a character
// that code page 437 has no byte for.
bool Cp437FromUtf8Exact(std::string_view utf8, std::string* out);

// Whether the bytes are valid UTF-8.
bool IsUtf8(std::string_view s);

// Code page 437 bytes to UTF-8, every byte as its glyph (controls included).
std::string Utf8FromCp437(std::string_view cp437);

// Appends the UTF-8 form of one character of the Basic Multilingual Plane
// (every glyph of the table is one).
void AppendUtf8(std::string& out, char32_t c);

inline std::string operator""_cp(const char* s, std::size_t n) {
  return Cp437FromUtf8(std::string_view(s, n));
}

// One glyph as its byte, for the frame and mark characters of the screens:
// U'┌'_cp is 218 (DAh), U'►'_cp 16. ASCII stands for itself; a character
// without a byte does not compile.
consteval uint8_t operator""_cp(char32_t c) {
  if (c < 0x80) return static_cast<uint8_t>(c);
  for (int b = 1; b < 0x20; ++b)
    if (kCp437Glyph[b] == c) return static_cast<uint8_t>(b);
  for (int b = 0x7F; b < 0x100; ++b)
    if (kCp437Glyph[b] == c) return static_cast<uint8_t>(b);
  throw "no code page 437 byte for this character";
}
