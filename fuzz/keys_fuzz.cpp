// Fuzzes the key decoder. The first byte of the input chooses how the rest
// is cut into reads; the rest is what the terminal sent. However the bytes
// are cut, the keys must come out the same, and the program must only ever
// see whole keys: a 0 byte is followed by a scan code the table knows, and
// 224 (the PC's second prefix) never comes at all. Wrapped in a control
// string or a mouse report, the same bytes give no key at all.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "platform/text/keys.h"

namespace {

std::string fz_Decode(std::string_view bytes, size_t chunk) {
  KeyDecoder d;
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += chunk) DecoderFeed(d, bytes.substr(i, chunk), 1000, out);
  DecoderTick(d, 1000 + d.escape_delay_ms, out);
  if (!d.pending.empty()) std::abort();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t chunk = data[0] % 7 + 1;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string whole = fz_Decode(bytes, bytes.size() + 1);
  if (fz_Decode(bytes, chunk) != whole) std::abort();

  // Whatever a control string or a mouse report holds, none of it is a key:
  // the bytes as the text of an OSC, DCS and 8-bit OSC, and their first
  // three as an X10 report's, decode to nothing.
  std::string text;
  for (char c : bytes)
    if (c != '\x07' && c != '\x1b' && text.size() < 4096) text += c;
  std::string eight_bit;
  for (char c : text)
    if (c != '\x9c') eight_bit += c;
  const std::string x10 = (text + "   ").substr(0, 3);
  for (const std::string& s :
       {"\x1b]" + text + "\x07", "\x1bP" + text + "\x1b\\", "\x9d" + eight_bit + "\x9c", "\x1b[M" + x10})
    if (!fz_Decode(s, chunk).empty()) std::abort();

  static const std::set<uint8_t> scans = [] {
    std::set<uint8_t> s;
    for (const KeySequence& r : BuiltInKeySequences()) s.insert(r.scan);
    return s;
  }();
  for (size_t i = 0; i < whole.size(); ++i) {
    auto b = static_cast<uint8_t>(whole[i]);
    if (b == 224) std::abort();
    if (b == 0) {
      if (i + 1 >= whole.size() || scans.count(static_cast<uint8_t>(whole[i + 1])) == 0) std::abort();
      ++i;
    }
  }
  return 0;
}
