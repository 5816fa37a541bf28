// The table of bytes for a terminal outside UTF-8, made once at start-up:
// the frames first from the line-drawing set, then what the charset has
// (asked of iconv, which knows every charset of the C library), then the
// line-drawing set's symbols, then ASCII.
#include "platform/text/narrow_glyphs.h"

#include <iconv.h>

#include <string>

#include "platform/text/cp437.h"

namespace {

// The VT100 line-drawing character of each frame and block glyph. The PC's
// double and mixed lines have no characters of their own there: they become
// the single lines of the same shape, as ncurses draws them.
struct ng_Line {
  uint8_t cp437;
  char vt100;
};
constexpr ng_Line kLines[] = {
    {0xB3, 'x'}, {0xB4, 'u'}, {0xB5, 'u'}, {0xB6, 'u'}, {0xB7, 'k'}, {0xB8, 'k'}, {0xB9, 'u'}, {0xBA, 'x'},
    {0xBB, 'k'}, {0xBC, 'j'}, {0xBD, 'j'}, {0xBE, 'j'}, {0xBF, 'k'}, {0xC0, 'm'}, {0xC1, 'v'}, {0xC2, 'w'},
    {0xC3, 't'}, {0xC4, 'q'}, {0xC5, 'n'}, {0xC6, 't'}, {0xC7, 't'}, {0xC8, 'm'}, {0xC9, 'l'}, {0xCA, 'v'},
    {0xCB, 'w'}, {0xCC, 't'}, {0xCD, 'q'}, {0xCE, 'n'}, {0xCF, 'v'}, {0xD0, 'v'}, {0xD1, 'w'}, {0xD2, 'w'},
    {0xD3, 'm'}, {0xD4, 'm'}, {0xD5, 'l'}, {0xD6, 'l'}, {0xD7, 'n'}, {0xD8, 'n'}, {0xD9, 'j'}, {0xDA, 'l'},
    {0xB0, 'h'}, {0xB1, 'a'}, {0xB2, 'a'}, {0xDB, '0'},  // ░ board, ▒ ▓ checker board, █ block
};
// Symbols of the line-drawing set, for a charset that lacks them.
constexpr ng_Line kSymbols[] = {
    {0xF3, 'y'}, {0xF2, 'z'}, {0xE3, '{'}, {0xF8, 'f'}, {0xF1, 'g'}, {0xF9, '~'},
    {0xFA, '~'}, {0x07, '~'}, {0x04, '`'}, {0x9C, '}'}, {0xFE, '~'},
};

// What the terminal sends for a VT100 line-drawing character: its acsc
// pairs, or 0 when it has none for it.
char ng_Acs(std::string_view acsc, char vt100) {
  for (std::size_t i = 0; i + 1 < acsc.size(); i += 2)
    if (acsc[i] == vt100) return acsc[i + 1];
  return 0;
}

// The glyph as one byte of the charset, or 0 when it has none: never a
// control, never 80h-9Fh.
char ng_InCharset(iconv_t cd, char32_t glyph) {
  std::string in;
  AppendUtf8(in, glyph);
  char out[8];
  char* ip = in.data();
  std::size_t il = in.size();
  char* op = out;
  std::size_t ol = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0 || op - out != 1) return 0;
  const auto b = static_cast<unsigned char>(out[0]);
  if (b < 0x20 || b == 0x7F || (b >= 0x80 && b < 0xA0)) return 0;
  return out[0];
}

}  // namespace

void BuildNarrowGlyphs(std::string_view codeset, CharsetKind kind, std::string_view acsc, NarrowGlyph out[256]) {
  for (int b = 0; b < 256; ++b) out[b] = NarrowGlyph{kCp437Ascii[b], false};
  // An 8-bit charset shows its own letters; in ASCII (and what we do not
  // know) only the 7-bit ones are sure.
  if (kind == CharsetKind::kEightBit) {
    const iconv_t cd = iconv_open(std::string(codeset).c_str(), "UTF-8");
    if (cd != reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr): iconv_open's failure
      for (int b = 0x80; b < 256; ++b)
        if (char c = ng_InCharset(cd, kCp437Glyph[b])) out[b] = NarrowGlyph{c, false};
      for (int b = 0x01; b < 0x20; ++b)
        if (char c = ng_InCharset(cd, kCp437Glyph[b])) out[b] = NarrowGlyph{c, false};
      iconv_close(cd);
    }
  }
  for (const ng_Line& l : kLines)
    if (char c = ng_Acs(acsc, l.vt100)) out[l.cp437] = NarrowGlyph{c, true};
  for (const ng_Line& s : kSymbols)
    if (out[s.cp437].byte == kCp437Ascii[s.cp437])
      if (char c = ng_Acs(acsc, s.vt100)) out[s.cp437] = NarrowGlyph{c, true};
}

void NarrowKeyBytes(const NarrowGlyph glyphs[256], uint8_t keys[256]) {
  for (int k = 0; k < 256; ++k) keys[k] = 0;
  // Downwards, so that of two bytes with one letter (ß and the Greek beta)
  // the lower wins; the symbols below 80h stand for control bytes and are
  // never typed.
  for (int b = 255; b >= 0x80; --b) {
    const auto sent = static_cast<uint8_t>(glyphs[b].byte);
    if (!glyphs[b].acs && sent >= 0xA0) keys[sent] = static_cast<uint8_t>(b);
  }
}
