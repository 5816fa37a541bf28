// The small text functions: German upper case, zero-padded numbers, padded
// fields, right-aligned numbers.
#include <string>

#include "screen/toolkit.h"

std::string UpperCaseGerman(std::string_view s) {
  std::string out(s);
  for (char& ch : out) {
    auto c = static_cast<uint8_t>(ch);
    if (c >= 'a' && c <= 'z')
      c = static_cast<uint8_t>(c - 32);
    else if (c == 129)
      c = 154;  // ü → Ü
    else if (c == 132)
      c = 142;  // ä → Ä
    else if (c == 148)
      c = 153;  // ö → Ö
    ch = static_cast<char>(c);
  }
  return out;
}

std::string ZeroPad(uint16_t value, int width) {
  int digits = 0;
  if (value != 0) digits = value >= 1000 ? 4 : value >= 100 ? 3 : value >= 10 ? 2 : 1;
  std::string out(width > digits ? static_cast<std::size_t>(width - digits) : 0, '0');
  if (value != 0) out += std::to_string(value);
  if (out.size() > 4) out.resize(4);
  return out;
}

std::string PadRight(std::string_view s, int width) {
  std::size_t end = s.size();
  while (end > 0 && s[end - 1] == ' ') --end;
  std::string out(s.substr(0, end));
  int added = 0;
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
