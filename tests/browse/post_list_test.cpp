// The post list: pages, the row cursor and its scrolling, the rows, header
// and key line in their modes, reading, and the shared key code space.
#include "browse/post_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "issue/issue_state.h"
#include "issue/prepare_text.h"
#include "issue/store.h"
#include "platform/text/cp437.h"
#include "platform/print/printer.h"
#include "platform/memory/xms.h"
#include "search/criteria.h"
#include "search/selection.h"
#include "support/criteria_fixture.h"
#include "support/post_fixture.h"
#include "support/screen_test.h"
#include "tools/lib/issue_writer.h"

namespace {

// Numbers the posts from 1 in table order, so a post's number is its table index plus one. The
// tests count on this: index 19 shows as "020" in the list.
std::vector<PostHeader> Numbered(int n, uint16_t category = 1000) {
  std::vector<PostHeader> posts;
  for (int i = 1; i <= n; ++i)
    posts.push_back(MakePost('I', category, static_cast<uint16_t>(i), "Pseudo " + std::to_string(i),
                             "Thema " + std::to_string(i)));
  return posts;
}

// The code page 437 bytes of row y.
std::string RowBytes(int y) {
  // Reads the raw bytes instead of going through TextAt, which gives UTF-8, so the result compares
  // cell by cell with what Row builds.
  std::string s;
  for (int x = 1; x <= kScreenCols; ++x) s.push_back(static_cast<char>(CharAt(x, y)));
  return s;
}

// An 80-column row of blanks with the pieces placed (UTF-8 in, CP437 out).
std::string Row(std::initializer_list<std::pair<int, std::string>> pieces) {
  // Columns count from 1, hence the x - 1. The text is converted before it is placed because an
  // arrow such as ► takes three bytes in UTF-8 but one cell on the screen. The row stays 80 bytes
  // long as long as each piece ends by column 80.
  std::string row(kScreenCols, ' ');
  for (const auto& [x, text] : pieces) {
    const std::string bytes = Cp437FromUtf8(text);
    row.replace(static_cast<std::size_t>(x - 1), bytes.size(), bytes);
  }
  return row;
}

// Gives each test one loaded issue, 1997-01, with its files on disk, but no post table. A test
// installs its own table through one of the Open helpers, then plays a key script with List and
// looks at the screen and at g_list. Refusal and siren counts add up over a whole test, so later
// checks in the same test expect running totals.
class PostListTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    XmsReset();
    // The issue list counts from 1: entry 1 is the first issue, and current_issue_index 1 points
    // at it.
    g_issue.issue_list[1] = "1997-01";
    g_issue.loaded_issue_count = 1;
    g_issue.current_issue_index = 1;
    // The issue's files, for the viewer behind Enter.
    std::vector<SamplePost> sample(30);
    // Thirty texts cover the largest table used here, so Enter finds a text in the file for
    // whichever post the cursor is on.
    for (std::size_t i = 0; i < sample.size(); ++i) sample[i].text = "Text " + std::to_string(i + 1) + "\r\n";
    WriteIssue("1997-01", BuildIssue(sample));
  }
  void TearDown() override {
    // Takes things down in the reverse order of SetUp, extended memory first and the screen base
    // last.
    XmsReset();
    ScreenTest::TearDown();
  }

  // The category opened as the table of contents opens it.
  void OpenCategory(const std::vector<PostHeader>& posts, uint16_t category = 1000) {
    // The table has to be in place first, because SelectCategory marks its posts and counts the
    // selected ones.
    InstallPostTable(posts);
    SelectCategory(category);
  }
  // Selects a category in the table as it stands, without installing one. The test of the store
  // slots needs this, since it fills the table by hand. The category, flags and level are all set
  // before BuildSelection, which works from them.
  void SelectCategory(uint16_t category) {
    g_selection.selected_category = category;
    g_criteria.all_categories = false;
    // Clears the marks of an earlier selection. After BuildSelection the posts of the chosen
    // category carry mark 2, the level set below.
    SetAllMarks(0);
    g_criteria.no_criteria = true;
    g_selection.shown_level = 2;
    g_criteria.criteria_count = 0;
    BuildSelection();
  }
  void OpenAllCategories(const std::vector<PostHeader>& posts) {
    InstallPostTable(posts);
    // With both flags set, every post of the table is listed, whatever its category. The selected
    // category is left as it was, since it plays no part in this mode.
    g_criteria.all_categories = true;
    g_criteria.no_criteria = true;
    BuildSelection();
  }

  // Each run starts as the table of contents hands over: page from the first.
  RunOutcome List(const std::string& keys) {
    // Starts each run on the first page. g_list is not reset here, so a test that must not see
    // values of an earlier run clears it itself.
    g_selection.top_post = g_selection.first_selected;
    // Keys left over from a run that ended early would otherwise be played into this one.
    g_headless.keys.clear();
    PushKeys(keys);
    // Runs until the list returns (kReturned) or asks for a key when the script is used up
    // (kWaitingForKey). In the second case the screen stays as the last key left it, which is why
    // an empty script is enough to check a freshly drawn page.
    return RunScreen([] {
      DrawListPage();
      RunPostList();
    });
  }

  // Takes the table index of the post, counted from 0, and the screen row, 4 to 23. On a page
  // without scrolling and without skipped posts, index 5 sits on row 9.
  void ExpectCursor(unsigned post, int row) {
    EXPECT_EQ(g_list.current_post, post);
    EXPECT_EQ(g_list.cursor_row, row);
    EXPECT_EQ(CharAt(1, row), 0x10);
    EXPECT_EQ(CharAt(54, row), 0x0F);
    EXPECT_EQ(CharAt(80, row), 0x11);
    int marked = 0;
    // Adds one for each list row that starts with the cursor glyph. Exactly one may remain, so a
    // move that draws the new cursor without erasing the old one fails here.
    for (int y = 4; y <= 23; ++y) marked += CharAt(1, y) == 0x10;
    EXPECT_EQ(marked, 1);
  }
};

