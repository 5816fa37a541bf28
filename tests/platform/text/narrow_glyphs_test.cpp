#include "platform/text/narrow_glyphs.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/keys.h"

namespace {

// xterm's pairs: every VT100 line-drawing character as itself.
const char kXtermAcsc[] = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

TEST(NarrowGlyphs, EachCharsetAndLineDrawingSet) {
  struct Case {
    const char* what;
    const char* codeset;
    CharsetKind kind;
    const char* acsc;
    // code page 437 byte -> the byte sent, and whether in the line-drawing set
    struct Want {
      uint8_t cp437;
      char byte;
      bool acs;
    } want[8];
  };
  const Case cases[] = {
      {"ISO-8859-1, xterm",
       "ISO-8859-1",
       CharsetKind::kEightBit,
       kXtermAcsc,
       {{0x84, '\xe4', false},  // ä
        {0x9A, '\xdc', false},  // Ü
        {0xE1, '\xdf', false},  // ß
        {0xDA, 'l', true},      // ┌
        {0xCD, 'q', true},      // ═ as the single line
        {0xF7, '~', false},     // ≈: neither the charset nor the set has it
        {0xF3, 'y', true},      // ≤ from the set
        {0xF8, '\xb0', false}}},  // ° of the charset before the set's
      {"ISO-8859-15, xterm",
       "ISO-8859-15",
       CharsetKind::kEightBit,
       kXtermAcsc,
       {{0x94, '\xf6', false}, {0x99, '\xd6', false}, {0xE1, '\xdf', false}, {0xC0, 'm', true},
        {0xBA, 'x', true}, {0x20, ' ', false}, {0x41, 'A', false}, {0x00, ' ', false}}},
      {"C locale, xterm",
       "ANSI_X3.4-1968",
       CharsetKind::kAscii,
       kXtermAcsc,
       {{0x84, 'a', false}, {0x9A, 'U', false}, {0xE1, 's', false}, {0xD9, 'j', true},
        {0xB1, 'a', true}, {0x10, '>', false}, {0xF8, 'f', true}, {0x1B, '<', false}}},
      {"C locale, no line-drawing set",
       "ANSI_X3.4-1968",
       CharsetKind::kAscii,
       "",
       {{0xDA, '+', false}, {0xC4, '-', false}, {0xB3, '|', false}, {0xCD, '=', false},
        {0xBA, '|', false}, {0xDB, '#', false}, {0x81, 'u', false}, {0x7F, '^', false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NarrowGlyph g[256];
    BuildNarrowGlyphs(c.codeset, c.kind, c.acsc, g);
    for (const auto& w : c.want) {
      EXPECT_EQ(g[w.cp437].byte, w.byte) << "byte " << int(w.cp437);
      EXPECT_EQ(g[w.cp437].acs, w.acs) << "byte " << int(w.cp437);
    }
    for (int b = 0; b < 256; ++b) {
      const auto out = static_cast<unsigned char>(g[b].byte);
      EXPECT_FALSE(out < 0x20 || out == 0x7F || (out >= 0x80 && out < 0xA0)) << "byte " << b << " -> " << int(out);
      if (c.kind == CharsetKind::kAscii) {
        EXPECT_LT(out, 0x80) << "byte " << b;
      }
    }
  }
}

// Typed in an ISO-8859-1 terminal, the letters come as its bytes and are
// read as the code page 437 bytes the screen shows them with.
TEST(NarrowGlyphs, LettersTypedInTheCharsetAreReadBack) {
  NarrowGlyph g[256];
  BuildNarrowGlyphs("ISO-8859-1", CharsetKind::kEightBit, kXtermAcsc, g);
  uint8_t keys[256];
  NarrowKeyBytes(g, keys);
  EXPECT_EQ(keys[0xE4], 0x84);  // ä
  EXPECT_EQ(keys[0xD6], 0x99);  // Ö
  EXPECT_EQ(keys[0xDF], 0xE1);  // ß
  EXPECT_EQ(keys[0xB0], 0xF8);  // °
  EXPECT_EQ(keys[0xC3], 0);     // Ã: code page 437 has none
  KeyParseResult r = ParseKeyBytes("\xf6", {}, false, keys);
  EXPECT_EQ(r.result, KeyParse::kAccepted);
  EXPECT_EQ(r.pc, "\x94");
  // Not taken for the start of UTF-8, which would swallow the next key.
  r = ParseKeyBytes("\xe4x", {}, true, keys);
  EXPECT_EQ(r.result, KeyParse::kAccepted);
  EXPECT_EQ(r.length, 1u);
  EXPECT_EQ(ParseKeyBytes("\xc3", {}, false, keys).result, KeyParse::kRejected);
  // In ASCII nothing from 80h is a letter.
  BuildNarrowGlyphs("ANSI_X3.4-1968", CharsetKind::kAscii, kXtermAcsc, g);
  NarrowKeyBytes(g, keys);
  for (int b = 0x80; b < 256; ++b) EXPECT_EQ(keys[b], 0) << b;
}

}  // namespace
