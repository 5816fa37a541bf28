#include "platform/screen/console.h"
#include "platform/text/cp437.h"

#include "support/screen_test.h"

namespace {

class ConsoleTest : public ScreenTest {};

TEST_F(ConsoleTest, WritesWrapAndScrollInsideTheWindow) {
  SetWindow(11, 6, 20, 8);
  g_console.attr = 0x1E;
  ClearWindow();
  WriteText("0123456789abcdefghijKLMNOPQRSTxy");
  // Three rows of ten: the third row's end scrolled the window by one.
  EXPECT_EQ(TextAt(11, 6, 10), "abcdefghij");
  EXPECT_EQ(TextAt(11, 7, 10), "KLMNOPQRST");
  EXPECT_EQ(TextAt(11, 8, 10), "xy        ");
  EXPECT_EQ(TextAt(10, 6, 1), " ");
  EXPECT_EQ(AttrAt(10, 6), 0x07);
}

TEST_F(ConsoleTest, FourBytesActTheRestAreGlyphs) {
  MoveCursor(5, 3);
  WriteText("ab\bX\rY\nZ\t\x01");
  EXPECT_EQ(TextAt(1, 3, 6), "Y   aX");
  EXPECT_EQ(TextAt(2, 4, 3), "Z○☺");  // a line feed keeps the column
  MoveCursor(1, 10);
  WriteGlyphs("\r\n\a\b");
  EXPECT_EQ(TextAt(1, 10, 4), "♪◙•◘");
  EXPECT_TRUE(g_headless.tones.empty());
}

TEST_F(ConsoleTest, LineFeedOnTheBottomRowScrolls) {
  MoveCursor(1, 1);
  WriteText("top");
  MoveCursor(1, 25);
  WriteText("bottom\n");
  EXPECT_EQ(TextAt(1, 24, 6), "bottom");
  EXPECT_EQ(TextAt(1, 25, 6), "      ");
}

TEST_F(ConsoleTest, Cp437Conversions) {
  EXPECT_EQ("äöüÄÖÜß"_cp, "\x84\x94\x81\x8E\x99\x9A\xE1");
  EXPECT_EQ("◄──┘"_cp, "\x11\xC4\xC4\xD9");
  EXPECT_EQ(Utf8FromCp437("\x10\x1F\xB2\x7F"), "►▼▓⌂");
  for (int b = 1; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    std::string back = Cp437FromUtf8(Utf8FromCp437(one));
    if (b < 0x20 || b == 0x7F) continue;  // glyphs of controls come back as the byte too, tested above
    EXPECT_EQ(back, one) << b;
  }
}

// A single glyph (the frames, the marks) is its byte at compile time, the
// byte the text form gives it too.
TEST_F(ConsoleTest, GlyphLiteralsAreTheirBytes) {
  static_assert(U'┌'_cp == 0xDA && U'╔'_cp == 0xC9 && U'►'_cp == 0x10 && U'⌂'_cp == 0x7F);
  static_assert(U'ß'_cp == 0xE1 && U' '_cp == 0x20 && U'A'_cp == 0x41);
  const struct {
    uint8_t byte;
    char32_t glyph;
  } cases[] = {
      {U'┌'_cp, U'┌'}, {U'╔'_cp, U'╔'}, {U'╓'_cp, U'╓'}, {U'╒'_cp, U'╒'}, {U'═'_cp, U'═'},
      {U'║'_cp, U'║'}, {U'≈'_cp, U'≈'}, {U'▓'_cp, U'▓'}, {U'§'_cp, U'§'}, {U'►'_cp, U'►'},
      {U'☼'_cp, U'☼'}, {U'◄'_cp, U'◄'}, {U'┼'_cp, U'┼'}, {U'─'_cp, U'─'}, {U'⌂'_cp, U'⌂'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp437FromUnicode(c.glyph), c.byte) << static_cast<uint32_t>(c.glyph);
    EXPECT_EQ(kCp437Glyph[c.byte], c.glyph) << static_cast<int>(c.byte);
  }
}

}  // namespace