// The scan codes share their values with character codes: 50h is also the letter P and 48h the
// letter H. LettersAndScanCodesShareOneCodeSpace builds on that.
const std::string kDown = ExtKey(0x50), kUp = ExtKey(0x48), kPgUp = ExtKey(0x49), kPgDn = ExtKey(0x51),
                  kHome = ExtKey(0x47), kEnd = ExtKey(0x4F), kCtrlHome = ExtKey(0x77), kCtrlEnd = ExtKey(0x75);

std::string Times(const std::string& key, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += key;
  return s;
}

// A page has twenty rows, 4 to 23, and the next page begins with the post that stood on the last
// row, so pages overlap by one post and advance by nineteen.
TEST_F(PostListTest, PagesOfTwentyWithTheOldLastRowFirst) {
  OpenCategory(Numbered(25));
  List("");
  EXPECT_EQ(TextAt(2, 4, 3), "001");
  EXPECT_EQ(TextAt(2, 23, 3), "020");
  EXPECT_EQ(AttrAt(1, 4), 0x1F);
  ExpectCursor(0, 4);

  List(kPgDn);
  // Of 25 posts the first page shows 001 to 020. The second starts again at 020 and has six posts
  // left, 020 to 025, which fill rows 4 to 9 and leave row 10 blank.
  EXPECT_EQ(TextAt(2, 4, 3), "020");
  EXPECT_EQ(TextAt(2, 9, 3), "025");
  EXPECT_EQ(RowText(10), std::string(80, ' '));
  ExpectCursor(19, 4);

  List(kPgDn + kPgUp);
  EXPECT_EQ(TextAt(2, 4, 3), "001");
  EXPECT_EQ(TextAt(2, 23, 3), "020");
  ExpectCursor(0, 4);

  // From the middle of the page: the page turns from its first row.
  List(Times(kDown, 5) + kPgDn);
  EXPECT_EQ(TextAt(2, 4, 3), "020");
  // The cursor is on 023 when PgUp comes, but the page counts back from its first row: 020 less
  // nineteen is 001.
  List(kPgDn + Times(kDown, 3) + kPgUp);
  EXPECT_EQ(TextAt(2, 4, 3), "001");
  EXPECT_EQ(RefusalCount(), 0);

  // On the first page there is nothing to turn back to, so the key is refused with a beep.
  List(kPgUp);
  EXPECT_EQ(RefusalCount(), 1);
}

TEST_F(PostListTest, PagesSkipPostsOutsideTheSelection) {
  // Every other post is of another category.
  std::vector<PostHeader> posts;
  // The odd numbers get category 1000, so 25 of the 50 posts are selected: 001, 003 and so on up
  // to 049.
  for (int i = 1; i <= 50; ++i) posts.push_back(MakePost('I', i % 2 ? 1000 : 1010, static_cast<uint16_t>(i), "P", "T"));
  OpenCategory(posts);
  List(kPgDn);
  // The twentieth selected post is number 39, and it opens the second page. The six posts 039,
  // 041, 043, 045, 047 and 049 fill rows 4 to 9.
  EXPECT_EQ(TextAt(2, 4, 3), "039");
  EXPECT_EQ(TextAt(2, 9, 3), "049");
  EXPECT_EQ(RowText(10), std::string(80, ' '));
  // End reaches 039 on row 23. Down then scrolls by one selected post, not by one table entry: the
  // top goes from 001 to 003, and 041, table index 40, comes in below.
  List(kEnd + kDown);
  EXPECT_EQ(TextAt(2, 4, 3), "003");
  EXPECT_EQ(TextAt(2, 23, 3), "041");
  ExpectCursor(40, 23);
}

TEST_F(PostListTest, CursorScrollsThePageByCopyingRows) {
  OpenCategory(Numbered(25));
  // A cell that no row drawing would put there: it travels only with the copy.
  auto run = [](const std::string& keys) {
    // List cannot be used here, because the foreign cell has to be planted after the page is drawn
    // and before the first key is read. The set-up of List is repeated for that reason, with
    // top_post 0 as the first selected post.
    g_selection.top_post = 0;
    g_headless.keys.clear();
    PushKeys(keys);
    return RunScreen([] {
      DrawListPage();
      VideoCell(30, 10).ch = 'Z';
      RunPostList();
    });
  };
  // Nineteen steps from row 4 end on row 23, the last one that needs no scrolling, so the planted
  // cell is still on row 10.
  run(Times(kDown, 19));
  ExpectCursor(19, 23);
  EXPECT_EQ(CharAt(30, 10), 'Z');

  // The twentieth step scrolls. The rows move up by one and take the planted cell to row 9, and
  // only the new last row has to be drawn. Row 22 must lose the cursor mark it brought along from
  // row 23.
  run(Times(kDown, 20));
  EXPECT_EQ(TextAt(2, 4, 3), "002");
  EXPECT_EQ(TextAt(2, 22, 3), "020");
  EXPECT_EQ(TextAt(2, 23, 3), "021");
  EXPECT_EQ(CharAt(30, 9), 'Z');
  EXPECT_EQ(CharAt(1, 22), ' ');
  ExpectCursor(20, 23);

  // Up to row 4 and one more: the rows move back down.
  run(Times(kDown, 20) + Times(kUp, 20));
  // After the one scroll the cursor is on index 20 in row 23. Nineteen Up bring it to index 1 on
  // row 4, and the twentieth moves the rows down again, which returns the planted cell to row 10.
  EXPECT_EQ(TextAt(2, 4, 3), "001");
  EXPECT_EQ(TextAt(2, 5, 3), "002");
  EXPECT_EQ(TextAt(2, 23, 3), "020");
  EXPECT_EQ(CharAt(30, 10), 'Z');
  ExpectCursor(0, 4);
  EXPECT_EQ(RefusalCount(), 0);

  // Beyond the first and the last post nothing moves.
  run(kUp);
  EXPECT_EQ(RefusalCount(), 1);
  run(kCtrlEnd + kDown);
  // Ctrl+End itself is accepted; only the Down after it is refused, which raises the running total
  // from one to two.
  EXPECT_EQ(RefusalCount(), 2);
  ExpectCursor(24, 4);
}

