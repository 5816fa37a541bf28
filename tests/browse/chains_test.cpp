// The chain walks on the sample archive's three issues: every refusal and
// message with its text, the posts each walk shows in order, the guard
// against references in a circle, and the starting issue and list as they
// were once a walk ends.
#include "browse/chains.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browse/post_list.h"
#include "issue/analysis.h"
#include "issue/issue_state.h"
#include "issue/prepare_text.h"
#include "issue/store.h"
#include "issue/switch_issue.h"
#include "platform/memory/xms.h"
#include "search/criteria.h"
#include "search/selection.h"
#include "support/screen_test.h"
#include "tools/lib/samples.h"

namespace {

class ChainsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    XmsReset();
    for (const auto& [name, files] : BuildSampleArchive())
      ASSERT_TRUE(WriteIssue(name, files, dir()->path()));
    ASSERT_EQ(RunScreen(SetUpMemory).kind, RunOutcome::kReturned);
    ASSERT_TRUE(g_store.store_ready);
  }
  void TearDown() override {
    XmsReset();
    ScreenTest::TearDown();
  }

  // The issues chosen, analysed into their slots.
  void Load(const std::vector<std::string>& names) {
    for (std::size_t k = 0; k < names.size(); ++k) g_issue.issue_list[k + 1] = names[k];
    g_issue.loaded_issue_count = static_cast<int>(names.size());
    PushKeys("x");  // the memory report
    ASSERT_EQ(RunScreen([] { AnalyseIssues(); }).kind, RunOutcome::kReturned);
  }

  // The list of the post's category in loaded issue k, opened as the table
  // of contents opens it, with the cursor on the post.
  void Start(int k, uint16_t category, uint16_t number) {
    g_chain.chain_mode = false;
    g_issue.current_issue_index = k;
    SwitchIssue(k);
    g_criteria = SearchCriteria{};
    g_criteria.no_criteria = true;
    g_selection.selected_category = category;
    SetAllMarks(0);
    g_selection.shown_level = 2;
    BuildSelection();
    uint16_t post = 0;
    while (post < g_issue.post_count &&
           !(Post(post).category == category && Post(post).post_number == number))
      ++post;
    ASSERT_LT(post, g_issue.post_count) << category << "-" << number;
    g_selection.top_post = g_selection.first_selected;
    DrawListPage();
    g_list.current_post = post;
    g_text.current_post_header = Post(post);
  }

  // What a walk shows, step by step: the first line of the chain info box
  // of each post it opens, and each error box's message. Every wait is
  // answered (a key for a box, ESC for the viewer) until the walk returns.
  std::vector<std::string> Walk(void (*walk)(), int k, uint16_t category, uint16_t number) {
    std::vector<std::string> seen;
    std::string keys;
    for (int step = 0; step < 60; ++step) {
      Start(k, category, number);
      PushKeys(keys);
      const RunOutcome r = RunScreen(walk);
      if (r.kind == RunOutcome::kReturned) return seen;
      EXPECT_EQ(r.kind, RunOutcome::kWaitingForKey);
      if (TextAt(19, 18, 8) == " Fehler ") {
        std::string message = TextAt(17, 16, 52);
        while (!message.empty() && message.back() == ' ') message.pop_back();
        seen.push_back(message);
        keys += "x";
      } else if (CharAt(26, 18) == 218 && CharAt(54, 18) == 191) {
        std::string line = TextAt(28, 19, 25);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        seen.push_back(line);
        keys += "x";
      } else {
        keys += "\x1b";  // the viewer
      }
    }
    ADD_FAILURE() << "the walk does not end";
    return seen;
  }

  // After a walk: the starting issue in use with its own table, the list
  // drawn with the starting post on row 4 and the cursor on it.
  void ExpectBackAtTheStart(int k, uint16_t number) {
    EXPECT_FALSE(g_chain.chain_mode);
    EXPECT_EQ(g_issue.current_issue_index, k);
    EXPECT_EQ(g_issue.current_issue_name, g_issue.issue_list[static_cast<std::size_t>(k)]);
    EXPECT_EQ(g_issue.post_count, g_issue.issue_post_count[static_cast<std::size_t>(k)]);
    EXPECT_EQ(Post(g_list.current_post).post_number, number);
    EXPECT_EQ(TextAt(1, 4, 4), "►" + ZeroPadded(number));
    EXPECT_EQ(TextAt(2, 1, 7), g_issue.current_issue_name);
  }
  static std::string ZeroPadded(uint16_t n) {
    std::string s = std::to_string(n);
    return std::string(3 - s.size(), '0') + s;
  }
};

void Back() { BackWalk(); }
void Forward() { ForwardWalk(); }

const std::vector<std::string> kAllThree = {"1997-01", "1997-02", "1997-03"};

