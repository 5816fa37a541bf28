// The search dialog: what each key script leaves in the criteria and the
// selection, and the dialog's windows in both editions.
#include "search/dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browse/post_list.h"
#include "search/selection.h"
#include "issue/issue_state.h"
#include "screen/edit_line.h"
#include "search/criteria.h"
#include "support/post_fixture.h"
#include "support/screen_test.h"

namespace {

class SearchDialogTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Three posts belong to category 1000 and two to 1010. The word Modem stands in the texts of
    // posts 0, 3 and 4: post 1 has it only as its topic and post 2 in lower case, so a word search
    // finds 1 in the category and 3 in the issue. The key AB fits Abc, " a b" and Abby, but not
    // Xab, where it is not at the start.
    struct {
      PostHeader post;
      const char* text;
    } posts[] = {
        {MakePost('I', 1000, 1, "Abc", "Neuer Drucker?"), "Ein Modem"},
        {MakePost('F', 1000, 2, "Xab", "Modem"), "nichts"},
        {MakeAnswer(1000, 3, " a b", 97, 1, 1000, 17), "modem"},
        {MakePost('I', 1010, 4, "Abby", "Drucker"), "Modem"},
        {MakeAnswer(1010, 5, "Zed", 96, 2, 1200, 17), "Modem"},
    };
    std::vector<PostHeader> table;
    // Block 0 of the memo file is its header, so the text of the first post begins at byte 512.
    std::string memo(512, '\0');
    for (auto& p : posts) {
      // The number is taken before the post is appended, so the first one gets block 1; it must be
      // set before the copy goes into the table.
      p.post.memo_block = static_cast<uint16_t>(table.size() + 1);
      table.push_back(p.post);
      std::string block = std::string(p.text) + "\x1A";
      // Padding to 512 bytes keeps the next text on a block boundary.
      block.resize(512, ' ');
      memo += block;
    }
    InstallPostTable(table);
    dir()->Write("1997-01.DBT", memo);
  }

  // The list of category 1000 as the table of contents opens it.
  void OpenCategory(bool all_categories) {
    g_selection.selected_category = 1000;
    // The post table is installed once per test, so marks from an earlier case have to be cleared
    // here.
    SetAllMarks(0);
    g_criteria.no_criteria = true;
    g_criteria.criteria_count = 0;
    g_selection.shown_level = 2;
    BuildSelection();
    // Set only after the selection is built: the list holds category 1000 either way, and the flag
    // is what the dialog finds when it opens.
    g_criteria.all_categories = all_categories;
    DrawListPage();
  }
};

// The keys go in, and the fields after them are the state expected once the dialog has returned.
// shown_level is 2 for a category and 1 for the whole issue, and one higher as soon as a criterion
// counts.
struct DialogCase {
  const char* name;
  bool all_before;  // the list already searches all categories
  const char* keys;
  std::string pseudonym;
  const char* key;
  const char* topic;
  const char* word;
  bool infos, fragen, antworten;
  uint16_t question;
  uint8_t count;  // as the run completes it
  bool all_after;
  uint8_t shown_level;
  uint16_t found;
};

TEST_F(SearchDialogTest, KeyScriptsGiveCriteriaAndResult) {
  // ESC in the first field leaves this marker in the pseudonym itself, while the key stays empty
  // and nothing is counted.
  const std::string esc = kEscapeResult;
  // In "\r\r\rNNJ17\r" three Enters pass over pseudonym, topic and word, N, N and J answer the
  // three types, and 17 is the question number; type and number make a count of 2. A text that has
  // been entered brings the question about all categories first, hence the extra N or J in other
  // scripts. A typed 0 counts as a criterion, an empty number field does not.
  const std::vector<DialogCase> cases = {
      {"ESC in the pseudonym field: the whole category", false, "\x1B", esc, "", "", "", false, false, false,
       0, 0, false, 2, 3},
      {"ESC there in an all-categories list: the whole issue", true, "\x1B", esc, "", "", "", false, false,
       false, 0, 0, true, 1, 5},
      {"Enter on an empty pseudonym goes on to the topic", false, "\r\x1B", "", "", "", "", false, false,
       false, 0, 0, false, 2, 3},
      {"the key drops blanks and upper-cases", false, " ab  c\rN\x1B", " ab  c", "ABC", "", "", false, false,
       false, 0, 1, false, 3, 1},
      {"ESC in the topic keeps the pseudonym", false, "ab\rN\x1B", "ab", "AB", "", "", false, false, false, 0,
       1, false, 3, 2},
      {"ESC in the word keeps pseudonym and topic", false, "ab\rNDrucker\rN\x1B", "ab", "AB", "Drucker", "",
       false, false, false, 0, 2, false, 3, 1},
      {"ESC at a J/N question is no", false, "\r\r\r\x1BJ\x1B\r", "", "", "", "", false, true, false, 0, 1,
       false, 3, 1},
      {"answers to question 17", false, "\r\r\rNNJ17\r", "", "", "", "", false, false, true, 17, 2, false, 3,
       1},
      {"question number 0 meets nothing", false, "\r\r\rNNN0\r", "", "", "", "", false, false, false, 0, 1,
       false, 3, 0},
      {"question number 00", false, "\r\r\rNNN00\r", "", "", "", "", false, false, false, 0, 1, false, 3, 0},
      {"question number 000", false, "\r\r\rNNN000\r", "", "", "", "", false, false, false, 0, 1, false, 3,
       0},
      // After J no later field asks again, and neither the J/N hint nor the
      // question number come: the script ends with the third type.
      {"J to all categories after the pseudonym", false, "ab\rJDrucker\r\rNNN", "ab", "AB", "Drucker", "",
       false, false, false, 0, 2, true, 2, 2},
      {"a second search over all categories never asks", true, "ab\r\r\rNNN", "ab", "AB", "", "", false,
       false, false, 0, 1, true, 2, 3},
      {"only a word: no criterion, the word filters", false, "\r\rModem\rNNNN\r", "", "", "", "Modem", false,
       false, false, 0, 0, false, 2, 1},
      {"only a word over all categories", false, "\r\rModem\rJNNN", "", "", "", "Modem", false, false, false,
       0, 0, true, 1, 3},
  };
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.name);
    OpenCategory(c.all_before);
    // Keys left over from a failed case would be taken as answers in the next one.
    g_headless.keys.clear();
    PushKeys(c.keys);
    ASSERT_EQ(RunScreen(SearchDialog).kind, RunOutcome::kReturned);
    EXPECT_TRUE(g_headless.keys.empty());
    const SearchCriteria& g = g_criteria;
    EXPECT_EQ(g.pseudonym, c.pseudonym);
    EXPECT_EQ(g.pseudonym_key, c.key);
    EXPECT_EQ(g.topic, c.topic);
    EXPECT_EQ(g.word, c.word);
    EXPECT_EQ(g.infos, c.infos);
    EXPECT_EQ(g.fragen, c.fragen);
    EXPECT_EQ(g.antworten, c.antworten);
    EXPECT_EQ(g.question_number, c.question);
    EXPECT_EQ(g.criteria_count, c.count);
    EXPECT_EQ(g.no_criteria, c.count == 0);
    EXPECT_EQ(g.all_categories, c.all_after);
    EXPECT_EQ(g_selection.shown_level, c.shown_level);
    EXPECT_EQ(g_selection.found_count, c.found);
  }
}

