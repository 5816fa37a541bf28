// Padding marks of terminfo strings turned into pad characters or dropped.
// No program state.
#include "platform/screen/padding.h"

#include <cctype>

namespace {

// Parses the mark at in[i] ("$<" digits, an optional decimal, then '*' and
// '/' in any order, '>'). Returns its length, 0 when it is no mark; the
// delay in tenths of a millisecond and whether it is mandatory.
std::size_t pad_Mark(std::string_view in, std::size_t i, long& tenths, bool& mandatory) {
  std::size_t j = i + 2;
  tenths = 0;
  mandatory = false;
  bool digits = false;
  while (j < in.size() && std::isdigit(static_cast<unsigned char>(in[j]))) {
    if (tenths < 1000000) tenths = tenths * 10 + (in[j] - '0');
    digits = true;
    ++j;
  }
  tenths *= 10;
  if (j < in.size() && in[j] == '.') {
    ++j;
    if (j < in.size() && std::isdigit(static_cast<unsigned char>(in[j]))) {
      tenths += in[j] - '0';
      digits = true;
      ++j;
    }
    while (j < in.size() && std::isdigit(static_cast<unsigned char>(in[j]))) ++j;
  }
  while (j < in.size() && (in[j] == '*' || in[j] == '/')) {
    if (in[j] == '/') mandatory = true;
    ++j;
  }
  if (!digits || j >= in.size() || in[j] != '>') return 0;
  return j + 1 - i;
}

}  // namespace

std::string ExpandPadding(std::string_view cap, const PaddingRule& rule) {
  std::string out;
  out.reserve(cap.size());
  for (std::size_t i = 0; i < cap.size();) {
    long tenths = 0;
    bool mandatory = false;
    std::size_t n =
        cap[i] == '$' && i + 1 < cap.size() && cap[i + 1] == '<' ? pad_Mark(cap, i, tenths, mandatory) : 0;
    if (n == 0) {
      out.push_back(cap[i++]);
      continue;
    }
    i += n;
    bool wanted = mandatory || (!rule.xon && rule.baud >= rule.padding_baud);
    if (!wanted || rule.no_pad_char || rule.baud <= 0) continue;
    // A character takes ten bit times (start, eight data bits, stop).
    long chars = (tenths * rule.baud + 50000) / 100000;
    out.append(static_cast<std::size_t>(chars), rule.pad_char);
  }
  return out;
}