TEST_F(PostListTest, HomeEndAndTheEndsOfTheSelection) {
  OpenCategory(Numbered(25));
  List(kCtrlEnd);
  // Ctrl+End puts the last post alone on row 4 instead of filling the page with the posts before
  // it, so row 5 is already blank.
  EXPECT_EQ(TextAt(2, 4, 3), "025");
  EXPECT_EQ(RowText(5), std::string(80, ' '));
  ExpectCursor(24, 4);
  List(kCtrlEnd + kCtrlHome);
  EXPECT_EQ(TextAt(2, 4, 3), "001");
  ExpectCursor(0, 4);
  EXPECT_EQ(RefusalCount(), 0);

  // End on a last page of 6 posts stops on the last post.
  List(kPgDn + kEnd);
  // The page from 020 on holds six posts, so End stops on row 9 (4 + 5) with index 24 and does not
  // go on to row 23.
  ExpectCursor(24, 9);
  List(kPgDn + kEnd + kHome);
  ExpectCursor(19, 4);
  List(kEnd);
  ExpectCursor(19, 23);
  EXPECT_EQ(RefusalCount(), 0);

  struct Refused {
    const char* name;
    std::string keys;
  };
  // In each script the last key is the refused one and the keys before it only reach the place.
  // "End on row 23" shows that End stays on its page: five more posts follow, but the second End
  // is refused.
  for (const Refused& r : std::vector<Refused>{{"Ctrl+Home on the first", kCtrlHome},
                                               {"Ctrl+End on the last", kCtrlEnd + kCtrlEnd},
                                               {"Home on row 4", kHome},
                                               {"End on row 23", kEnd + kEnd},
                                               {"End on the last post", kPgDn + kEnd + kEnd},
                                               {"PgDn on the last post", kCtrlEnd + kPgDn}}) {
    SCOPED_TRACE(r.name);
    // The count runs on over the whole test, so each case compares with the count before it.
    // Exactly one more means that the keys leading up to the refused one were accepted.
    const int before = RefusalCount();
    List(r.keys);
    EXPECT_EQ(RefusalCount(), before + 1);
  }
}

TEST_F(PostListTest, ReadingPutsThePostOnTheFirstRow) {
  OpenCategory(Numbered(25));
  List("");
  // No post has been read yet. The value for "none" differs by edition: 65000 here, 65535 in the
  // one-issue reader at the end of this test.
  EXPECT_EQ(g_text.prepared_post, 65000);
  // Enter reads the fifth post; ESC leaves the viewer (or the list).
  List(Times(kDown, 4) + "\r\x1B");
  // Four Down and Enter read index 4, number 005. Back from the viewer the page starts at that
  // post, so the twenty rows run from 005 to 024 and the cursor has moved from row 8 to row 4.
  EXPECT_EQ(TextAt(2, 4, 3), "005");
  EXPECT_EQ(TextAt(2, 23, 3), "024");
  ExpectCursor(4, 4);
  EXPECT_EQ(g_selection.top_post, 4);
  EXPECT_EQ(SirenCount(), 0);

  // L reads as Enter does; the one-issue reader names no post with 65535.
  UseEdition(kSingleEdition);
  List(kDown + "l\x1B");
  EXPECT_EQ(TextAt(2, 4, 3), "002");
  ExpectCursor(1, 4);
  List("");
  EXPECT_EQ(g_text.prepared_post, 65535);
}

TEST_F(PostListTest, ReadingStoresAndFetchesTheSlot) {
  // The store has to be ready for this test, since reading a post here saves the working area to a
  // slot and fetches it back.
  SetUpMemory();
  ASSERT_TRUE(g_store.store_ready);
  const std::vector<PostHeader> posts = Numbered(25);
  // Writes the entries straight into the working area. The count and the issue name are therefore
  // set by hand, and SelectCategory is called alone.
  for (unsigned i = 0; i < posts.size(); ++i) Post(i) = posts[i];
  g_issue.post_count = static_cast<uint16_t>(posts.size());
  g_issue.current_issue_name = "1997-01";
  SelectCategory(1000);
  // Copies 25 entries of 96 bytes. The copy is taken after SelectCategory, so it includes the
  // selection marks and the later comparison covers them too.
  const std::vector<uint8_t> before(g_store.working_area.begin() + kPostTableOffset,
                                    g_store.working_area.begin() + kPostTableOffset + 25 * 96);

  List(Times(kDown, 2) + "\r\x1B");
  EXPECT_EQ(TextAt(2, 4, 3), "003");
  // The post table is the same afterwards ...
  const std::vector<uint8_t> after(g_store.working_area.begin() + kPostTableOffset,
                                   g_store.working_area.begin() + kPostTableOffset + 25 * 96);
  EXPECT_EQ(after, before);
  // ... and its slot holds it: the store happened before the viewer.
  Post(0).post_number = 999;
  // The number 999 exists only in the working area. If the fetch brings back 1, the table really
  // was written to slot 0 while the post was being read.
  FetchSlot(0, kSlotSizeKb);
  EXPECT_EQ(Post(0).post_number, 1);
  // The mark was set by SelectCategory, so the slot must have been written after the selection was
  // built, not with an older state of the table.
  EXPECT_EQ(Post(2).selection_mark, 2);
}

