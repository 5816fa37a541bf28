// The table of contents: both layouts, the highlight and its keys, the
// remembered position, the issue switch and opening a category.
#include "browse/toc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "issue/issue_state.h"
#include "issue/store.h"
#include "issue/switch_issue.h"
#include "platform/files/dosfile.h"
#include "platform/platform.h"
#include "platform/memory/xms.h"
#include "search/criteria.h"
#include "search/selection.h"
#include "support/post_fixture.h"
#include "support/screen_test.h"

namespace {

// Global because the platform takes a plain function as its hook, which cannot reach the fixture.
// SetUp sets it back to 0, since it would otherwise carry over from test to test.
int g_flushes = 0;
void CountFlush() { ++g_flushes; }

// Sets up one issue with three posts and category counts that can be recognised on the screen. Toc
// plays a key script through the real TableOfContents, which keeps its position in g_toc; the
// checks read that state and the screen.
class TocTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    XmsReset();
    // EWIRLO empties the keyboard before every read: here that only counts,
    // so that the scripted keys arrive.
    g_platform.flush_keyboard = CountFlush;
    g_flushes = 0;
    // One post in category 1000 and two in 1110. Opening 1110 must therefore skip index 0 and find
    // two posts, starting at index 1.
    InstallPostTable({MakePost('I', 1000, 1, "Abc", "Eins"), MakePost('F', 1110, 2, "Xyz", "Zwei"),
                      MakePost('I', 1110, 3, "Xyz", "Drei")});
    g_issue.issue_list[1] = "1997-01";
    g_issue.loaded_issue_count = 1;
    g_issue.current_issue_index = 1;
    g_issue.issue_post_count[1] = g_issue.post_count;
    // Count of catalogue index k: k itself, so every count names its row.
    for (int k = 0; k < kCategoryCounters; ++k) g_issue.category_post_counts[k] = static_cast<uint16_t>(k);
  }
  void TearDown() override {
    XmsReset();
    ScreenTest::TearDown();
  }

  // Clears neither the key queue nor g_toc. A second call in the same test goes on from the
  // remembered position, and a test that wants a fresh start resets both itself.
  RunOutcome Toc(const std::string& keys) {
    PushKeys(keys);
    return RunScreen(TableOfContents);
  }
};

std::string Keys(std::initializer_list<uint8_t> scans) {
  std::string s;
  for (uint8_t c : scans) s += ExtKey(c);
  return s;
}

TEST_F(TocTest, FirstCallHighlightsNewsAnd1000) {
  g_criteria.all_categories = true;
  EXPECT_EQ(Toc("").kind, RunOutcome::kWaitingForKey);
  // Entering the table of contents ends the all-categories mode, before any key is pressed.
  EXPECT_FALSE(g_criteria.all_categories);

  EXPECT_EQ(TextAt(1, 1, 5), " ESC ");
  EXPECT_EQ(TextAt(10, 2, 21), " 1997-01  Der Inhalt ");
  EXPECT_TRUE(AttrRun(10, 2, 21, 0x7F));
  EXPECT_EQ(CharAt(8, 1), 218);
  EXPECT_EQ(TextAt(7, 10, 27), "***  Die Hauptrubriken  ***");
  EXPECT_EQ(TextAt(39, 1, 41), "Unterrubriken             Anzahl Beiträge");
  // Main categories: News highlighted, the others in 4Eh.
  EXPECT_EQ(TextAt(7, 11, 27), " News                      ");
  EXPECT_TRUE(AttrRun(7, 11, 27, 0x7F));
  EXPECT_EQ(TextAt(7, 23, 13), " Diskussionen");
  EXPECT_TRUE(AttrRun(7, 12, 27, 0x4E));
  // Categories of News with their counts; 1000 highlighted.
  EXPECT_EQ(TextAt(38, 2, 43), " 1000  Der neueste Traatsch " + std::string(11, ' ') + "  1 ");
  EXPECT_EQ(TextAt(77, 2, 3), "  1");
  EXPECT_EQ(AttrAt(44, 2), 0x7F);
  EXPECT_EQ(AttrAt(39, 2), 0x5E);
  EXPECT_EQ(TextAt(39, 6, 4), "1040");
  EXPECT_EQ(TextAt(77, 6, 3), "  5");
  EXPECT_EQ(AttrAt(44, 3), 0x5E);
  // News has five categories on rows 2 to 6, so the first row below them must be blank over the
  // full width of the column.
  EXPECT_EQ(TextAt(38, 7, 43), std::string(43, ' '));
  // One issue: no issue window, no left/right hint.
  EXPECT_EQ(TextAt(3, 4, 35), std::string(35, ' '));
  EXPECT_EQ(RowText(25), "      " + std::string(" Cursor ↑↓ ") + "     " + std::string(15, ' ') +
                             " ^Cursor ↑↓ + Bild ↑↓ " + "   " + " ◄──┘ = zeigen " + "   ");
  EXPECT_TRUE(AttrRun(7, 25, 11, 0x4E));
  EXPECT_TRUE(AttrRun(38, 25, 22, 0x5E));
  EXPECT_TRUE(AttrRun(63, 25, 15, 0x7F));
  // The position is already remembered while the screen waits for its first key, not just when it
  // is left.
  EXPECT_EQ(g_toc.remembered.main_index, 1);
  EXPECT_EQ(g_toc.remembered.catalogue_index, 1);
}

