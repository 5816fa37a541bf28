// Conversions between UTF-8 and code page 437, on the glyph table.
#include "platform/cp437.h"

#include <array>
#include <unordered_map>

namespace {

// Turns UTF-8 text into code page 437 bytes and back, with kCp437Glyph as the source for both
// directions. Going in, a sequence is decoded to a code point and looked up in a reverse table
// that is built from the glyphs on first use; what has no byte becomes '?'. Going out, the glyph
// of each byte is encoded as UTF-8 again.
const std::unordered_map<char32_t, uint8_t>& cp_ReverseTable() {
  static const std::unordered_map<char32_t, uint8_t> table = [] {
    std::unordered_map<char32_t, uint8_t> t;
    // Counts down so that a glyph held by two of these bytes ends at the lower one, which is
    // stored last.
    for (int b = 255; b >= 0x80; --b) t[kCp437Glyph[b]] = static_cast<uint8_t>(b);
    t[kCp437Glyph[0x7F]] = 0x7F;
    for (int b = 1; b < 0x20; ++b) t[kCp437Glyph[b]] = static_cast<uint8_t>(b);
    // A few look-alikes that German texts are typed with.
    t[U'\u00DF'] = 0xE1;  // ß is the same byte as the Greek beta
    t[U'\u03B2'] = 0xE1;
    return t;
  }();
  return table;
}

}  // namespace

int Cp437FromUnicode(char32_t c) {
  // ASCII never reaches the table, so a newline stays byte 0x0A.
  if (c < 0x80) return static_cast<int>(c);
  const auto& t = cp_ReverseTable();
  auto it = t.find(c);
  return it == t.end() ? -1 : it->second;
}

std::string Cp437FromUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    char32_t c = 0;
    std::size_t len = 1;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0 && i + 1 < s.size()) {
      // C3 9F gives 0x03 << 6 | 0x1F = 0xDF, which the table maps to 0xE1.
      c = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
      len = 2;
    } else if ((b & 0xF0) == 0xE0 && i + 2 < s.size()) {
      c = ((b & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
          (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
      len = 3;
    } else if ((b & 0xF8) == 0xF0 && i + 3 < s.size()) {
      c = ((b & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
          ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) |
          (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
      len = 4;
    } else {
      // Takes one byte only, so E2 82 cut off at the end of s comes out as two question marks.
      c = U'?';
    }
    int cp = Cp437FromUnicode(c);
    out.push_back(static_cast<char>(cp < 0 ? '?' : cp));
    i += len;
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string Utf8FromCp437(std::string_view s) {
  std::string out;
  out.reserve(s.size() * 2);
  for (unsigned char b : s) AppendUtf8(out, kCp437Glyph[b]);
  return out;
}
