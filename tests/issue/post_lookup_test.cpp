// The lookups of the chain walks: a post by issue, category and number, the
// next post that answers one, and a loaded issue by name.
#include "issue/post_lookup.h"

#include <gtest/gtest.h>

#include "issue/issue_state.h"
#include "support/post_fixture.h"
#include "support/screen_test.h"

namespace {

class PostLookupTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Two posts share category 1000 and number 8: the first one counts.
    InstallPostTable({MakePost('I', 1000, 5, "A", "T"), MakePost('F', 1000, 8, "B", "T"),
                      MakeAnswer(1000, 9, "C", 97, 1, 1000, 8), MakePost('I', 1000, 8, "D", "T"),
                      MakeAnswer(2100, 3, "E", 97, 1, 1000, 8), MakeAnswer(2100, 4, "F", 96, 12, 1000, 8)},
                     "1997-01");
  }
};

TEST_F(PostLookupTest, FindPostByNumber) {
  struct Case {
    const char* issue_name;
    int year, issue_number;
    uint16_t category, number, expect;
  } cases[] = {
      {"1997-01", 97, 1, 1000, 5, 0},
      {"1997-01", 97, 1, 1000, 8, 1},
      {"1997-01", 97, 1, 2100, 4, 5},
      {"1997-01", 97, 1, 1000, 7, kNoPostFound},
      {"1997-01", 97, 1, 2100, 5, kNoPostFound},
      // Another issue's year or number: its posts are not in this table.
      {"1997-01", 96, 1, 1000, 5, kNoPostFound},
      {"1997-01", 97, 2, 1000, 5, kNoPostFound},
      // The year and number come from characters 3-4 and 6-7 of the name.
      {"2000-00", 0, 0, 1000, 5, 0},
      {"xx97y01", 97, 1, 1000, 5, 0},
      // A name without digits there matches no reference.
      {"ABCD-EF", 0, 0, 1000, 5, kNoPostFound},
      {"1997", 97, 0, 1000, 5, kNoPostFound},
      {"", 0, 0, 1000, 5, kNoPostFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.issue_name << " " << c.year << "/" << c.issue_number << " "
                                    << c.category << "-" << c.number);
    g_issue.current_issue_name = c.issue_name;
    EXPECT_EQ(FindPostByNumber(c.year, c.issue_number, c.category, c.number), c.expect);
  }
}

TEST_F(PostLookupTest, FindNextReferrerScansFromTheStartIndex) {
  struct Case {
    int year, issue_number;
    uint16_t start, expect;
  } cases[] = {
      {97, 1, 0, 2},
      {97, 1, 2, 2},
      {97, 1, 3, 4},
      {97, 1, 5, kNoPostFound},  // the last post answers another issue's post
      {96, 12, 0, 5},
      {97, 2, 0, kNoPostFound},
      // A start at or beyond the post count finds nothing and reads nothing.
      {96, 12, 6, kNoPostFound},
      {96, 12, 59999, kNoPostFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "/" << c.issue_number << " from " << c.start);
    EXPECT_EQ(FindNextReferrer(c.year, c.issue_number, 1000, 8, c.start), c.expect);
  }
  EXPECT_EQ(FindNextReferrer(97, 1, 1000, 5, 0), kNoPostFound);
  EXPECT_EQ(FindNextReferrer(97, 1, 2100, 8, 0), kNoPostFound);
}

TEST_F(PostLookupTest, FindLoadedIssueLooksAtTheLoadedPlacesOnly) {
  g_issue.issue_list[1] = "1996-12";
  g_issue.issue_list[2] = "1997-01";
  g_issue.issue_list[3] = "1997-02";
  g_issue.issue_list[4] = "1997-03";  // a candidate behind the loaded ones
  g_issue.loaded_issue_count = 3;
  struct Case {
    const char* name;
    int expect;
  } cases[] = {
      {"1996-12", 1}, {"1997-02", 3}, {"1997-03", 0}, {"2000-00", 0}, {"1997-0", 0}, {"", 0}, {"1997-01 ", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindLoadedIssue(c.name), c.expect);
  }
  g_issue.loaded_issue_count = 0;
  EXPECT_EQ(FindLoadedIssue("1996-12"), 0);
}

}  // namespace