// A script that stops at a checkpoint leaves the dialog waiting there.
void StopAt(const std::string& keys) {
  PushKeys(keys);
  // A failed ASSERT leaves only this helper; the calling test goes on to its screen comparison.
  ASSERT_EQ(RunScreen(SearchDialog).kind, RunOutcome::kWaitingForKey);
}

TEST_F(SearchDialogTest, NoteBeforeTheFirstDialogOfTheRun) {
  OpenCategory(false);
  g_criteria.note_flag = true;
  StopAt("");
  ExpectScreen("search_note");
  // Any key takes the note away; the dialog asks for the pseudonym.
  InstallHeadless();
  // note_flag is not set again: the first run stopped while the note was still waiting for its
  // key.
  OpenCategory(false);
  StopAt("x");
  ExpectScreen("search_pseudonym");
}

TEST_F(SearchDialogTest, SingleEditionHasNoNote) {
  UseEdition(kSingleEdition);
  OpenCategory(false);
  g_criteria.note_flag = true;
  // No key is needed to reach the pseudonym field, although the flag is set.
  StopAt("");
  EXPECT_EQ(TextAt(27, 10, 28), " Pseudo   ________________  ");
  EXPECT_EQ(TextAt(10, 2, 20), "Sie können  klein/gr");
}

TEST_F(SearchDialogTest, FieldsAndQuestionsInTheirWindows) {
  OpenCategory(false);
  StopAt("Abc\r");
  ExpectScreen("search_all_categories_question");
  InstallHeadless();
  OpenCategory(false);
  // After J the empty topic leads straight to the word field.
  StopAt("Abc\rJ\r");
  ExpectScreen("search_word");
}

TEST_F(SearchDialogTest, TypesAndQuestionNumberInBothEditions) {
  for (const Edition* e : {&kMultiEdition, &kSingleEdition}) {
    const std::string suffix = e->multi_issue ? "multi" : "single";
    InstallHeadless();
    UseEdition(*e);
    OpenCategory(false);
    // No text was entered, so the question about all categories does not come and J already
    // answers the first type.
    StopAt("\r\r\rJ");
    ExpectScreen("search_types_" + suffix);
    InstallHeadless();
    OpenCategory(false);
    // The J for answers opens the number field, and the run stops there after one digit.
    StopAt("\r\r\rJNJ1");
    ExpectScreen("search_number_" + suffix);
  }
}

TEST_F(SearchDialogTest, AllCategoriesLineAndRunningNotice) {
  OpenCategory(true);
  // The list already covers all categories, so after ab no question comes between the fields.
  PushKeys("ab\r\r\rNNN");
  ASSERT_EQ(RunScreen(SearchDialog).kind, RunOutcome::kReturned);
  // The dialog stays until the list redraws: row 19 names the wider
  // search, the " ESC " hint has gone for the running notice.
  EXPECT_EQ(TextAt(27, 19, 28), " Suche über  alle  Rubriken ");
  EXPECT_TRUE(AttrRun(27, 19, 28, 31));
  EXPECT_EQ(TextAt(27, 22, 20), "        Suche läuft ");
  // Columns 27 to 31 are blank but keep attribute 127; the notice starts at column 34.
  EXPECT_TRUE(AttrRun(27, 22, 5, 127));
  EXPECT_TRUE(AttrRun(34, 22, 13, 31));
}

}  // namespace