TEST_F(PostListTest, EmptyListRefusesEverything) {
  // The five posts are all of category 1000, so choosing 3000 gives an empty selection over a
  // table that is not empty.
  OpenCategory(Numbered(5), 3000);
  EXPECT_EQ(List("\rLED").kind, RunOutcome::kWaitingForKey);
  // Enter, L, E and D need a post, and each sounds the siren instead. The eight movement keys
  // below give the softer refusal beep, which is counted separately.
  EXPECT_EQ(SirenCount(), 4);
  List(kUp + kDown + kPgUp + kPgDn + kHome + kEnd + kCtrlHome + kCtrlEnd);
  EXPECT_EQ(RefusalCount(), 8);
  EXPECT_EQ(TextAt(77, 1, 3), "  0");
  for (int y = 4; y <= 23; ++y) EXPECT_EQ(TextAt(2, y, 52), std::string(52, ' ')) << y;
  // Printing, exporting, reading and the question marks drop out of the key line when there is no
  // post. Help, search and the way back to the table of contents remain.
  EXPECT_EQ(RowBytes(25), Row({{2, " F1=Hilfe "}, {15, " S uchen "}, {59, " R ubi's "}}));

  // No post to show a card of or to walk from: the refusal beep and no
  // window, in E-WIRLO with several issues too. F1 needs no post.
  g_issue.loaded_issue_count = 2;
  g_issue.issue_list[2] = "1997-02";
  List("");
  // The list is drawn again with two issues loaded before the picture is taken, so the comparison
  // below shows only what the three keys do.
  const std::string list = ScreenDump();
  EXPECT_EQ(List("?<>").kind, RunOutcome::kWaitingForKey);
  // Eight refusals from the movement keys plus one each for ?, < and > make eleven. The siren
  // count stays at four.
  EXPECT_EQ(RefusalCount(), 11);
  EXPECT_EQ(SirenCount(), 4);
  EXPECT_EQ(ScreenDump(), list);
  EXPECT_EQ(List(ExtKey(0x3B)).kind, RunOutcome::kWaitingForKey);
  EXPECT_EQ(TextAt(26, 2, 31), "  H i l f e  -  F e n s t e r  ");
}

// ? opens the card of the post under the cursor, F1 the help of the mode;
// each gives the list back with its key line. EWIRLO ignores < and >.
TEST_F(PostListTest, CardHelpAndWalkKeys) {
  std::vector<SamplePost> sample(3);
  for (std::size_t i = 0; i < sample.size(); ++i) {
    sample[i].number = static_cast<uint16_t>(i + 1);
    // The names in the file differ from those in the post table, which has "Pseudo 2" for the
    // second post. The card must show "Sender 2", so its text has to come from the issue file.
    sample[i].pseudonym = "Sender " + std::to_string(i + 1);
    sample[i].text = "Text\r\n";
  }
  WriteIssue("1997-01", BuildIssue(sample));
  OpenCategory(Numbered(3));
  EXPECT_EQ(List(kDown + "?").kind, RunOutcome::kWaitingForKey);
  EXPECT_EQ(TextAt(27, 7, 10), " Sender 2 ");
  EXPECT_EQ(List(kDown + "?x").kind, RunOutcome::kWaitingForKey);
  // Three posts fill rows 4 to 6, so row 7 of the list is empty. A blank here means that the
  // card's window is gone.
  EXPECT_EQ(CharAt(18, 7), ' ');
  EXPECT_EQ(TextAt(2, 25, 10), " F1=Hilfe ");
  EXPECT_EQ(List(ExtKey(0x3B)).kind, RunOutcome::kWaitingForKey);
  EXPECT_EQ(TextAt(8, 4, 3), " S ");  // the list's help

  OpenAllCategories(Numbered(3));
  EXPECT_EQ(List(ExtKey(0x3B)).kind, RunOutcome::kWaitingForKey);
  EXPECT_EQ(TextAt(26, 4, 31), "  H i l f e  -  F e n s t e r  ");  // the all-categories help

  UseEdition(kSingleEdition);
  OpenCategory(Numbered(3));
  g_issue.loaded_issue_count = 1;
  EXPECT_EQ(List("<>").kind, RunOutcome::kWaitingForKey);
  // Adds both counters over the whole test: neither the card, the help nor the ignored walk keys
  // may have made a sound.
  EXPECT_EQ(RefusalCount() + SirenCount(), 0);
  EXPECT_EQ(TextAt(19, 18, 8), "        ");  // no error box
}

// One key script and its outcome: whether the list returned, and the table index and screen row of
// the cursor at the end.
struct KeyCase {
  const char* name;
  std::string keys;
  bool leaves;
  unsigned post;
  int row;
};

// A character byte and a scan code of the same value are the same command. Letters are upper-cased
// first, so p becomes P, which is 50h, the scan code of Down.
TEST_F(PostListTest, LettersAndScanCodesShareOneCodeSpace) {
  OpenCategory(Numbered(25));
  // Each script starts on index 0, row 4. "PPh" goes down two and up one and ends on index 1, row
  // 5. "OG" goes to row 23 and back to row 4. Keys without a meaning are dropped silently, which
  // the zero counts after the loop confirm.
  const std::vector<KeyCase> cases = {
      {"P is Down", "P", false, 1, 5},
      {"p is upper-cased", "p", false, 1, 5},
      {"E0h Down", std::string("\xE0\x50", 2), false, 1, 5},
      {"H is Up", "PPh", false, 1, 5},
      {"Q is PgDn", "q", false, 19, 4},
      {"I is PgUp", "QI", false, 0, 4},
      {"O is End", "o", false, 19, 23},
      {"G is Home", "OG", false, 0, 4},
      {"other keys are dropped", "xZ1" + ExtKey(0x3D), false, 0, 4},
      {"M leaves like Right", "PM", true, 1, 5},
      {"Right leaves", ExtKey(0x4D), true, 0, 4},
      {"R leaves", "r", true, 0, 4},
      {"Insert leaves like R", ExtKey(0x52), true, 0, 4},
      {"ESC leaves", "\x1B", true, 0, 4},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(List(c.keys).kind, c.leaves ? RunOutcome::kReturned : RunOutcome::kWaitingForKey);
    EXPECT_EQ(g_list.current_post, c.post);
    EXPECT_EQ(g_list.cursor_row, c.row);
  }
  EXPECT_EQ(RefusalCount(), 0);
  EXPECT_EQ(SirenCount(), 0);

  // Leaving drops the keys typed ahead.
  EXPECT_EQ(List("\x1BPPP").kind, RunOutcome::kReturned);
  // The three P typed after ESC must not reach the screen that comes next, so the list empties the
  // queue when it leaves.
  EXPECT_TRUE(g_headless.keys.empty());
}

