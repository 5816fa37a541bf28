/*
 * Runs the two issue-choice screens, SelectIssues for the multi-issue edition and ChooseIssue for
 * the single one, over files in the current directory and reads the result back from the emulated
 * screen. A test adds .DBF/.DBT pairs, queues keys and calls RunScreen. When the keys run out the
 * run stops as kWaitingForKey and the grid can be inspected; a finished choice comes back as
 * kReturned with its result in g_issue. Rules shared by both editions are tested in one loop that
 * switches with UseEdition.
 */
#include "issue/select.h"

#include <cstring>
#include <filesystem>

#include "issue/issue_state.h"
#include "issue/store.h"
#include "screen/toolkit.h"
#include "support/screen_test.h"

namespace {

class SelectTest : public ScreenTest {
 protected:
  // These tests do not call SetUpMemory, so the number of spare slots, which limits the multiple
  // choice, is set by hand. 16 is what a fully obtained store offers.
  void SetUp() override {
    ScreenTest::SetUp();
    g_issue_exit_path = nullptr;
    g_store.spare_slot_count = 16;
  }
  // An issue pair as discovery sees it: only the names matter here.
  void AddIssue(const std::string& name) {
    dir()->Write(name + ".DBF", "x");
    dir()->Write(name + ".DBT", "x");
  }
  // The zero padding makes name order equal number order, so candidate i on the grid is issue i.
  // Numbers may pass 12: "2000-24" is no real month but still sorts by its key.
  void AddIssues(int n) {
    for (int i = 1; i <= n; ++i) AddIssue("2000-" + std::string(i < 10 ? "0" : "") + std::to_string(i));
  }
};

// Six columns on the screen but more bytes in UTF-8, so it is compared with six columns of TextAt
// and not by its byte length.
const char kMarker[] = " <──┘ ";

// Where the marker stands: the candidate index (1-based) or 0.
int MarkerIndex() {
  // The grid is filled downwards, eight rows to a column and 20 screen columns apart. Candidate 12
  // has (12 - 1) / 8 = 1 and 11 % 8 = 3, so its marker is looked for at column 43, row 16.
  for (int i = 1; i <= 24; ++i)
    if (TextAt(23 + 20 * ((i - 1) / 8), 13 + (i - 1) % 8, 6) == kMarker) return i;
  return 0;
}

// Columns a UTF-8 text takes on the screen.
int Width(const std::string& s) {
  int n = 0;
  // Continuation bytes have the form 10xxxxxx and are not counted. "löschen" is 8 bytes long but
  // gives 7, the number of columns TextAt has to read.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// Empties whatever directory is current, so it may be called only while the fixture's scratch
// directory is the current one. Tests with several cases need it, or the issues of one case would
// be counted in the next.
void ClearDirectory() {
  for (auto& entry : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(entry);
}

// Names stand in a field of seven columns, eight to the left of the marker's place. Shorter names
// are right-aligned in it, and an empty place reads as seven blanks.
std::string GridName(int i) { return TextAt(15 + 20 * ((i - 1) / 8), 13 + (i - 1) % 8, 7); }

TEST_F(SelectTest, GridIsSortedByIssueKeyWithOtherNamesFirst) {
  // Added out of order on purpose, so that a sorted grid cannot come from the order of creation.
  // TEST has key 0 and therefore comes before every dated issue.
  for (const char* name : {"1997-03", "1997-01", "1998-01", "1997-02", "TEST"}) AddIssue(name);
  for (const Edition* e : {&kMultiEdition, &kSingleEdition}) {
    UseEdition(*e);
    InstallHeadless();
    RunOutcome out = RunScreen(e->multi_issue ? SelectIssues : ChooseIssue);
    ASSERT_EQ(out.kind, RunOutcome::kWaitingForKey);
    EXPECT_EQ(GridName(1), "   TEST");
    EXPECT_EQ(GridName(2), "1997-01");
    EXPECT_EQ(GridName(3), "1997-02");
    EXPECT_EQ(GridName(4), "1997-03");
    EXPECT_EQ(GridName(5), "1998-01");
    EXPECT_EQ(MarkerIndex(), 1);
    // The editions use the two colours the other way round at the cursor: the multiple choice
    // keeps 127 on a name for "chosen" and shows the cursor by the marker, the single choice
    // lights up the name itself.
    EXPECT_EQ(AttrAt(15, 13), e->multi_issue ? 112 : 127);
    EXPECT_EQ(AttrAt(23, 13), e->multi_issue ? 127 : 112);  // the marker
  }
  // Read after the loop, so these are the texts of the single edition, the last one run.
  EXPECT_EQ(TextAt(31, 11, 21), " Vorhandene Ausgaben ");
  EXPECT_EQ(TextAt(24, 22, 35), " Auswahl mit Cursor-Tasten + Enter ");
}

// The key is year * 100 + month, and a part that is not a number counts as 0. "1997" has no month
// and gives 199700, ahead of 1997-01; "abcd-07" keeps only its 7.
TEST_F(SelectTest, IssueKeys) {
  EXPECT_EQ(IssueKey("1997-01"), 199701u);
  EXPECT_EQ(IssueKey("2001-12"), 200112u);
  EXPECT_EQ(IssueKey("TEST"), 0u);
  EXPECT_EQ(IssueKey("1997"), 199700u);
  EXPECT_EQ(IssueKey("abcd-07"), 7u);
  EXPECT_EQ(IssueKey(""), 0u);
}

// The cursor keys on the grid: a start position reached with Down, one key,
// the position the marker ends at.
TEST_F(SelectTest, CursorMovesOnTheGrid) {
  // Right adds 8. If that passes the last candidate, the cursor goes to the last one, but only
  // when it lies in a column further right. From 12 of 18, 20 is too far and 18 is in column 3, so
  // it is taken; from 9 of 10, the last is in the same column and the cursor stays.
  struct Case {
    int candidates, start;
    std::string key;
    int expected;
  } cases[] = {
      {10, 5, ExtKey(77), 10},  // Right: no candidate 13, the last lies in column 2
      {10, 1, ExtKey(77), 9},
      {10, 9, ExtKey(77), 9},   // Right on the last does nothing
      {10, 2, "M", 10},         // letters share the code space with scan codes
      {10, 2, "m", 2},          // ... but are not upper-cased
      {10, 9, ExtKey(75), 1},
      {10, 9, "K", 1},
      {10, 3, ExtKey(75), 3},   // Left in the first column does nothing
      {10, 10, ExtKey(80), 1},  // Down wraps
      {10, 4, "P", 5},
      {16, 1, ExtKey(72), 16},  // Up wraps to the last
      {16, 3, "H", 2},
      {24, 17, ExtKey(77), 17},  // Right from the third column does nothing
      {24, 9, ExtKey(77), 17},
      {24, 24, ExtKey(77), 24},
      {17, 9, ExtKey(77), 17},
      {18, 12, ExtKey(77), 18},  // the last in column 3 lies to the right
      {24, 5, std::string(1, '\x1B'), 5},
  };
  for (const Case& c : cases) {
    ClearDirectory();
    AddIssues(c.candidates);
    for (const Edition* e : {&kMultiEdition, &kSingleEdition}) {
      if (c.key == "\x1B" && e->multi_issue) continue;  // ESC leaves the multiple choice
      UseEdition(*e);
      InstallHeadless();
      // The marker begins on candidate 1, so start - 1 presses of Down bring it to the start
      // position.
      for (int i = 1; i < c.start; ++i) PushKeys(ExtKey(80));
      PushKeys(c.key);
      ASSERT_EQ(RunScreen(e->multi_issue ? SelectIssues : ChooseIssue).kind, RunOutcome::kWaitingForKey);
      EXPECT_EQ(MarkerIndex(), c.expected)
          << e->program_name << ": " << c.candidates << " candidates, from " << c.start;
    }
  }
}

TEST_F(SelectTest, MarkerOfTheSixteenthCandidate) {
  AddIssues(16);
  PushKeys(ExtKey(72));
  ASSERT_EQ(RunScreen(SelectIssues).kind, RunOutcome::kWaitingForKey);
  // Up from the first candidate wraps to the 16th, the bottom of the second column: 23 + 20 = 43
  // and 13 + 7 = 20. The old place must be blanked, or two markers would be seen.
  EXPECT_EQ(TextAt(43, 20, 6), kMarker);
  EXPECT_EQ(TextAt(23, 13, 6), "      ");
}

TEST_F(SelectTest, TwentyFourCandidatesFillThreeColumns) {
  AddIssues(24);
  ASSERT_EQ(RunScreen(SelectIssues).kind, RunOutcome::kWaitingForKey);
  EXPECT_EQ(TextAt(15, 13, 7), "2000-01");
  EXPECT_EQ(TextAt(15, 20, 7), "2000-08");
  EXPECT_EQ(TextAt(35, 13, 7), "2000-09");
  EXPECT_EQ(TextAt(55, 13, 7), "2000-17");
  EXPECT_EQ(TextAt(55, 20, 7), "2000-24");
}

// 24 places is the limit, so 25 is the smallest number refused. Each edition runs twice: without a
// key, to read the message while the box waits, and with one, to see the program end with code 0
// after calling the exit path once.
TEST_F(SelectTest, TooManyOrNoIssuesEndTheProgram) {
  struct Case {
    int candidates;
    std::string message;
  } cases[] = {
      {25, "Alles über 24 Ausgaben bitte archivieren/löschen"},
      {0, "Keine  *.DBF  im aktuellen Verzeichnis gefunden!"},
  };
  // Static because the lambda given to g_issue_exit_path captures nothing and could not reach an
  // ordinary local variable.
  static int exits;
  for (const Case& c : cases) {
    ClearDirectory();
    AddIssues(c.candidates);
    if (c.candidates == 0) dir()->Write("1997-01.DBT", "x");  // a memo file alone is no issue
    for (const Edition* e : {&kMultiEdition, &kSingleEdition}) {
      UseEdition(*e);
      InstallHeadless();
      ASSERT_EQ(RunScreen(e->multi_issue ? SelectIssues : ChooseIssue).kind, RunOutcome::kWaitingForKey);
      EXPECT_EQ(TextAt(17, 16, Width(c.message)), c.message);
      EXPECT_EQ(SirenCount(), 1);
      exits = 0;
      g_issue_exit_path = [] { ++exits; };
      InstallHeadless();
      PushKeys("x");
      RunOutcome out = RunScreen(e->multi_issue ? SelectIssues : ChooseIssue);
      EXPECT_EQ(out.kind, RunOutcome::kEnded);
      EXPECT_EQ(out.exit_code, 0);
      EXPECT_FALSE(out.runtime_error);
      EXPECT_EQ(exits, 1);
      g_issue_exit_path = nullptr;
    }
  }
}

// A .DBF without its .DBT is reported and then skipped; the program goes on with the remaining
// issues. The first run stops at the box, the second takes it away with a key and reaches the
// grid, where 1997-03 has moved up to second place.
TEST_F(SelectTest, MissingMemoFileShowsTheBoxAndLeavesTheIssueOut) {
  AddIssue("1997-01");
  dir()->Write("1997-02.DBF", "x");
  dir()->Write("1997-03.dbf", "x");
  dir()->Write("1997-03.dbt", "x");  // names are matched without regard to case
  struct Case {
    const Edition* edition;
    std::string message;
  } cases[] = {
      {&kMultiEdition, "  Zur  1997-02.DBF  fehlt die  1997-02.DBT !"},
      {&kSingleEdition, "Zur  1997-02.DBF fehlt die 1997-02.DBT !"},
  };
  for (const Case& c : cases) {
    UseEdition(*c.edition);
    InstallHeadless();
    ASSERT_EQ(RunScreen(c.edition->multi_issue ? SelectIssues : ChooseIssue).kind, RunOutcome::kWaitingForKey);
    EXPECT_EQ(TextAt(17, 16, Width(c.message)), c.message);
    InstallHeadless();
    PushKeys("x");
    ASSERT_EQ(RunScreen(c.edition->multi_issue ? SelectIssues : ChooseIssue).kind, RunOutcome::kWaitingForKey);
    EXPECT_EQ(GridName(1), "1997-01");
    EXPECT_EQ(GridName(2), "1997-03");
    EXPECT_EQ(GridName(3), "       ");
    EXPECT_EQ(SirenCount(), 1);
  }
  // CheckMemoFile is called directly here, outside RunScreen, so the key that closes its error box
  // has to be queued beforehand.
  PushKeys("x");
  EXPECT_FALSE(CheckMemoFile("1997-02"));
  EXPECT_TRUE(CheckMemoFile("1997-03"));
}

// The first number is the smaller of spare slots and candidates, the one in brackets is the spare
// slots alone: 16 slots and 5 issues give "5" and "(16)". The singular has a second blank before
// "Ausgabe", which keeps the line as wide as the plural.
TEST_F(SelectTest, MaximumTexts) {
  struct Case {
    int spare, candidates;
    std::string text;
  } cases[] = {
      {3, 5, " Sie können maximal  3 Ausgaben aus/ab-wählen  (3) "},
      {16, 5, " Sie können maximal  5 Ausgaben aus/ab-wählen  (16) "},
      {1, 5, " Sie können maximal  1  Ausgabe aus/ab-wählen  (1) "},
      {0, 2, " Sie können maximal  0 Ausgaben aus/ab-wählen  (0) "},
  };
  for (const Case& c : cases) {
    ClearDirectory();
    AddIssues(c.candidates);
    InstallHeadless();
    g_store.spare_slot_count = c.spare;
    ASSERT_EQ(RunScreen(SelectIssues).kind, RunOutcome::kWaitingForKey);
    EXPECT_EQ(TextAt(15, 11, Width(c.text)), c.text);
    EXPECT_EQ(AttrAt(15, 11), 127);
    EXPECT_EQ(TextAt(12, 21, 58), "  Aus/Ab-Wahl mit Cursor-Tasten + Enter;    Fertig = ESC  ");
    EXPECT_EQ(AttrAt(12, 21), 31);
    // The count of chosen issues, right-aligned in two columns; nothing is chosen yet.
    EXPECT_EQ(TextAt(12, 12, 2), " 0");
  }
}

TEST_F(SelectTest, ChoosingUpToTheMaximum) {
  AddIssues(5);
  g_store.spare_slot_count = 3;
  // Enter on 1, 2, 3, then on 4 (refused, the cursor goes on to 5), back up
  // to 1 and Enter again: 1 is given up.
  const std::string keys = "\r\r\r\r" + ExtKey(72) + ExtKey(72) + ExtKey(72) + ExtKey(72) + "\r";
  PushKeys(keys);
  ASSERT_EQ(RunScreen(SelectIssues).kind, RunOutcome::kWaitingForKey);
  EXPECT_EQ(RefusalCount(), 1);
  // Three were accepted and one given back, which leaves 2. Enter moves the cursor on after giving
  // up a choice as well, hence the marker on 2.
  EXPECT_EQ(TextAt(12, 12, 2), " 2");
  EXPECT_EQ(MarkerIndex(), 2);
  // Chosen names stand in white, the others in black.
  const uint8_t expected[] = {112, 127, 127, 112, 112};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_TRUE(AttrRun(15, 12 + i, 7, expected[i - 1])) << "candidate " << i;
    EXPECT_EQ(GridName(i), "2000-0" + std::to_string(i));
  }

  InstallHeadless();
  // Kept to show that leaving with ESC restores the whole screen, characters and attributes.
  VideoMemory before = g_vmem;
  PushKeys(keys + "\x1B");
  ASSERT_EQ(RunScreen(SelectIssues).kind, RunOutcome::kReturned);
  EXPECT_EQ(g_issue.loaded_issue_count, 2);
  EXPECT_EQ(g_issue.issue_list[1], "2000-02");
  EXPECT_EQ(g_issue.issue_list[2], "2000-03");
  // The list counts from 1, and the places behind the last chosen issue must be empty.
  for (int k = 3; k <= kIssueListPlaces; ++k) EXPECT_EQ(g_issue.issue_list[k], "") << k;
  EXPECT_EQ(0, std::memcmp(before.cells, g_vmem.cells, sizeof before.cells));
}

// Enter on the third and last candidate moves the cursor round to the first, so the second Enter
// picks 1997-01. The list is built from the grid and not in the order of choosing.
TEST_F(SelectTest, ChosenListFollowsTheGridOrder) {
  for (const char* name : {"1997-03", "1997-01", "1997-02"}) AddIssue(name);
  PushKeys(ExtKey(80) + ExtKey(80) + "\r\r\x1B");  // 1997-03, then 1997-01
  ASSERT_EQ(RunScreen(SelectIssues).kind, RunOutcome::kReturned);
  EXPECT_EQ(g_issue.loaded_issue_count, 2);
  EXPECT_EQ(g_issue.issue_list[1], "1997-01");
  EXPECT_EQ(g_issue.issue_list[2], "1997-03");
}

TEST_F(SelectTest, EscapeAtOnceAndAnEarlierChoiceForgotten) {
  AddIssues(3);
  // Left over from a supposed earlier choice. The screen has to clear both the count and the names
  // even if it is left at once.
  g_issue.loaded_issue_count = 2;
  g_issue.issue_list[1] = "1997-01";
  PushKeys("\x1B");
  ASSERT_EQ(RunScreen(SelectIssues).kind, RunOutcome::kReturned);
  EXPECT_EQ(g_issue.loaded_issue_count, 0);
  EXPECT_EQ(g_issue.issue_list[1], "");

  // Without extended memory every Enter is refused.
  g_store.spare_slot_count = 0;
  PushKeys("\r\r\x1B");
  ASSERT_EQ(RunScreen(SelectIssues).kind, RunOutcome::kReturned);
  EXPECT_EQ(g_issue.loaded_issue_count, 0);
  EXPECT_EQ(RefusalCount(), 2);
}

TEST_F(SelectTest, ShortNameKeepsItsPlaceWhenChosen) {
  AddIssue("TEST");
  PushKeys("\r");
  ASSERT_EQ(RunScreen(SelectIssues).kind, RunOutcome::kWaitingForKey);
  // The highlight is one column wider than the name field on both sides, 14 to 22. The short name
  // must stay right-aligned when it is redrawn as chosen.
  EXPECT_EQ(TextAt(14, 13, 9), "    TEST ");
  EXPECT_TRUE(AttrRun(14, 13, 9, 127));
}

// ESC is ignored in the single choice: in the first case Enter still takes candidate 1, and in the
// third it takes the last one, which Up had reached by wrapping. Both the name and the
// ordered_insertion flag are checked after each choice.
TEST_F(SelectTest, SingleChoiceNeedsEnterAndSetsTheOrderedInsertion) {
  UseEdition(kSingleEdition);
  for (const char* name : {"1997-01", "1997-02", "1997-03"}) AddIssue(name);
  struct Case {
    std::string keys;
    std::string name;
    bool ordered;
  } cases[] = {
      {"\x1B\r", "1997-01", false},
      {ExtKey(80) + "\r", "1997-02", false},
      {ExtKey(72) + "\x1B" + "\r", "1997-03", true},
  };
  for (const Case& c : cases) {
    InstallHeadless();
    VideoMemory before = g_vmem;
    PushKeys(c.keys);
    ASSERT_EQ(RunScreen(ChooseIssue).kind, RunOutcome::kReturned);
    EXPECT_EQ(g_issue.current_issue_name, c.name);
    EXPECT_EQ(g_issue.ordered_insertion, c.ordered);
    EXPECT_EQ(0, std::memcmp(before.cells, g_vmem.cells, sizeof before.cells));
  }
}

}  // namespace
