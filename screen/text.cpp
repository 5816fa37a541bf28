// The small text functions: German upper case, zero-padded numbers, padded
// fields, right-aligned numbers.
#include <string>

#include "screen/toolkit.h"

// Builds new strings for code page 437 text, where a letter is one byte, and leaves the arguments
// unchanged. The string upper-casing runs this byte form over a copy; other bytes pass through.
uint8_t UpperCaseGermanByte(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 32);
  if (c == 129) return 154;  // ü → Ü
  if (c == 132) return 142;  // ä → Ä
  if (c == 148) return 153;  // ö → Ö
  return c;
}

std::string UpperCaseGerman(std::string_view s) {
  std::string out(s);
  for (char& ch : out) ch = static_cast<char>(UpperCaseGermanByte(static_cast<uint8_t>(ch)));
  return out;
}

std::string ZeroPad(uint16_t value, int width) {
  int digits = 0;
  // Zero counts as no digits, so value 0 at width 3 is all padding: 000.
  if (value != 0) digits = value >= 1000 ? 4 : value >= 100 ? 3 : value >= 10 ? 2 : 1;
  std::string out(width > digits ? static_cast<std::size_t>(width - digits) : 0, '0');
  if (value != 0) out += std::to_string(value);
  // Five digits lose their last: 12345 becomes 1234.
  if (out.size() > 4) out.resize(4);
  return out;
}

std::string PadRight(std::string_view s, int width) {
  std::size_t end = s.size();
  while (end > 0 && s[end - 1] == ' ') --end;
  std::string out(s.substr(0, end));
  int added = 0;
  // Text longer than width is not cut; at most 80 blanks are added.
  while (static_cast<int>(out.size()) < width && added < 80) {
    out.push_back(' ');
    ++added;
  }
  return out;
}

std::string RightAligned(long value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) >= width) return digits;
  return std::string(static_cast<std::size_t>(width) - digits.size(), ' ') + digits;
}