// S (and Delete, its scan code) opens the search dialog on every list, an
// empty one too; the page then shows the result. E-WIRLO's note comes
// before the first dialog of the run only.
TEST_F(PostListTest, SearchKeyOpensTheDialogAndShowsTheResult) {
  // The expected count "  7" comes from the entry "pseudo 2", which is reduced to the key PSEUDO2
  // and matches the start of a name: Pseudo 2 and Pseudo 20 to 25. In "the note comes once", ESC
  // in the second dialog leaves all 25 posts listed and not the seven of the first search.
  const struct {
    const char* name;
    const Edition* edition;
    std::string keys;
    uint16_t category;
    const char* found;
  } cases[] = {
      {"S, after E-WIRLO's note", &kMultiEdition, "s\rpseudo 2\rN\x1B", 1000, "  7"},
      {"Delete acts like S", &kMultiEdition, ExtKey(0x53) + "\rpseudo 2\rN\x1B", 1000, "  7"},
      {"the note comes once", &kMultiEdition, "s\rpseudo 2\rN\x1Bs\x1B", 1000, " 25"},
      {"EWIRLO has no note", &kSingleEdition, "Spseudo 2\rN\x1B", 1000, "  7"},
      {"on an empty list", &kMultiEdition, "s\r\x1B", 3000, "  0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UseEdition(*c.edition);
    OpenCategory(Numbered(25), c.category);
    // Set again for every case, because the first dialog in the multi-issue edition clears the
    // flag and the next case would then run without the note.
    g_criteria.note_flag = true;
    EXPECT_EQ(List(c.keys).kind, RunOutcome::kWaitingForKey);
    // The script must be used up to the last key. A prompt fewer or a list that returned early
    // would leave keys behind.
    EXPECT_TRUE(g_headless.keys.empty());
    if (c.edition->multi_issue) {
      EXPECT_FALSE(g_criteria.note_flag);
    }
    // The page is drawn anew over the dialog.
    EXPECT_EQ(TextAt(77, 1, 3), c.found);
    EXPECT_EQ(RowText(8).find("Suchkriterien"), std::string::npos);
    if (std::string(c.found) == "  7") {
      EXPECT_EQ(TextAt(2, 3, 17), "Pseudo: PSEUDO2  ");
      // The found posts follow one another without gaps: 002 on row 4, then 020 on row 5.
      EXPECT_EQ(TextAt(2, 5, 3), "020");
    }
  }
}

TEST_F(PostListTest, CurrentPostHeaderAndLabelFollowTheCursor) {
  std::vector<PostHeader> posts = Numbered(3);
  // A number that does not follow from the index shows that the header and the label are read from
  // the post and not computed from the cursor.
  posts[1].post_number = 14;
  OpenCategory(posts);
  List(kDown);
  EXPECT_EQ(g_text.current_post_header.post_number, 14);
  // Put together from month 01, year 97, category 1000 and the number 014. The export test below
  // finds its file under a name of the same form.
  EXPECT_EQ(g_list.post_label, "01971000.014");

  UseEdition(kSingleEdition);
  // The label of the first run would otherwise still stand in g_list, and the check for an empty
  // label would say nothing about this run.
  g_list = PostListState{};
  List(kDown + kDown);
  EXPECT_EQ(g_text.current_post_header.post_number, 3);
  EXPECT_TRUE(g_list.post_label.empty());
}

// One post, the mode to draw it in and the pieces of the row to look for. Only the places named
// are compared, so each case can pick out a single column.
struct RowCase {
  const char* name;
  PostHeader post;
  bool all_categories;
  std::vector<std::pair<int, std::string>> pieces;  // column, UTF-8 text
};

TEST_F(PostListTest, RowsInBothModes) {
  const std::string long_topic = "Ein sehr langes Thema, das mehr als vierzig Zeichen hat";
  // 150 blocks is the first size shown as "?"; the next post has 149, the last one shown as a
  // number. The topic is longer than the row allows in either mode, 40 characters in a category
  // and 39 over all categories.
  PostHeader big = MakePost('F', 2203, 7, "Ein Pseudonym mit 24 Z.", long_topic);
  big.block_count = 150;
  PostHeader most = MakePost('I', 1000, 1234, "P", "T");
  most.block_count = 149;
  // A type letter outside the known ones leaves the type and the topic blank, but the pseudonym is
  // still written.
  PostHeader odd = MakePost('X', 1000, 3, "Q", "Nicht gezeigt");
  odd.block_count = 65535;
  // Bytes of the file are glyphs: a CR LF in a topic moves nothing.
  PostHeader control = MakePost('I', 1000, 5, "P\x07", "A\r\nB");
  const std::vector<RowCase> cases = {
      {"info", MakePost('I', 1000, 14, "Abc", "Neuer Drucker?"), false,
       {{1, " 014 Info  Neuer Drucker?"}, {55, "Abc"}, {76, "   1"}}},
      {"question, topic cut at 40, pseudonym at 21, 150 blocks", big, false,
       {{2, "007"}, {6, "Frage " + long_topic.substr(0, 40)}, {52, "   "}, {55, "Ein Pseudonym mit 24 "},
        {76, "   ?"}}},
      {"answer of 1997", MakeAnswer(1000, 2, "Abc", 97, 1, 1000, 8), false, {{2, "002 Antwort zu 1997-01-1000-008"}}},
      {"reference year 89 is 2089", MakeAnswer(1000, 2, "Abc", 89, 12, 3500, 123),
       false, {{6, "Antwort zu 2089-12-3500-123 "}}},
      {"reference year 90 is 1990", MakeAnswer(1000, 2, "Abc", 90, 2, 1000, 5), false,
       {{6, "Antwort zu 1990-02-1000-005 "}}},
      {"four-digit number, 149 blocks", most, false, {{2, "1234Info  T "}, {76, " 149"}}},
      {"unknown type writes no text", odd, false, {{2, "003" + std::string(50, ' ') + "Q"}, {76, "   ?"}}},
      {"control bytes as glyphs", control, false, {{6, "Info  A♪◙B"}, {55, "P•"}}},
      {"all categories: info", MakePost('I', 1000, 14, "Abc", "Neuer Drucker?"), true,
       {{1, " 1000-014 I Neuer Drucker?"}, {55, "Abc"}}},
      {"all categories: topic cut at 39", big, true, {{2, "2203-007 F " + long_topic.substr(0, 39) + " "}}},
      {"all categories: answer", MakeAnswer(1000, 2, "Abc", 97, 1, 1000, 8), true,
       {{2, "1000-002 A zu 1997-01-1000-008 "}}},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    InstallPostTable({c.post});
    g_criteria.all_categories = c.all_categories;
    // Clears the screen for each case, so that the row is not drawn over the previous one and the
    // check of row 8 sees only what this case wrote.
    ResetVideoMemory();
    DrawListRow(0, 7);
    // The width comes from the converted bytes, one per cell. Counting the UTF-8 bytes would read
    // too far wherever a glyph such as ♪ is expected.
    for (const auto& [x, text] : c.pieces) EXPECT_EQ(TextAt(x, 7, static_cast<int>(Cp437FromUtf8(text).size())), text);
    const uint8_t row_attr = c.all_categories ? 0x3B : 0x1E;
    EXPECT_TRUE(AttrRun(2, 7, 74, row_attr));
    EXPECT_TRUE(AttrRun(76, 7, 4, c.all_categories ? 0x3A : 0x1A));
    // Nothing may run over into the next row, neither a long topic nor the CR LF inside the
    // control-byte post.
    EXPECT_EQ(RowText(8), std::string(80, ' '));
  }
}

// One set of criteria and the text it must give on row 3. The line is written without its trailing
// blanks, which the test adds.
struct HeaderCase {
  const char* name;
  SearchCriteria criteria;
  std::string line;  // row 3 from column 2
};

TEST_F(PostListTest, CriteriaLine) {
  const std::vector<HeaderCase> cases = {
      {"no criteria", MakeCriteria({}), "--- alle ---"},
      {"only a word", MakeCriteria({.word = "Modem"}), "Modem"},
      {"pseudonym", MakeCriteria({.key = "AB", .count = 1}), "Pseudo: AB  "},
      {"every text and a question", MakeCriteria({.key = "AB", .topic = "Drucker", .word = "Modem", .antworten = true, .question = 17, .count = 3}),
       "Pseudo: AB  Thema: Drucker Wort: Modem -- Frage Nummer: 017 --"},
      {"the types in their order", MakeCriteria({.infos = true, .fragen = true, .antworten = true, .count = 1}), "-Infos- -Antworten- -Fragen- "},
      {"one type", MakeCriteria({.fragen = true, .count = 1}), "-Fragen- "},
      // Longer than the row: cut at column 80, nothing runs into row 4.
      {"cut at the edge", MakeCriteria({.key = "ABCDEFGHIJKLMNOP",
                    .topic = "Thema mit vielen",
                    .word = "Wort mit 16 Zchn",
                    .infos = true,
                    .fragen = true,
                    .antworten = true,
                    .count = 3}),
       "Pseudo: ABCDEFGHIJKLMNOP  Thema: Thema mit vielen Wort: Wort mit 16 Zchn -Infos"},
  };
  // Choosing an empty category keeps row 4 blank, so any text found there must have run over from
  // the criteria line.
  OpenCategory(Numbered(2), 3000);
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaces the whole structure, so no criterion of the case before remains set.
    g_criteria = c.criteria;
    DrawListHeader();
    // Pads to column 80, counting from column 2. A case's line may have at most 79 characters,
    // because the subtraction is unsigned; the cut-off case has exactly 79.
    const std::string expected = c.line + std::string(79 - c.line.size(), ' ');
    EXPECT_EQ(TextAt(2, 3, 79), expected);
    EXPECT_EQ(RowText(4), std::string(80, ' '));
    EXPECT_EQ(AttrAt(2, 3), 0x1A);
  }
}