// A key script and the place where the highlight must end, for the main categories on the left and
// the categories on the right.
struct HighlightCase {
  const char* name;
  std::string keys;
  int main_index, main_row;
  const char* category;  // number shown in the highlighted row
  int category_row;
};

TEST_F(TocTest, KeysMoveTheHighlight) {
  // Five Down lead from News to the sixth main category on row 16. Its categories fill the column
  // from row 2 to row 23, so wrapping is checked on a full column.
  const std::string down5 = Keys({0x50, 0x50, 0x50, 0x50, 0x50});
  const std::vector<HighlightCase> cases = {
      {"Up on News wraps to Diskussionen", Keys({0x48}), 13, 23, "9000", 2},
      {"Down on Diskussionen wraps to News", Keys({0x48, 0x50}), 1, 11, "1000", 2},
      {"PgUp on the first category wraps to the last", down5 + Keys({0x49}), 6, 16, "2600", 23},
      {"Ctrl+Up as PgUp", down5 + Keys({0x8D}), 6, 16, "2600", 23},
      {"PgDn on the last wraps to the first", down5 + Keys({0x49, 0x51}), 6, 16, "2200", 2},
      {"PgDn twice", Keys({0x51, 0x51}), 1, 11, "1020", 4},
      {"Ctrl+Down as PgDn", Keys({0x91}), 1, 11, "1010", 3},
      {"a new main category starts at its first", Keys({0x51, 0x50}), 2, 12, "1100", 2},
      // The code is the character byte itself: capital H is 48h, Up.
      {"H acts as Up", "H", 13, 23, "9000", 2},
      {"lower case letters are no keys here", "hpiq", 1, 11, "1000", 2},
      {"E0h introduces a scan code", std::string("\xE0\x50", 2), 2, 12, "1100", 2},
      {"Left and Right with one issue", Keys({0x51, 0x4B, 0x4D}), 1, 11, "1010", 3},
  };
  for (const HighlightCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts on News and 1000; otherwise it would begin where the case before ended.
    g_toc = TocState{};
    g_headless.keys.clear();
    EXPECT_EQ(Toc(c.keys).kind, RunOutcome::kWaitingForKey);
    EXPECT_EQ(g_toc.remembered.main_index, c.main_index);
    EXPECT_EQ(g_toc.remembered.main_row, c.main_row);
    EXPECT_EQ(g_toc.remembered.category_row, c.category_row);
    EXPECT_EQ(AttrAt(7, c.main_row), 0x7F);
    EXPECT_EQ(TextAt(39, c.category_row, 4), c.category);
    EXPECT_EQ(AttrAt(44, c.category_row), 0x7F);
    // Exactly one main category and one category are highlighted.
    int main_lit = 0, cat_lit = 0;
    // Each comparison adds 0 or 1. A total of exactly one shows that the old highlight was taken
    // back when the new one was drawn.
    for (int y = 11; y <= 23; ++y) main_lit += AttrAt(7, y) == 0x7F;
    for (int y = 2; y <= 23; ++y) cat_lit += AttrAt(44, y) == 0x7F;
    EXPECT_EQ(main_lit, 1);
    EXPECT_EQ(cat_lit, 1);
  }
}

TEST_F(TocTest, UpBlanksTheRowsTheShorterColumnLeaves) {
  // Diskussionen has 8 categories (rows 2 to 9), News 5: back on News,
  // rows 7 to 9 are blank again.
  Toc(Keys({0x48, 0x50}));
  for (int y = 7; y <= 9; ++y) EXPECT_EQ(TextAt(38, y, 43), std::string(43, ' ')) << y;
  // The blanked rows take the colour of the screen, 1Fh, and not the 5Eh of the category column.
  EXPECT_EQ(AttrAt(60, 8), 0x1F);
}

