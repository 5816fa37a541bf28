// The search run: the criteria count completed, the shown level chosen, the
// running notice, and the selection built and narrowed across searches.
#include "search/run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/selection.h"
#include "issue/issue_state.h"
#include "search/criteria.h"
#include "support/criteria_fixture.h"
#include "support/post_fixture.h"
#include "support/screen_test.h"

namespace {

class RunSearchTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    const char* texts[] = {"Modem", "nichts", "ein Modem", "Modem", "Modem"};
    std::vector<PostHeader> posts = {
        MakePost('I', 1000, 1, "Abc", ""), MakePost('F', 1000, 2, "Abc", ""),
        MakePost('I', 1000, 3, "Xyz", ""), MakePost('F', 1000, 4, "Abc", ""),
        MakePost('I', 1010, 5, "Abc", ""),
    };
    std::string memo(512, '\0');
    for (std::size_t i = 0; i < posts.size(); ++i) {
      posts[i].memo_block = static_cast<uint16_t>(i + 1);
      std::string block = std::string(texts[i]) + "\x1A";
      block.resize(512, ' ');
      memo += block;
    }
    InstallPostTable(posts);
    dir()->Write("1997-01.DBT", memo);
    // The category as the table of contents opens it.
    g_selection.selected_category = 1000;
    g_criteria = MakeCriteria({});
    g_selection.shown_level = 2;
    BuildSelection();
  }
  void Search(std::string_view key, std::string_view word, bool infos, bool fragen, uint8_t count) {
    const bool all = g_criteria.all_categories;
    g_criteria = MakeCriteria({.key = key, .word = word, .infos = infos, .fragen = fragen, .count = count});
    g_criteria.all_categories = all;
    ASSERT_EQ(RunScreen(RunSearch).kind, RunOutcome::kReturned);
  }
  std::vector<uint8_t> Marks() const {
    std::vector<uint8_t> m;
    for (unsigned i = 0; i < g_issue.post_count; ++i) m.push_back(Post(i).selection_mark);
    return m;
  }
};

TEST_F(RunSearchTest, TypesCountOnceAndChooseTheShownLevel) {
  const struct {
    const char* name;
    const char* key;
    bool infos, fragen;
    uint8_t count_before, count_after;
    uint8_t shown_level;
    uint16_t found;
  } cases[] = {
      {"nothing given", "", false, false, 0, 0, 2, 4},
      {"two types are one criterion", "", true, true, 0, 1, 3, 4},
      {"pseudonym and a type", "ABC", false, true, 1, 2, 3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Search(c.key, "", c.infos, c.fragen, c.count_before);
    EXPECT_EQ(g_criteria.criteria_count, c.count_after);
    EXPECT_EQ(g_criteria.no_criteria, c.count_after == 0);
    EXPECT_EQ(g_selection.shown_level, c.shown_level);
    EXPECT_EQ(g_selection.found_count, c.found);
  }
}

TEST_F(RunSearchTest, RunningNoticeInColourAndMonochrome) {
  for (const bool mono : {false, true}) {
    SCOPED_TRACE(mono);
    InstallHeadless();
    if (mono) g_machine.equipment_word |= 0x30;
    Search("", "", false, false, 0);
    EXPECT_EQ(TextAt(34, 22, 13), " Suche läuft ");
    EXPECT_TRUE(AttrRun(34, 22, 13, mono ? 15 : 31));
    EXPECT_EQ(TextAt(27, 22, 5), "     ");
    EXPECT_TRUE(AttrRun(27, 22, 5, 127));
  }
}

// Each search starts again from the category: a mark of an earlier result
// never comes back, and only posts a word search took out stay out until
// the category is built again.
TEST_F(RunSearchTest, SearchesInARowKeepNoStaleMark) {
  Search("ABC", "Modem", false, false, 1);
  EXPECT_EQ(Marks(), (std::vector<uint8_t>{3, 0, 2, 3, 0}));
  EXPECT_EQ(g_selection.found_count, 2);

  Search("", "", false, true, 0);  // questions: post 1 is one, but left by the word
  EXPECT_EQ(Marks(), (std::vector<uint8_t>{2, 0, 2, 3, 0}));
  EXPECT_EQ(g_selection.first_selected, 3);
  EXPECT_EQ(g_selection.found_count, 1);

  Search("", "", false, false, 0);  // no criteria: the whole category again
  EXPECT_EQ(Marks(), (std::vector<uint8_t>{2, 2, 2, 2, 0}));
  EXPECT_EQ(g_selection.found_count, 4);

  // All categories start from every post of the issue.
  g_criteria.all_categories = true;
  Search("ABC", "Modem", false, false, 1);
  EXPECT_EQ(Marks(), (std::vector<uint8_t>{2, 0, 1, 2, 2}));
  EXPECT_EQ(g_selection.shown_level, 2);
  EXPECT_EQ(g_selection.first_selected, 0);
  EXPECT_EQ(g_selection.last_selected, 4);
  EXPECT_EQ(g_selection.found_count, 3);
}

}  // namespace