TEST_F(PostListTest, HeaderRows) {
  OpenCategory(Numbered(12), 1000);
  DrawListPage();
  EXPECT_EQ(TextAt(1, 1, 15), " 1997-01-1000  ");
  EXPECT_TRUE(AttrRun(1, 1, 15, 0x7B));
  EXPECT_EQ(TextAt(16, 1, 27), " News                      ");
  EXPECT_TRUE(AttrRun(16, 1, 27, 0x4E));
  EXPECT_EQ(TextAt(44, 1, 22), " Der neueste Traatsch ");
  EXPECT_TRUE(AttrRun(44, 1, 22, 0x5E));
  EXPECT_EQ(TextAt(66, 1, 15), std::string(11, ' ') + " 12 ");
  EXPECT_EQ(RowText(2), " Num Art   Thema / Inhalt                             Pseudo         Textblocks ");
  EXPECT_TRUE(AttrRun(1, 2, 80, 0x76));
  EXPECT_EQ(CharAt(1, 24), ' ');
  EXPECT_EQ(TextAt(2, 24, 78), Utf8FromCp437(std::string(78, '\xC4')));
  EXPECT_TRUE(AttrRun(2, 24, 78, 0x1F));
  // Twelve posts end on row 15, so row 20 shows the colour of the empty page.
  EXPECT_EQ(AttrAt(40, 20), 0x1B);

  OpenAllCategories(Numbered(12));
  DrawListPage();
  EXPECT_EQ(TextAt(1, 1, 65), " 1997-01" + std::string(9, ' ') + " *** Such-Ergebnis aus  a l l e n  Rubriken *** ");
  EXPECT_EQ(RowText(2), " Rubi Num Art Thema / Inhalt                          Pseudo         Textblocks ");
  EXPECT_TRUE(AttrRun(2, 24, 78, 0x3F));
  EXPECT_EQ(AttrAt(40, 20), 0x3B);
  EXPECT_EQ(AttrAt(1, 4), 0x3F);  // the row cursor

  // Bits 4 and 5 of the BIOS equipment word, both set, report a monochrome display. The header
  // rows then use 0Fh and 70h in place of the colours.
  g_machine.equipment_word |= 0x30;
  OpenCategory(Numbered(12), 1000);
  DrawListPage();
  EXPECT_TRUE(AttrRun(1, 1, 80, 0x0F));
  EXPECT_TRUE(AttrRun(1, 2, 80, 0x70));
  EXPECT_TRUE(AttrRun(1, 3, 80, 0x0F));
  EXPECT_TRUE(AttrRun(1, 24, 80, 0x0F));
}