TEST_F(ChainsTest, WalksOverTheLoadedIssues) {
  Load(kAllThree);
  const struct {
    const char* what;
    void (*walk)();
    int issue;
    uint16_t category, number;
    std::vector<std::string> shown;
  } cases[] = {
      {"< back through two issues to a question",
       Back,
       3,
       1000,
       15,
       {"Antwort  1997-02-1000-012", "Frage    1997-01-1000-008"}},
      {"> one answer in each later issue",
       Forward,
       1,
       1000,
       14,
       {"Antwort  1997-02-1000-011", "Antwort  1997-03-1000-016",
        "   Kein (weiterer) Folge-Beitrag vorhanden!"}},
      {"> on a post nobody answered", Forward, 1, 1000, 13, {"   Kein (weiterer) Folge-Beitrag vorhanden!"}},
      {"> on an editorial question of the last issue",
       Forward,
       3,
       9000,
       4,
       {"Antwort  1997-03-9000-006", "   Kein (weiterer) Folge-Beitrag vorhanden!"}},
      {"< on an editorial answer of the first issue", Back, 1, 9000, 9, {"Frage    1997-01-9000-001"}},
      {"< where the answered post is not there",
       Back,
       2,
       1000,
       15,
       {"    Es wurde kein Bezugs-Beitrag gefunden!"}},
      {"< that ends silently one step later", Back, 3, 1000, 17, {"Antwort  1997-02-1000-015"}},
      {"< that reaches an issue not loaded",
       Back,
       2,
       2120,
       4,
       {"Antwort  1997-01-2120-001", "Die Bezugsausgabe 1996-12 ist nicht eingelesen!"}},
      // 020 answers 021, which answers 020: the walk stops at its start.
      {"< round a circle of references", Back, 3, 1000, 20, {"Antwort  1997-03-1000-021"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Walk(c.walk, c.issue, c.category, c.number), c.shown);
    ExpectBackAtTheStart(c.issue, c.number);
  }
}

// Refused before the walk: one message, and the list as it was.
TEST_F(ChainsTest, RefusalsLeaveTheListAlone) {
  Load(kAllThree);
  const struct {
    const char* what;
    void (*walk)();
    int issue;
    uint16_t category, number;
    const char* message;
  } cases[] = {
      {"< in the first issue", Back, 1, 1000, 4, "1997-01 ist doch die *erste* gelesene Ausgabe!"},
      {"> in the last issue", Forward, 3, 1000, 1, "1997-03 ist doch die *letzte* gelesene Ausgabe!"},
      {"< on a question", Back, 2, 1000, 3, "Bei Info und Frage gibt's keinen Vorlauf-Bezug!"},
      {"< on an info", Back, 2, 1000, 2, "Bei Info und Frage gibt's keinen Vorlauf-Bezug!"},
      {"< with blank reference fields", Back, 2, 1000, 14, "Die Bezugsausgabe 2000-00 ist nicht eingelesen!"},
      {"< to an issue of 89: 2089", Back, 3, 1000, 18, "Die Bezugsausgabe 2089-07 ist nicht eingelesen!"},
      {"< to an issue of 90: 1990", Back, 3, 1000, 19, "Die Bezugsausgabe 1990-11 ist nicht eingelesen!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Start(c.issue, c.category, c.number);
    const std::string list = ScreenDump();
    const uint16_t top = g_selection.top_post;
    EXPECT_EQ(Walk(c.walk, c.issue, c.category, c.number), std::vector<std::string>{c.message});
    EXPECT_EQ(ScreenDump(), list);
    EXPECT_EQ(g_selection.top_post, top);
    EXPECT_EQ(g_issue.current_issue_name, g_issue.issue_list[static_cast<std::size_t>(c.issue)]);
    EXPECT_FALSE(g_chain.chain_mode);
  }
}

TEST_F(ChainsTest, OneIssueLoaded) {
  Load({"1997-03"});
  for (void (*walk)() : {Back, Forward}) {
    Start(1, 1000, 15);
    const std::string list = ScreenDump();
    EXPECT_EQ(Walk(walk, 1, 1000, 15),
              std::vector<std::string>{"Aber doch nicht bei >einer< eingelesenen Ausgabe!"});
    EXPECT_EQ(ScreenDump(), list);
  }
  // The editorial category is walked all the same.
  EXPECT_EQ(
      Walk(Forward, 1, 9000, 4),
      (std::vector<std::string>{"Antwort  1997-03-9000-006", "   Kein (weiterer) Folge-Beitrag vorhanden!"}));
  ExpectBackAtTheStart(1, 4);
  EXPECT_EQ(Walk(Back, 1, 9000, 6), std::vector<std::string>{"Frage    1997-03-9000-004"});
  ExpectBackAtTheStart(1, 6);
}

// A forward walk shows every direct answer in post table order, and passes
// over an issue without one; the chain info box names the reference.
TEST_F(ChainsTest, ForwardShowsEveryDirectAnswerInOrderAndTheBoxNamesTheReference) {
  Load(kAllThree);
  // 1997-01-1000-008 is answered in 1997-02 only (001, 007 and 012).
  EXPECT_EQ(
      Walk(Forward, 1, 1000, 8),
      (std::vector<std::string>{"Antwort  1997-02-1000-001", "Antwort  1997-02-1000-007",
                                "Antwort  1997-02-1000-012", "   Kein (weiterer) Folge-Beitrag vorhanden!"}));
  Start(3, 1000, 15);
  ASSERT_EQ(RunScreen(Back).kind, RunOutcome::kWaitingForKey);
  EXPECT_EQ(TextAt(28, 20, 25), "Bezug    1997-01-1000-008");
  EXPECT_TRUE(AttrRun(26, 18, 29, 31));
  EXPECT_TRUE(AttrRun(1, 25, 80, 0x0F));  // row 25 cleared when the walk began
}

}  // namespace
