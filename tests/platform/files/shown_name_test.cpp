/*
 * Checks how a file name becomes text for a message in a UTF-8, an eight-bit and an ASCII charset.
 * One table of names drives two tests: the first compares each result with its exact expected
 * form, the second runs the same names again and looks for bytes that must not be left. A name the
 * charset can show comes back unchanged; otherwise the whole name goes into $'...', with letter or
 * octal escapes for the bytes that cannot be shown. The remaining tests cover the form that is
 * quoted in any case and the choice of a charset kind from its name.
 */
#include "platform/files/shown_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameCase {
  const char* what;
  // A std::string and not a char pointer, because one name holds a NUL and needs its length of 8
  // given.
  std::string name;
  // The eight-bit form escapes 80h-9Fh but keeps the bytes from A0h up, so C3h 9Ch becomes C3h
  // followed by \234.
  std::string utf8, eight_bit, ascii;  // as shown in each kind of charset
};

// The names a message may have to show, and how each charset shows them.
const NameCase kNames[] = {
    {"plain", "1997-03.DBF", "1997-03.DBF", "1997-03.DBF", "1997-03.DBF"},
    {"blanks and quotes stay", "my 'zek' dir", "my 'zek' dir", "my 'zek' dir", "my 'zek' dir"},
    {"empty", "", "", "", ""},
    {"title and clear (OSC, CSI)", "\x1b]0;PWNED\a\x1b[2J", "$'\\033]0;PWNED\\a\\033[2J'",
     "$'\\033]0;PWNED\\a\\033[2J'", "$'\\033]0;PWNED\\a\\033[2J'"},
    {"DCS string", "\x1bPq#0\x1b\\", "$'\\033Pq#0\\033\\\\'", "$'\\033Pq#0\\033\\\\'", "$'\\033Pq#0\\033\\\\'"},
    {"newline", "a\nb.dbf", "$'a\\nb.dbf'", "$'a\\nb.dbf'", "$'a\\nb.dbf'"},
    {"tab", "a\tb", "$'a\\tb'", "$'a\\tb'", "$'a\\tb'"},
    {"every letter escape and NUL", std::string("\a\b\t\n\v\f\r\0", 8), "$'\\a\\b\\t\\n\\v\\f\\r\\000'",
     "$'\\a\\b\\t\\n\\v\\f\\r\\000'", "$'\\a\\b\\t\\n\\v\\f\\r\\000'"},
    {"DEL", "x\x7f", "$'x\\177'", "$'x\\177'", "$'x\\177'"},
    {"quote and backslash inside the escaped form", "it's\\\x1b", "$'it\\'s\\\\\\033'", "$'it\\'s\\\\\\033'",
     "$'it\\'s\\\\\\033'"},
    // M\xe4rchen is Latin-1: no UTF-8, but a name of that charset.
    {"Latin-1 name", "M\xe4rchen", "$'M\\344rchen'", "M\xe4rchen", "$'M\\344rchen'"},
    {"umlauts in UTF-8", "M\xc3\xa4rchen \xc3\x9c\xc3\x9f", "M\xc3\xa4rchen \xc3\x9c\xc3\x9f",
     // \x9c is a C1 control to an ISO 8859 terminal.
     "$'M\xc3\xa4rchen \xc3\\234\xc3\\237'", "$'M\\303\\244rchen \\303\\234\\303\\237'"},
    {"C1 CSI as a byte", "a\x9b" "2Jb", "$'a\\2332Jb'", "$'a\\2332Jb'", "$'a\\2332Jb'"},
    {"C1 CSI as UTF-8 (U+009B)", "a\xc2\x9b" "2J", "$'a\\302\\2332J'", "$'a\xc2\\2332J'", "$'a\\302\\2332J'"},
    {"UTF-8 cut off at the end", "abc\xc3", "$'abc\\303'", "abc\xc3", "$'abc\\303'"},
    {"overlong slash", "a\xc0\xaf", "$'a\\300\\257'", "a\xc0\xaf", "$'a\\300\\257'"},
    {"surrogate", "\xed\xa0\x80", "$'\\355\\240\\200'", "$'\xed\xa0\\200'",
     "$'\\355\\240\\200'"},
    {"the glyphs of a box", "\xe2\x94\x8c\xe2\x94\x80", "\xe2\x94\x8c\xe2\x94\x80", "$'\xe2\\224\\214\xe2\\224\\200'",
     "$'\\342\\224\\214\\342\\224\\200'"},
};

TEST(ShownName, TableOfNamesInEachCharset) {
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ShownNameIn(c.name, CharsetKind::kUtf8), c.utf8);
    EXPECT_EQ(ShownNameIn(c.name, CharsetKind::kEightBit), c.eight_bit);
    EXPECT_EQ(ShownNameIn(c.name, CharsetKind::kAscii), c.ascii);
  }
}

TEST(ShownName, NoControlByteLeftInTheEscapedForm) {
  for (const NameCase& c : kNames)
    for (CharsetKind cs : {CharsetKind::kUtf8, CharsetKind::kEightBit, CharsetKind::kAscii}) {
      const std::string shown = ShownNameIn(c.name, cs);
      for (char ch : shown) {
        // Where plain char is signed, E4h would be negative and would wrongly count as below 20h.
        const auto b = static_cast<unsigned char>(ch);
        // Bytes 80h-9Fh cannot be ruled out here: in UTF-8 they may be the second half of a
        // letter, such as 9Ch in C3h 9Ch.
        EXPECT_FALSE(b < 0x20 || b == 0x7F) << c.what;
        if (cs == CharsetKind::kAscii) {
          EXPECT_LT(b, 0x80) << c.what;
        }
      }
      EXPECT_TRUE(NameIsPrintable(shown, cs)) << c.what;
    }
}

TEST(ShownName, QuotedPutsPrintableNamesInQuotesOnly) {
  EXPECT_EQ(QuotedNameIn("-x", CharsetKind::kUtf8), "'-x'");
  // ShownNameIn gives nothing at all for an empty name; the quotes keep it visible in a message.
  EXPECT_EQ(QuotedNameIn("", CharsetKind::kUtf8), "''");
  // The escaped form brings its own quotes, so no second pair is put around it.
  EXPECT_EQ(QuotedNameIn("-\x1b[2J", CharsetKind::kUtf8), "$'-\\033[2J'");
}

TEST(HostCharset, KindsByName) {
  EXPECT_EQ(CharsetKindOf("UTF-8"), CharsetKind::kUtf8);
  EXPECT_EQ(CharsetKindOf("ISO-8859-1"), CharsetKind::kEightBit);
  EXPECT_EQ(CharsetKindOf("ISO-8859-15"), CharsetKind::kEightBit);
  EXPECT_EQ(CharsetKindOf("ANSI_X3.4-1968"), CharsetKind::kAscii);
  EXPECT_EQ(CharsetKindOf("KOI8-R"), CharsetKind::kAscii);  // its 80h-9Fh are letters, not C1
  // A charset that is neither UTF-8 nor a known eight-bit one falls back to ASCII, where each byte
  // from 80h up is escaped.
  EXPECT_EQ(CharsetKindOf("EUC-JP"), CharsetKind::kAscii);
  EXPECT_EQ(CharsetKindOf(""), CharsetKind::kAscii);
}

}  // namespace