// The edition, the number of loaded issues and the place of the current one decide the columns and
// arrows of the key line; the issue name and the every-post mode decide its right end.
struct FooterCase {
  const char* name;
  const Edition* edition;
  int loaded, index;
  const char* issue;
  bool every_post;  // all categories without criteria
  std::string row;
};

// With several issues < and > join the line and the other items move. The first issue has no < and
// the last no >. The one-issue reader keeps the narrow layout even when three issues are counted
// as loaded.
TEST_F(PostListTest, KeyLineItems) {
  const std::string one = " F1=Hilfe ";
  const std::vector<FooterCase> cases = {
      {"one issue", &kMultiEdition, 1, 1, "1997-01", false,
       Row({{2, one}, {15, " S uchen "}, {26, "► D rucken "}, {38, " E xport "}, {48, " L esen ◄"},
            {59, " R ubi's "}, {72, " ??? "}})},
      {"another issue: no question marks", &kMultiEdition, 1, 1, "1997-02", false,
       Row({{2, one}, {15, " S uchen "}, {26, "► D rucken "}, {38, " E xport "}, {48, " L esen ◄"},
            {59, " R ubi's "}})},
      {"every post of the issue", &kMultiEdition, 1, 1, "1997-01", true,
       Row({{2, one}, {15, " S uchen "}, {26, "► D rucken "}, {38, " E xport "}, {48, " L esen ◄"},
            {59, " R ubi's "}, {70, " ??? "}, {76, "   1"}})},
      {"first of three issues", &kMultiEdition, 3, 1, "1997-01", false,
       Row({{2, one}, {13, " S uchen "}, {23, "►   > "}, {30, " D rucken "}, {41, " E xport "}, {51, " L esen ◄"},
            {61, " R ubi's "}, {71, " ??? "}})},
      {"second of three", &kMultiEdition, 3, 2, "1997-02", false,
       Row({{2, one}, {13, " S uchen "}, {23, "► < > "}, {30, " D rucken "}, {41, " E xport "}, {51, " L esen ◄"},
            {61, " R ubi's "}})},
      {"last of three", &kMultiEdition, 3, 3, "1997-03", false,
       Row({{2, one}, {13, " S uchen "}, {23, "► <   "}, {30, " D rucken "}, {41, " E xport "}, {51, " L esen ◄"},
            {61, " R ubi's "}})},
      {"the one-issue reader keeps the one-issue columns", &kSingleEdition, 3, 2, "1997-01", true,
       Row({{2, one}, {15, " S uchen "}, {26, "► D rucken "}, {38, " E xport "}, {48, " L esen ◄"},
            {59, " R ubi's "}, {70, " ??? "}, {75, "    1"}})},
  };
  for (const FooterCase& c : cases) {
    SCOPED_TRACE(c.name);
    UseEdition(*c.edition);
    g_issue.loaded_issue_count = c.loaded;
    g_issue.current_issue_index = c.index;
    if (c.every_post)
      OpenAllCategories(Numbered(3));
    else
      OpenCategory(Numbered(3));
    // The question marks follow this name and not the entry in the issue list: with 1997-02 they
    // are missing although the index still points at 1997-01. It is set before List draws the
    // line.
    g_issue.current_issue_name = c.issue;
    List("");
    EXPECT_EQ(RowBytes(25), c.row);
  }
  // Colours of the one-issue line.
  UseEdition(kMultiEdition);
  g_issue.loaded_issue_count = 1;
  OpenCategory(Numbered(3));
  List("");
  EXPECT_TRUE(AttrRun(2, 25, 10, 0x5B));
  EXPECT_TRUE(AttrRun(15, 25, 3, 0x7F));
  EXPECT_TRUE(AttrRun(18, 25, 6, 0x76));
  EXPECT_EQ(AttrAt(26, 25), 0x1F);
  EXPECT_EQ(AttrAt(56, 25), 0x1F);
  EXPECT_TRUE(AttrRun(72, 25, 5, 0x5B));

  g_machine.equipment_word |= 0x30;
  List("");
  // Row fills up with blanks, so a trailing blank in a piece makes no difference to this
  // comparison. Only the attribute checks say anything about the width of an item.
  EXPECT_EQ(RowBytes(25), Row({{2, one}, {15, " S uchen"}, {26, "► D rucken "}, {38, " E xport "},
                               {48, " L esen ◄"}, {59, " R ubi's "}, {72, " ???"}}));
  EXPECT_TRUE(AttrRun(2, 25, 10, 0x07));
  EXPECT_TRUE(AttrRun(15, 25, 3, 0x0F));
  EXPECT_TRUE(AttrRun(18, 25, 5, 0x07));
  EXPECT_EQ(AttrAt(26, 25), 0x0F);
  EXPECT_TRUE(AttrRun(72, 25, 2, 0x0F));
  EXPECT_TRUE(AttrRun(74, 25, 2, 0x07));
}

