// SwitchIssue: a loaded issue's slot comes back into the working area and
// its name, post table, post count and category counts are put in use.
#include "issue/switch_issue.h"

#include <gtest/gtest.h>

#include "issue/issue_state.h"
#include "issue/store.h"
#include "platform/memory/xms.h"
#include "support/post_fixture.h"
#include "support/screen_test.h"

namespace {

// Three issues in the store, each with its own counts and posts: issue k has
// k posts numbered 10k, 10k + 1 ..., and category counter i holds 100k + i.
class SwitchIssueTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    XmsReset();
    SetUpMemory();
    ASSERT_TRUE(g_store.store_ready);
    StoreNumberedIssues({"1996-12", "1997-01", "1997-02"});
    g_issue.current_issue_index = 1;
  }
  void TearDown() override {
    XmsReset();
    ScreenTest::TearDown();
  }
};

TEST_F(SwitchIssueTest, PutsTheSlotInUseAndLeavesTheIndex) {
  // Back and forth, so that each switch really replaces what the last one
  // brought in.
  for (int k : {2, 3, 1, 3}) {
    SCOPED_TRACE(k);
    SwitchIssue(k);
    EXPECT_EQ(g_issue.current_issue_name, g_issue.issue_list[static_cast<std::size_t>(k)]);
    EXPECT_EQ(g_issue.post_count, k);
    EXPECT_EQ(Post(0).post_number, 10 * k);
    EXPECT_EQ(Post(static_cast<unsigned>(k - 1)).post_number, 10 * k + k - 1);
    EXPECT_EQ(g_issue.category_post_counts[1], 100 * k + 1);
    EXPECT_EQ(g_issue.category_post_counts[113], 100 * k + 113);
    EXPECT_EQ(g_issue.post_table,
              reinterpret_cast<PostPlace*>(g_store.working_area.data() + kPostTableOffset));
    // The table of contents sets the index itself; a chain walk keeps it.
    EXPECT_EQ(g_issue.current_issue_index, 1);
  }
}

}  // namespace