TEST_F(TocTest, EnterOpensTheCategoryAndTheListReturnsToTheSamePlace) {
  // Leaves marks and criteria as an earlier search might, so the test shows that opening a
  // category clears them all and does not depend on a clean start.
  for (unsigned i = 0; i < g_issue.post_count; ++i) Post(i).selection_mark = 3;
  g_criteria.pseudonym_key = "AB";
  g_criteria.word = "Modem";
  g_criteria.question_number = 7;
  g_criteria.criteria_count = 2;
  g_criteria.no_criteria = false;
  // Literatur, 1110, Enter: the list of 1110 waits for its key.
  EXPECT_EQ(Toc(Keys({0x50, 0x51}) + "\r").kind, RunOutcome::kWaitingForKey);
  EXPECT_EQ(g_selection.selected_category, 1110);
  EXPECT_TRUE(g_criteria.no_criteria);
  EXPECT_EQ(g_criteria.criteria_count, 0);
  EXPECT_TRUE(g_criteria.pseudonym_key.empty() && g_criteria.word.empty());
  EXPECT_EQ(g_criteria.question_number, 0);
  EXPECT_EQ(g_selection.shown_level, 2);
  // The post of category 1000 loses its old mark 3 and stays unselected, while those of 1110 get
  // mark 2, the level shown.
  EXPECT_EQ(Post(0).selection_mark, 0);
  EXPECT_EQ(Post(1).selection_mark, 2);
  EXPECT_EQ(g_selection.first_selected, 1);
  EXPECT_EQ(g_selection.found_count, 2);
  EXPECT_EQ(TextAt(2, 1, 12), "1997-01-1110");
  EXPECT_EQ(TextAt(2, 4, 3), "002");

  // ESC leaves the list; the table of contents returns without the menu key.
  g_toc = TocState{};
  g_headless.keys.clear();
  EXPECT_EQ(Toc(Keys({0x50, 0x51}) + "\r\x1B").kind, RunOutcome::kReturned);
  // Both ways out give kReturned, and the menu key tells them apart: 0 after coming back from a
  // list, 9 after ESC in the table of contents itself.
  EXPECT_EQ(g_toc.menu_key, 0);
  // Called again: the same main category and category are highlighted.
  EXPECT_EQ(Toc("").kind, RunOutcome::kWaitingForKey);
  EXPECT_TRUE(AttrRun(7, 12, 27, 0x7F));
  EXPECT_EQ(AttrAt(7, 11), 0x4E);
  EXPECT_EQ(TextAt(39, 3, 4), "1110");
  EXPECT_EQ(AttrAt(44, 3), 0x7F);
  EXPECT_EQ(AttrAt(44, 2), 0x5E);
}

TEST_F(TocTest, EscSetsTheMenuKeyAndResetForgetsThePosition) {
  EXPECT_EQ(Toc(Keys({0x50, 0x51}) + "\x1B").kind, RunOutcome::kReturned);
  EXPECT_EQ(g_toc.menu_key, 9);
  ResetRememberedPosition();
  Toc("");
  EXPECT_EQ(AttrAt(7, 11), 0x7F);
  EXPECT_EQ(AttrAt(44, 2), 0x7F);
}

// Five issues in the store, each with its own counts and first post.
class TocIssuesTest : public TocTest {
 protected:
  void SetUp() override {
    TocTest::SetUp();
    // Several issues need the store: each is kept in its own slot and SwitchIssue brings one into
    // the working area. The assertion below ends the set-up if the store is not ready.
    SetUpMemory();
    ASSERT_TRUE(g_store.store_ready);
    // Issue k is made with k posts and counts that start from 100 times k, so a number on the
    // screen tells which issue it came from: 101 is the first category of issue 1.
    StoreNumberedIssues({"1996-11", "1996-12", "1997-01", "1997-02", "1997-03"});
    g_issue.current_issue_index = 1;
    SwitchIssue(1);
  }
};

