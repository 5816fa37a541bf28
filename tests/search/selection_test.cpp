// The selection in its four modes: a category, a search within it, and all
// categories with and without criteria.
#include "search/selection.h"

#include <gtest/gtest.h>

#include <vector>

#include "issue/issue_state.h"
#include "search/criteria.h"
#include "support/criteria_fixture.h"
#include "support/post_fixture.h"
#include "support/screen_test.h"

namespace {

// Runs BuildSelection over one fixed table of six posts and compares what it leaves in shared
// state: the mark in each post, and the bounds, count, shown level and top post in g_selection.
// Each row sets the old marks, the category and the criteria before the call, because the result
// depends on all three. Two further tests cover an empty table and the reach of SetAllMarks.
struct SelectionCase {
  const char* name;
  uint16_t category;  // the category chosen in the table of contents
  std::vector<uint8_t> marks_before;
  // When true, the chosen category and the old marks no longer matter: even a post with mark 0
  // comes back.
  bool all_categories;
  // Criteria; no_criteria follows from the count.
  const char* pseudonym_key;
  const char* topic;
  bool infos, fragen, antworten;
  uint8_t criteria_count;
  // Within a category 0 is out, 2 listed and 3 a hit; over all categories 1 is listed and 2 a hit.
  std::vector<uint8_t> marks_after;
  uint8_t shown_level;  // 0: left as it was (9)
  // Indexes from 0, not post numbers. If nothing is found, first is the post count (6) and last is
  // 0, so first lies behind last.
  uint16_t first, last, found;
};

class SelectionTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Key "AB" meets "Abc", "a b", "AB-C" and "Abby" but not "Xab": case, blanks and hyphens drop
    // out, and the match is at the start. Within 1010 that leaves indexes 2 and 3. Topic "Drucker"
    // is found inside "Neuer Drucker?" but not in "drucker".
    InstallPostTable({
        MakePost('I', 1000, 1, "Abc", "Neuer Drucker?"),
        MakePost('F', 1010, 2, "Xab", "Modem"),
        MakeAnswer(1010, 3, "a b", 97, 1, 1010, 2),
        MakePost('I', 1010, 4, "AB-C", "drucker"),
        MakePost('F', 1020, 5, "Abby", "Drucker"),
        MakeAnswer(1010, 6, "Zed", 97, 1, 1010, 2),
    });
  }
};

TEST_F(SelectionTest, ModesSetMarksBoundsAndCount) {
  const std::vector<SelectionCase> cases = {
      {"category chosen", 1010, {0, 0, 0, 0, 0, 0}, false, "", "", false, false, false, 0,
       {0, 2, 2, 2, 0, 2}, 0, 1, 5, 4},
      {"search within the category", 1010, {0, 2, 2, 2, 0, 2}, false, "AB", "", false, false, false, 1,
       {0, 2, 3, 3, 0, 2}, 0, 2, 3, 2},
      // An earlier result (marks 3) does not narrow the next search.
      {"second search starts from the whole category", 1010, {0, 3, 3, 2, 0, 2}, false, "", "", false, false, true, 1,
       {0, 2, 3, 2, 0, 3}, 0, 2, 5, 2},
      // Post 2 left the list by a word search: it meets, but stays out.
      {"mark 0 from a word search stays out", 1010, {0, 2, 0, 2, 0, 2}, false, "AB", "", false, false, false, 1,
       {0, 2, 0, 3, 0, 2}, 0, 3, 3, 1},
      {"category without posts", 3000, {0, 0, 0, 0, 0, 0}, false, "", "", false, false, false, 0,
       {0, 0, 0, 0, 0, 0}, 0, 6, 0, 0},
      {"all categories without criteria", 1010, {0, 3, 0, 2, 0, 0}, true, "", "", false, false, false, 0,
       {1, 1, 1, 1, 1, 1}, 1, 0, 5, 6},
      {"all categories, infos and questions", 1010, {0, 0, 0, 0, 0, 0}, true, "", "", true, true, false, 1,
       {2, 2, 1, 2, 2, 1}, 2, 0, 4, 4},
      {"all categories, pseudonym and topic", 1010, {0, 0, 0, 0, 0, 0}, true, "AB", "Drucker", false, false, false, 2,
       {2, 1, 1, 1, 2, 1}, 2, 0, 4, 2},
      {"all categories, nothing meets", 1010, {0, 0, 0, 0, 0, 0}, true, "", "Kaffee", false, false, false, 1,
       {1, 1, 1, 1, 1, 1}, 2, 6, 0, 0},
      {"within the category, nothing meets", 1010, {0, 2, 2, 2, 0, 2}, false, "", "Kaffee", false, false, false, 1,
       {0, 2, 2, 2, 0, 2}, 0, 6, 0, 0},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (unsigned i = 0; i < c.marks_before.size(); ++i) Post(i).selection_mark = c.marks_before[i];
    g_selection.selected_category = c.category;
    g_criteria = MakeCriteria({.key = c.pseudonym_key,
                               .topic = c.topic,
                               .infos = c.infos,
                               .fragen = c.fragen,
                               .antworten = c.antworten,
                               .count = c.criteria_count});
    // Must follow the assignment above, which replaces the whole of g_criteria.
    g_criteria.all_categories = c.all_categories;
    // No row expects 9 or 77 as a result, so a level left alone and a top post not written can be
    // told apart.
    g_selection.shown_level = 9;
    g_selection.top_post = 77;

    BuildSelection();

    std::vector<uint8_t> marks;
    for (unsigned i = 0; i < g_issue.post_count; ++i) marks.push_back(Post(i).selection_mark);
    EXPECT_EQ(marks, c.marks_after);
    EXPECT_EQ(g_selection.shown_level, c.shown_level == 0 ? 9 : c.shown_level);
    EXPECT_EQ(g_selection.first_selected, c.first);
    EXPECT_EQ(g_selection.last_selected, c.last);
    EXPECT_EQ(g_selection.found_count, c.found);
    EXPECT_EQ(g_selection.top_post, c.first);
  }
}

// Here first and last are both 0, just as if post 0 were selected; only found_count tells that the
// selection is empty.
TEST_F(SelectionTest, AnIssueWithoutPostsSelectsNothing) {
  InstallPostTable({});
  g_criteria.all_categories = true;
  g_criteria.no_criteria = true;
  BuildSelection();
  EXPECT_EQ(g_selection.first_selected, 0);
  EXPECT_EQ(g_selection.last_selected, 0);
  EXPECT_EQ(g_selection.found_count, 0);
}

TEST_F(SelectionTest, SetAllMarksReachesEveryPostAndNoFurther) {
  SetAllMarks(3);
  for (unsigned i = 0; i < g_issue.post_count; ++i) EXPECT_EQ(Post(i).selection_mark, 3);
  // Reads the entry behind the last post, so the table needs room for one more than post_count. A
  // loop running one too far would leave 3 here.
  EXPECT_EQ(g_issue.post_table[g_issue.post_count].h.selection_mark, 0);
}

}  // namespace
