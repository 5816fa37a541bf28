// Conversions between UTF-8 and code page 437, on the glyph table.
#include "platform/text/cp437.h"

#include <array>
#include <unordered_map>

namespace {

const std::unordered_map<char32_t, uint8_t>& cp_ReverseTable() {
  static const std::unordered_map<char32_t, uint8_t> table = [] {
    std::unordered_map<char32_t, uint8_t> t;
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
  if (c < 0x80) return static_cast<int>(c);
  const auto& t = cp_ReverseTable();
  auto it = t.find(c);
  return it == t.end() ? -1 : it->second;
}

namespace {

// One character of UTF-8 text at s[i]: its code and its length; an invalid
// or cut-off sequence gives -1 and length 1.
int64_t cp_Decode(std::string_view s, std::size_t i, std::size_t* len) {
  auto b = static_cast<unsigned char>(s[i]);
  auto cont = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]) & 0x3Fu; };
  auto is_cont = [&](std::size_t n) {
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    return true;
  };
  *len = 1;
  if (b < 0x80) return b;
  // A character written longer than it needs (C0 80 for NUL), a UTF-16
  // surrogate or a number past U+10FFFF is no UTF-8: each byte is judged
  // on its own then.
  if ((b & 0xE0) == 0xC0 && i + 1 < s.size() && is_cont(2)) {
    const int64_t c = ((b & 0x1Fu) << 6) | cont(1);
    if (c < 0x80) return -1;
    *len = 2;
    return c;
  }
  if ((b & 0xF0) == 0xE0 && i + 2 < s.size() && is_cont(3)) {
    const int64_t c = ((b & 0x0Fu) << 12) | (cont(1) << 6) | cont(2);
    if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) return -1;
    *len = 3;
    return c;
  }
  if ((b & 0xF8) == 0xF0 && i + 3 < s.size() && is_cont(4)) {
    const int64_t c = ((b & 0x07u) << 18) | (cont(1) << 12) | (cont(2) << 6) | cont(3);
    if (c < 0x10000 || c > 0x10FFFF) return -1;
    *len = 4;
    return c;
  }
  return -1;
}

}  // namespace

std::string Cp437FromUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    std::size_t len = 1;
    const int64_t c = cp_Decode(s, i, &len);
    const int cp = c < 0 ? -1 : Cp437FromUnicode(static_cast<char32_t>(c));
    out.push_back(static_cast<char>(cp < 0 ? '?' : cp));
    i += len;
  }
  return out;
}

bool IsUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    std::size_t len = 1;
    if (cp_Decode(s, i, &len) < 0) return false;
    i += len;
  }
  return true;
}

bool Cp437FromUtf8Exact(std::string_view s, std::string* out) {
  out->clear();
  for (std::size_t i = 0; i < s.size();) {
    std::size_t len = 1;
    const int64_t c = cp_Decode(s, i, &len);
    const int cp = c < 0 ? -1 : Cp437FromUnicode(static_cast<char32_t>(c));
    if (cp < 0) return false;
    out->push_back(static_cast<char>(cp));
    i += len;
  }
  return true;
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