TEST_F(TocIssuesTest, IssueWindowShowsTheLoadedIssues) {
  Toc("");
  EXPECT_EQ(TextAt(11, 4, 19), " gelesene Ausgaben ");
  EXPECT_EQ(CharAt(3, 4), 218);
  EXPECT_EQ(CharAt(37, 9), 217);
  EXPECT_EQ(TextAt(4, 5, 33), " 1996-11 1996-12 1997-01 1997-02 ");
  EXPECT_EQ(TextAt(4, 6, 9), " 1997-03 ");
  // Names stand eight columns apart but are drawn nine wide, with a blank on both sides, so
  // neighbours share a blank. The highlight of the first covers columns 4 to 12, and the normal
  // colour begins at 13.
  EXPECT_TRUE(AttrRun(4, 5, 9, 0x7F));
  EXPECT_TRUE(AttrRun(13, 5, 24, 0x1F));  // the names share their blanks
  EXPECT_EQ(TextAt(23, 25, 11), " Cursor ←→ ");
  EXPECT_TRUE(AttrRun(23, 25, 11, 0x7F));
  EXPECT_EQ(TextAt(77, 2, 3), "101");
}

// The issue to start from, the keys, and the issue that must be current afterwards with the column
// and row of its name.
struct SwitchCase {
  const char* name;
  int from;
  std::string keys;
  int to, x, y;  // the new current issue and its place in the issue window
};

TEST_F(TocIssuesTest, LeftAndRightSwitchTheIssueKeepingTheCategory) {
  const std::vector<SwitchCase> cases = {
      {"Left on issue 1 wraps to issue 5", 1, Keys({0x4B}), 5, 4, 6},
      {"Right on issue 5 wraps to issue 1", 5, Keys({0x4D}), 1, 4, 5},
      {"Left on issue 3", 3, Keys({0x4B}), 2, 12, 5},
      {"Right twice from issue 2", 2, Keys({0x4D, 0x4D}), 4, 28, 5},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.name);
    g_toc = TocState{};
    g_headless.keys.clear();
    // Index and working area are set together, so each case starts with its own issue loaded,
    // whatever the case before switched to.
    g_issue.current_issue_index = c.from;
    SwitchIssue(c.from);
    // 1010 highlighted first, then the switch.
    Toc(Keys({0x51}) + c.keys);
    const std::string name = g_issue.issue_list[static_cast<std::size_t>(c.to)];
    EXPECT_EQ(g_issue.current_issue_index, c.to);
    EXPECT_EQ(g_issue.current_issue_name, name);
    EXPECT_EQ(g_issue.post_count, c.to);
    EXPECT_EQ(TextAt(c.x, c.y, 9), " " + name + " ");
    EXPECT_TRUE(AttrRun(c.x, c.y, 9, 0x7F));
    EXPECT_EQ(TextAt(11, 2, 7), name);
    int lit = 0;
    // Looks at the first letter of each name: four to a line, eight columns apart. Issue 3 is at
    // column 21 on row 5 and issue 5 at column 5 on row 6.
    for (int k = 1; k <= 5; ++k) lit += AttrAt(((k - 1) % 4) * 8 + 5, (k - 1) / 4 + 5) == 0x7F;
    EXPECT_EQ(lit, 1);
    // Same category highlighted, its count from the new issue.
    EXPECT_EQ(TextAt(39, 3, 4), "1010");
    EXPECT_EQ(AttrAt(44, 3), 0x7F);
    // Category 1010 has index 2, so after a switch to issue 5 its row must show 502. The old
    // issue's number here would mean that the counts were not drawn again.
    EXPECT_EQ(TextAt(77, 3, 3), std::to_string(100 * c.to + 2));
    EXPECT_EQ(TextAt(77, 2, 3), std::to_string(100 * c.to + 1));
  }
}

