// The help windows over the post list: which page each edition and mode
// shows, the pages as golden screens, the key names' colours, and the list
// as it was once a window closes.
#include "browse/help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browse/post_list.h"
#include "search/selection.h"
#include "issue/issue_state.h"
#include "search/criteria.h"
#include "support/post_fixture.h"
#include "support/screen_test.h"

namespace {

// A screen dump, without its last line (the attributes of row 25) when drop is set.
std::string WithoutRow25Attributes(const std::string& dump, bool drop) {
  if (!drop) return dump;
  const std::size_t last = dump.rfind('\n', dump.size() - 2);
  return dump.substr(0, last + 1);
}

class HelpTest : public ScreenTest {
 protected:
  // A list of a category of 1997-01 with `loaded` issues loaded; all: the
  // all-categories mode of a search without criteria.
  void List(int loaded, bool all = false) {
    std::vector<PostHeader> posts;
    for (uint16_t i = 1; i <= 25; ++i)
      posts.push_back(MakePost('I', 1000, i, "Pseudo " + std::to_string(i), "Thema " + std::to_string(i)));
    InstallPostTable(posts);
    for (int k = 1; k <= loaded; ++k) g_issue.issue_list[k] = "1997-0" + std::to_string(k);
    g_issue.loaded_issue_count = loaded;
    g_issue.current_issue_index = 1;
    g_selection.selected_category = 1000;
    g_criteria = SearchCriteria{};
    g_criteria.no_criteria = true;
    g_criteria.all_categories = all;
    SetAllMarks(2);
    g_selection.shown_level = 2;
    BuildSelection();
    DrawListPage();
  }
  RunOutcome Help(const std::string& keys) {
    PushKeys(keys);
    return RunScreen([] { g_criteria.all_categories ? ShowAllCategoriesHelp() : ShowListHelp(); });
  }
};

// Which page each key shows, by edition, number of issues and mode.
TEST_F(HelpTest, PagesByEditionAndMode) {
  const struct {
    const char* name;
    const Edition* edition;
    int loaded;
    bool all;
    std::vector<std::string> goldens;  // one per key the windows wait for
  } cases[] = {
      {"one issue: the key page only, which still names < >",
       &kMultiEdition,
       1,
       false,
       {"help_list_one_issue"}},
      {"several issues: the chain page follows",
       &kMultiEdition,
       3,
       false,
       {"help_list_several_issues", "help_chains"}},
      {"all categories: that page instead", &kMultiEdition, 3, true, {"help_all_categories"}},
      {"EWIRLO: one page without < >", &kSingleEdition, 1, false, {"help_list_single"}},
      {"EWIRLO, all categories", &kSingleEdition, 1, true, {"help_all_categories_single"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UseEdition(*c.edition);
    List(c.loaded, c.all);
    const std::string list = ScreenDump();
    std::string keys;
    for (const std::string& golden : c.goldens) {
      ASSERT_EQ(Help(keys).kind, RunOutcome::kWaitingForKey);
      ExpectScreen(golden);
      // Back to the list before the next script: the unwound run left its window.
      List(c.loaded, c.all);
      keys += "x";
    }
    // Closing the last page gives back the list, " F1=Hilfe " included. The
    // all-categories page clears row 25 in 3Fh first, as the list itself
    // does before an action: only its blanks' colour may differ.
    ASSERT_EQ(Help(keys).kind, RunOutcome::kReturned);
    EXPECT_EQ(WithoutRow25Attributes(ScreenDump(), c.all), WithoutRow25Attributes(list, c.all));
  }
}

TEST_F(HelpTest, KeyNamesInBothDisplays) {
  for (bool mono : {false, true}) {
    SCOPED_TRACE(mono);
    if (mono) g_machine.equipment_word |= 0x30;
    List(1);
    ASSERT_EQ(Help("").kind, RunOutcome::kWaitingForKey);
    EXPECT_EQ(TextAt(8, 4, 9), " S uchen ");
    EXPECT_TRUE(AttrRun(8, 4, 3, 0x7F));
    // The rest of the word: 76h, on a monochrome display the key's 7Fh.
    EXPECT_TRUE(AttrRun(11, 4, 6, mono ? 0x7F : 0x76));
    EXPECT_TRUE(AttrRun(20, 4, 44, 0x5B));
    EXPECT_TRUE(AttrRun(2, 25, 10, 0x1F));
    EXPECT_EQ(TextAt(2, 25, 10), std::string(10, ' '));
  }
}

}  // namespace
