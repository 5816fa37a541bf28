// The quoting of names shown to a person. Inside $'...' the control bytes
// with a letter of their own are written \a \b \t \n \v \f \r, every other
// byte that cannot be shown in three octal digits (\033), the quote and the
// backslash as \' and \\; the characters that can be shown stay as they are.
#include "platform/files/shown_name.h"

#include <cstddef>
#include <cstdint>

namespace {

// The length of the UTF-8 sequence of a printable character at s[i], or 0
// for a byte that is no part of one (invalid, cut off, overlong, a
// surrogate, beyond U+10FFFF) or a character that is a control.
std::size_t sn_Utf8Char(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return (b >= 0x20 && b != 0x7F) ? 1 : 0;
  std::size_t n = 0;
  uint32_t c = 0;
  if ((b & 0xE0) == 0xC0) {
    n = 2;
    c = b & 0x1Fu;
  } else if ((b & 0xF0) == 0xE0) {
    n = 3;
    c = b & 0x0Fu;
  } else if ((b & 0xF8) == 0xF0) {
    n = 4;
    c = b & 0x07u;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    c = (c << 6) | (t & 0x3Fu);
  }
  static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  if (c >= 0x80 && c <= 0x9F) return 0;  // the C1 controls
  return n;
}

// The length of the printable character at s[i] in the charset, 0 when the
// byte there cannot be shown.
std::size_t sn_Char(std::string_view s, std::size_t i, CharsetKind cs) {
  const auto b = static_cast<unsigned char>(s[i]);
  switch (cs) {
    case CharsetKind::kUtf8:
      return sn_Utf8Char(s, i);
    case CharsetKind::kEightBit:
      return (b >= 0x20 && b != 0x7F && (b < 0x80 || b >= 0xA0)) ? 1 : 0;
    case CharsetKind::kAscii:
      break;
  }
  return (b >= 0x20 && b < 0x7F) ? 1 : 0;
}

void sn_Escape(std::string& out, unsigned char b) {
  static const char kLetters[] = "abtnvfr";  // 07h-0Dh
  out += '\\';
  if (b >= 0x07 && b <= 0x0D) {
    out += kLetters[b - 0x07];
    return;
  }
  out += static_cast<char>('0' + (b >> 6));
  out += static_cast<char>('0' + ((b >> 3) & 7));
  out += static_cast<char>('0' + (b & 7));
}

}  // namespace

bool NameIsPrintable(std::string_view name, CharsetKind cs) {
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t n = sn_Char(name, i, cs);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string ShownNameIn(std::string_view name, CharsetKind cs) {
  if (NameIsPrintable(name, cs)) return std::string(name);
  std::string out = "$'";
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t n = sn_Char(name, i, cs);
    if (n == 0) {
      sn_Escape(out, static_cast<unsigned char>(name[i]));
      ++i;
      continue;
    }
    if (name[i] == '\'' || name[i] == '\\') out += '\\';
    out.append(name.substr(i, n));
    i += n;
  }
  return out + "'";
}

std::string ShownName(std::string_view name) { return ShownNameIn(name, HostCharsetKind()); }

std::string QuotedNameIn(std::string_view name, CharsetKind cs) {
  if (NameIsPrintable(name, cs)) return "'" + std::string(name) + "'";
  return ShownNameIn(name, cs);
}

std::string QuotedName(std::string_view name) { return QuotedNameIn(name, HostCharsetKind()); }