TEST_F(TocTest, SingleEditionLayout) {
  UseEdition(kSingleEdition);
  // Left and Right are no keys of the one-issue reader.
  Toc(Keys({0x4B, 0x4D}));
  // Left, Right and the read that finds the script used up make three reads.
  EXPECT_EQ(g_flushes, 3);  // before every read
  EXPECT_EQ(TextAt(1, 1, 5), " ESC ");
  EXPECT_EQ(CharAt(8, 1), ' ');
  EXPECT_EQ(AttrAt(8, 1), 0x7F);
  EXPECT_EQ(CharAt(9, 1), 218);
  EXPECT_EQ(CharAt(33, 3), 217);
  EXPECT_EQ(TextAt(11, 2, 21), " 1997-01  Der Inhalt ");
  EXPECT_EQ(TextAt(8, 6, 27), "***  Die Hauptrubriken  ***");
  EXPECT_EQ(TextAt(38, 1, 41), "Unterrubriken             Anzahl Beiträge");
  EXPECT_EQ(TextAt(8, 8, 5), " News");
  EXPECT_TRUE(AttrRun(8, 8, 27, 0x7F));
  EXPECT_EQ(TextAt(8, 20, 13), " Diskussionen");
  EXPECT_EQ(TextAt(37, 2, 43), " 1000  Der neueste Traatsch " + std::string(11, ' ') + "  1 ");
  EXPECT_EQ(AttrAt(43, 2), 0x7F);
  EXPECT_EQ(TextAt(76, 2, 3), "  1");
  EXPECT_EQ(RowText(25), "       " + std::string(" Cursor ↑↓") + std::string(19, ' ') +
                             " ^CURSOR ↑↓ + Bild ↑↓" + "    " + "◄──┘ = zeigen " + "     ");
  EXPECT_EQ(AttrAt(62, 25), 0x7F);

  // Up wraps to Diskussionen on row 20; Escape closes the memo file.
  dir()->Write("1997-01.DBT", "x");
  // Opens the memo file so that there is a handle to close; the descriptor of -1 at the end shows
  // that ESC closed it.
  ASSERT_EQ(DosOpenRead("1997-01.DBT", &g_issue.memo_file), 0);
  g_toc = TocState{};
  EXPECT_EQ(Toc(Keys({0x48}) + "\x1B").kind, RunOutcome::kReturned);
  // In this layout the main categories start on row 8, so the thirteenth is on row 20 and not on
  // row 23.
  EXPECT_EQ(g_toc.remembered.main_row, 20);
  EXPECT_TRUE(AttrRun(8, 20, 27, 0x7F));
  EXPECT_EQ(TextAt(38, 2, 4), "9000");
  EXPECT_EQ(g_toc.menu_key, 9);
  EXPECT_EQ(g_issue.memo_file.fd, -1);
}

TEST_F(TocTest, SingleEditionPlainKeyboard) {
  UseEdition(kSingleEdition);
  // Without the extended keyboard BIOS the hint names only the Bild keys and leaves out the
  // Ctrl+Cursor combination.
  g_machine.keyboard_extended_bios = false;
  Toc("");
  EXPECT_EQ(TextAt(37, 25, 9), " Bild ↑↓ ");
  EXPECT_EQ(AttrAt(37, 25), 0x5E);
}

TEST_F(TocTest, MonochromeMarksInsteadOfColours) {
  g_machine.equipment_word |= 0x30;
  // Up wraps to Diskussionen on row 23 and PgDn goes to its second category on row 3, so neither
  // mark is at its starting place.
  Toc(Keys({0x48, 0x51}));
  EXPECT_EQ(AttrAt(3, 24), 0x0F);  // the screen
  EXPECT_EQ(CharAt(6, 23), 0x10);
  EXPECT_EQ(AttrAt(6, 23), 0x0F);
  EXPECT_EQ(CharAt(6, 11), ' ');
  // The pointer in front of the row replaces the highlight. The old row must lose its pointer, and
  // the text keeps its normal colours, 4Eh and 5Eh, even where it is selected.
  EXPECT_EQ(AttrAt(7, 23), 0x4E);
  EXPECT_EQ(CharAt(38, 3), 0x10);
  EXPECT_EQ(CharAt(38, 2), ' ');
  EXPECT_EQ(AttrAt(44, 3), 0x5E);
  EXPECT_TRUE(AttrRun(7, 25, 11, 0x0F));
  EXPECT_TRUE(AttrRun(63, 25, 15, 0x0F));
  EXPECT_EQ(AttrAt(8, 2), 0x0F);  // title frame
  EXPECT_EQ(AttrAt(7, 10), 0x0F);

  UseEdition(kSingleEdition);
  g_toc = TocState{};
  Toc("");
  EXPECT_EQ(CharAt(7, 8), 0x10);
  EXPECT_EQ(CharAt(37, 2), 0x10);
}

}  // namespace

namespace {

// Every cell of the screens, against reviewed golden files.
TEST_F(TocIssuesTest, WholeScreens) {
  // Moves to the fourth main category and its second category, then Left wraps from issue 1 to
  // issue 5, so the picture has every highlight away from its first place.
  Toc(Keys({0x50, 0x50, 0x50, 0x51, 0x4B}));
  ExpectScreen("toc_five_issues");
  g_machine.equipment_word |= 0x30;
  // Only the remembered position is reset. The second picture therefore starts on News again,
  // while the issue switched to above stays current.
  g_toc = TocState{};
  g_headless.keys.clear();
  Toc("");
  ExpectScreen("toc_five_issues_mono");
}

TEST_F(TocTest, WholeScreenOfTheSingleEdition) {
  UseEdition(kSingleEdition);
  Toc(Keys({0x48, 0x51}));
  ExpectScreen("toc_single");
}

}  // namespace