TEST_F(PostListTest, EveryPostListedNamesTheCurrentPostsCategory) {
  // Three posts under three main categories, so each Down has to change both names on row 3.
  OpenAllCategories({MakePost('I', 1000, 1, "A", "T"), MakePost('F', 1210, 2, "B", "T"),
                     MakePost('I', 2203, 3, "C", "T")});
  List("");
  EXPECT_EQ(TextAt(15, 3, 27), " News                      ");
  EXPECT_TRUE(AttrRun(15, 3, 27, 0x4E));
  EXPECT_EQ(TextAt(44, 3, 22), " Der neueste Traatsch ");
  EXPECT_TRUE(AttrRun(44, 3, 37, 0x5E));
  EXPECT_EQ(TextAt(76, 25, 4), "   1");
  EXPECT_TRUE(AttrRun(76, 25, 4, 0x3B));

  List(kDown);
  EXPECT_EQ(TextAt(15, 3, 19), " Hardware-Kurztests");
  EXPECT_EQ(TextAt(44, 3, 31), " Motherboards, Chips, Bauteile ");
  EXPECT_EQ(TextAt(76, 25, 4), "   2");
  // A shorter name leaves nothing of the longer one.
  List(kDown + kDown);
  EXPECT_EQ(TextAt(15, 3, 26), " Software-Spezialistenecke");
  // The name before was 31 columns wide and this one is 11, so the remaining cells must have been
  // blanked, not left as they were.
  EXPECT_EQ(TextAt(44, 3, 36), " Windos 95 " + std::string(25, ' '));
  EXPECT_EQ(TextAt(76, 25, 4), "   3");

  UseEdition(kSingleEdition);
  List(kDown);
  // The one-issue reader writes the position five columns wide from column 75, one column further
  // left than the other edition.
  EXPECT_EQ(TextAt(75, 25, 5), "    2");
  // With a search word the position is not shown.
  UseEdition(kMultiEdition);
  // Only the word is set and the selection is not built again, so the same three posts stay listed
  // and just the display of the position changes.
  g_criteria.word = "Modem";
  List(kDown);
  EXPECT_EQ(TextAt(44, 3, 31), " Motherboards, Chips, Bauteile ");
  EXPECT_EQ(TextAt(76, 25, 4), "    ");

  g_machine.equipment_word |= 0x30;
  g_criteria.word.clear();
  List("");
  EXPECT_TRUE(AttrRun(15, 3, 27, 0x0F));
  EXPECT_TRUE(AttrRun(44, 3, 22, 0x0F));
  EXPECT_TRUE(AttrRun(76, 25, 4, 0x0F));
}

}  // namespace

namespace {

TEST_F(PostListTest, WholeScreens) {
  std::vector<PostHeader> posts = Numbered(30);
  // The answer has table index 3. Twenty-two Down scroll three times past row 23, which makes 004
  // the first row of the picture, so the answer line is on the screen.
  posts[3] = MakeAnswer(1000, 4, "Bärbel"_cp, 97, 1, 1000, 3);
  posts[7].block_count = 12;
  OpenCategory(posts);
  List(Times(kDown, 22));
  ExpectScreen("post_list_category");

  std::vector<PostHeader> mixed = posts;
  mixed[5].category = 3510;
  mixed[6] = MakePost('F', 9070, 7, "Kopierer", "Schon wieder?");
  OpenAllCategories(mixed);
  // Six Down end on index 6, the question in category 9070, so the picture shows the names of a
  // category other than that of most posts.
  List(Times(kDown, 6));
  ExpectScreen("post_list_all_categories");
}

// The list as it looks: every row's text, and the colours of rows 1 to 24
// (row 25 is cleared in the key line's colour before an action).
std::string ListLooks() {
  // Holds text and colours together, so one string comparison covers both. It is used only for
  // comparing two states of the list, before and after an action.
  std::string s;
  for (int y = 1; y <= 25; ++y) {
    s += RowText(y) + "\n";
    for (int x = 1; x <= 80 && y < 25; ++x) s += static_cast<char>(AttrAt(x, y));
  }
  return s;
}

// E exports and D prints the post under the cursor; afterwards the list
// and its key line are as before, in both editions.
TEST_F(PostListTest, ExportAndPrintTheCurrentPost) {
  // Both editions go through the same steps. The reference picture is taken anew for each, since
  // their key lines differ.
  for (const Edition* e : {&kMultiEdition, &kSingleEdition}) {
    SCOPED_TRACE(e->program_name);
    UseEdition(*e);
    InstallHeadlessPrinter();
    OpenCategory(Numbered(5));
    List(Times(kDown, 2));
    const std::string list_screen = ListLooks();

    List(Times(kDown, 2) + "E");
    // The script ends after E, so the run stops in the export dialog, which must already name the
    // post under the cursor, index 2, number 003.
    EXPECT_EQ(TextAt(16, 9, 24), "1997-01-1000-003   Info ");
    List(Times(kDown, 2) + "EJ ");
    EXPECT_TRUE(dir()->Exists("01971000.003"));
    EXPECT_EQ(ListLooks(), list_screen);

    // The multi-issue edition reads one more key after D before it prints, so only its script
    // carries the N.
    List(Times(kDown, 2) + "D" + (e->multi_issue ? "N" : ""));
    // Both headings are 22 characters long; the multi-issue edition starts with a blank and the
    // other ends with two.
    EXPECT_EQ(g_headless_printer.bytes.substr(0, 22),
              e->multi_issue ? " ZEK 1997-01-1000-003 " : "ZEK 1997-01-1000-003  ");
    EXPECT_EQ(ListLooks(), list_screen);
  }
}

}  // namespace
