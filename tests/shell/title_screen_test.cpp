/*
 * Draws the title screen on a headless machine and checks what lands in video memory. The
 * decorative line pattern comes from a random generator seeded by the clock, so one test checks
 * its rules over many clock values, and another shows that equal clocks give equal screens. Boxes,
 * menu, shadows and texts are checked cell by cell for two editions, and whole screens are
 * compared with golden files. Within a test, the clock and the edition have to be set before
 * ShowTitleScreen draws. Columns and rows count from 1.
 */
#include "shell/screens.h"

#include <cstring>

#include "platform/screen/console.h"
#include "screen/toolkit.h"
#include "support/screen_test.h"

namespace {

class TitleScreenTest : public ScreenTest {};

// 196 is the horizontal line and 197 the cross in code page 437; any other character ends a run.
bool IsLine(int x, int y) { return CharAt(x, y) == 196 || CharAt(x, y) == 197; }

// Many seeds, each pattern read back from the cells.
TEST_F(TitleScreenTest, LinePatternRules) {
  bool seen_cross = false, seen_dash = false;
  // The step gives 400 clock values, from 0 to 8618799, and so 400 seeds.
  for (uint32_t clock = 0; clock < 8640000; clock += 21601) {
    InstallHeadless();
    g_headless.clock = clock;
    Randomize();
    g_console.attr = 58;
    ClearWindow();
    DrawLinePattern();
    SCOPED_TRACE(clock);
    // Declared outside the row loop on purpose: the colour carries over from row to row. The first
    // three cells of a run must repeat the last colour of the row above, and row 2 starts from the
    // 58 set before clearing.
    uint8_t last_attr = 58;
    for (int x = 1; x <= 80; ++x) {
      ASSERT_EQ(CharAt(x, 1), ' ');
      ASSERT_EQ(CharAt(x, 25), ' ');
    }
    for (int y = 2; y <= 24; ++y) {
      int first = 1;
      while (first <= 80 && !IsLine(first, y)) ++first;
      // Also catches a row without any line, since first would then have run on to 81.
      ASSERT_LE(first, 31) << "row " << y;
      ASSERT_GE(first, 2);
      int last = first;
      while (last < 80 && IsLine(last + 1, y)) ++last;
      for (int x = last + 1; x <= 80; ++x) ASSERT_EQ(CharAt(x, y), ' ') << "second run in row " << y;
      ASSERT_LT(last, 80) << "run reaches column 80 in row " << y;
      int length = last - first + 1;
      // Only a run that starts left of column 20 has a minimum length: from column 5 it must reach
      // at least column 24.
      if (first < 20) {
        ASSERT_GE(length, 20) << "row " << y;
      }
      for (int i = 0; i < length; ++i) {
        int x = first + i;
        uint8_t a = AttrAt(x, y);
        seen_cross |= CharAt(x, y) == 197;
        seen_dash |= CharAt(x, y) == 196;
        // The colour changes at every third cell after the first and must differ from the one
        // before. A run from column 5 keeps the carried colour in 5 to 7, changes at 8, keeps that
        // through 10 and changes again at 11.
        if (i > 0 && i % 3 == 0) {
          ASSERT_NE(a, last_attr) << "row " << y << " col " << x;
          ASSERT_GE(a, 57);
          ASSERT_LE(a, 63);
        } else {
          ASSERT_EQ(a, last_attr) << "row " << y << " col " << x;
        }
        last_attr = a;
      }
    }
  }
  // Asked only after all seeds, because a single pattern need not contain both characters.
  EXPECT_TRUE(seen_cross && seen_dash);
}

TEST_F(TitleScreenTest, GoldenScreensOfBothEditions) {
  struct Case {
    const Edition* edition;
    const char* golden;
  } cases[] = {{&kMultiEdition, "title_multi"}, {&kSingleEdition, "title_single"}};
  for (const Case& c : cases) {
    InstallHeadless();
    // A fixed clock fixes the line pattern too; without it the golden comparison would depend on
    // the seed.
    g_headless.clock = 12 * 360000u;
    UseEdition(*c.edition);
    ShowTitleScreen();
    ExpectScreen(c.golden);
  }
}

TEST_F(TitleScreenTest, BoxesMenuShadowsAndDecodedLines) {
  struct Case {
    const Edition* edition;
    int title_x;
    const char* title;
    const char* row5;
    int row25_x, row25_len;
  } cases[] = {
      {&kMultiEdition, 26, "  E - W I R L O    Vers: 2.0  ", "  Ein Programm zum Lesen mehrerer Ausgaben  ", 11, 60},
      {&kSingleEdition, 27, "  E W I R L O    Vers: 2.7  ", "  Ein Programm zum Lesen der WIRLO-Dateien  ", 12, 57},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edition->program_name);
    InstallHeadless();
    UseEdition(*c.edition);
    ShowTitleScreen();
    // The byte count serves as the cell count here because the titles are plain ASCII.
    EXPECT_EQ(TextAt(c.title_x, 4, static_cast<int>(std::string(c.title).size())), c.title);
    EXPECT_EQ(AttrAt(c.title_x, 4), 30);
    EXPECT_EQ(TextAt(10, 4, 1), "┌");
    EXPECT_EQ(TextAt(71, 8, 1), "┘");
    EXPECT_EQ(AttrAt(9, 6), 30);  // the blank column outside the frame
    EXPECT_EQ(TextAt(19, 5, 44), c.row5);
    EXPECT_TRUE(AttrRun(19, 5, 44, 127));
    EXPECT_EQ(TextAt(28, 12, 2), "╔═");
    EXPECT_EQ(TextAt(53, 20, 1), "╝");
    EXPECT_EQ(AttrAt(27, 16), 123);
    EXPECT_EQ(TextAt(34, 14, 14), "1    S T A R T");
    EXPECT_EQ(TextAt(34, 16, 14), "2    Anmerkung");
    EXPECT_EQ(TextAt(34, 18, 13), "9     E N D E");
    EXPECT_EQ(AttrAt(34, 16), 127);
    // Shadows: black blanks right of and below both boxes.
    for (int y = 5; y <= 8; ++y) EXPECT_TRUE(AttrRun(73, y, 2, 0)) << y;
    // The upper box fills columns 9 to 72 with its blank margin. Its shadow is just as wide, 64
    // cells, but moved two columns right and one row down, to 11 to 74; the two cells beside it
    // must not be black.
    EXPECT_TRUE(AttrRun(11, 9, 64, 0));
    EXPECT_NE(AttrAt(10, 9), 0);
    EXPECT_NE(AttrAt(75, 9), 0);
    for (int y = 13; y <= 20; ++y) EXPECT_TRUE(AttrRun(55, y, 2, 0)) << y;
    EXPECT_TRUE(AttrRun(29, 21, 28, 0));
    EXPECT_EQ(TextAt(29, 21, 28), std::string(28, ' '));
    // The decoded lines: printable text of exactly their lengths.
    for (int x = 24; x < 24 + 34; ++x) {
      EXPECT_GT(CharAt(x, 7), 31);
      EXPECT_LT(CharAt(x, 7), 127);
      EXPECT_EQ(AttrAt(x, 7), 31);
    }
    EXPECT_NE(CharAt(24, 7), ' ');
    EXPECT_NE(CharAt(24 + 33, 7), ' ');
    EXPECT_NE(CharAt(c.row25_x, 25), ' ');
    EXPECT_NE(CharAt(c.row25_x + c.row25_len - 1, 25), ' ');
    // The first cell after the text must be untouched background: for the multi edition the text
    // covers columns 11 to 70, so column 71 is blank.
    EXPECT_EQ(CharAt(c.row25_x + c.row25_len, 25), ' ');
    EXPECT_TRUE(AttrRun(c.row25_x, 25, c.row25_len, 27));
    EXPECT_EQ(AttrAt(c.row25_x + c.row25_len, 25), 58);
  }
}

// The clock seeds the pattern, so two title screens drawn at different times
// differ, and the same time gives the same screen.
TEST_F(TitleScreenTest, PatternFollowsTheClock) {
  g_headless.clock = 100;
  ShowTitleScreen();
  VideoMemory first = g_vmem;
  // Set again so that the second drawing starts from 100 whatever happened to the clock during the
  // first.
  g_headless.clock = 100;
  ShowTitleScreen();
  EXPECT_EQ(0, std::memcmp(first.cells, g_vmem.cells, sizeof first.cells));
  g_headless.clock = 5000;
  ShowTitleScreen();
  EXPECT_NE(0, std::memcmp(first.cells, g_vmem.cells, sizeof first.cells));
}

}  // namespace
