// The names of posts: reference issue name, the labels, the export file name
// of each edition and the post-type words.
#include "issue/post_names.h"

#include <gtest/gtest.h>

#include "support/post_fixture.h"
#include "support/screen_test.h"

namespace {

class PostNamesTest : public ScreenTest {};

TEST_F(PostNamesTest, ReferenceIssueNameAndLabels) {
  struct Case {
    uint8_t ref_year, ref_issue;
    uint16_t ref_category, ref_number;
    const char* issue_name;
    const char* reference_label;
  } cases[] = {
      {97, 2, 2100, 17, "1997-02", "1997-02-2100-017"},
      {90, 1, 1000, 5, "1990-01", "1990-01-1000-005"},  // 90 is the first year of the 1900s
      {89, 12, 3500, 123, "2089-12", "2089-12-3500-123"},
      {0, 0, 0, 0, "2000-00", "2000-00-0-000"},  // a post without a reference
      {5, 3, 9000, 1, "2005-03", "2005-03-9000-001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.issue_name);
    const PostHeader p = MakeAnswer(1000, 1, "P", c.ref_year, c.ref_issue, c.ref_category, c.ref_number);
    EXPECT_EQ(ReferenceIssueName(p), c.issue_name);
    EXPECT_EQ(ReferenceLabel(p), c.reference_label);
  }
  EXPECT_EQ(PostLabel("1997-03", MakePost('I', 1000, 5, "P", "T")), "1997-03-1000-005");
  EXPECT_EQ(PostLabel("1997-03", MakePost('I', 910, 123, "P", "T")), "1997-03-910-123");
  // The viewer's and the printout's forms give the category four places.
  EXPECT_EQ(ViewerPostLabel("1997-03", MakePost('I', 910, 5, "P", "T")), "1997-03-0910-005");
  EXPECT_EQ(PrintedPostLabel("1997-03", MakePost('I', 910, 5, "P", "T")), "1997-03- 910-005");
  EXPECT_EQ(PrintedPostLabel("1997-03", MakePost('I', 1000, 5, "P", "T")), "1997-03-1000-005");
}

TEST_F(PostNamesTest, QueryMarkOnlyForTheFirstIssue) {
  EXPECT_TRUE(ShowsQueryMark("1997-01"));
  for (const char* other : {"1997-02", "1997-03", "1997-1", "1997-01 ", "2097-01", ""})
    EXPECT_FALSE(ShowsQueryMark(other)) << other;
}

// The chain info box takes the century from the issue it shows, not from
// the year: an answer in 1997-03 to year 5 refers to 1905, in 2003-01 to 2005.
TEST_F(PostNamesTest, ChainBoxReferenceCenturyFromTheCurrentIssue) {
  struct Case {
    const char* current_issue;
    uint8_t ref_year;
    const char* expect;
  } cases[] = {
      {"1997-03", 89, "1989-07-2100-017"}, {"1997-03", 90, "1990-07-2100-017"},
      {"1997-03", 5, "1905-07-2100-017"},  {"1997-03", 0, "1900-07-2100-017"},
      {"2003-01", 89, "2089-07-2100-017"}, {"2003-01", 90, "2090-07-2100-017"},
      {"2003-01", 5, "2005-07-2100-017"},  {"2003-01", 0, "2000-07-2100-017"},
      // Any name that does not begin with 19 counts as 20xx.
      {"91-1", 5, "2005-07-2100-017"},     {"", 90, "2090-07-2100-017"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current_issue << " " << int(c.ref_year));
    EXPECT_EQ(ChainBoxReferenceLabel(c.current_issue, MakeAnswer(1000, 1, "P", c.ref_year, 7, 2100, 17)), c.expect);
  }
}

TEST_F(PostNamesTest, ExportFileNameOfEachEdition) {
  struct Case {
    const Edition* edition;
    const char* issue_name;
    uint16_t category, number;
    const char* expect;
  } cases[] = {
      {&kMultiEdition, "1997-03", 1000, 5, "03971000.005"},
      {&kSingleEdition, "1997-03", 1000, 5, "03971000.005"},
      // The category: four digits in E-WIRLO, as it is in EWIRLO.
      {&kMultiEdition, "1997-03", 910, 14, "03970910.014"},
      {&kSingleEdition, "1997-03", 910, 14, "0397910.014"},
      // The name is taken by positions, as far as it reaches.
      {&kMultiEdition, "97-3", 1000, 5, "-31000.005"},
      {&kSingleEdition, "", 2100, 17, "2100.017"},
      // A "/" could send the file into another directory.
      {&kMultiEdition, "ab/cd/e", 2100, 17, "_e_c2100.017"},
      {&kSingleEdition, "ab/cd/e", 2100, 17, "_e_c2100.017"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.edition->program_name << " " << c.issue_name);
    UseEdition(*c.edition);
    EXPECT_EQ(ExportFileName(c.issue_name, MakePost('I', c.category, c.number, "P", "T")), c.expect);
  }
}

TEST_F(PostNamesTest, PostTypeWords) {
  EXPECT_EQ(PostTypeWord('I'), "Info");
  EXPECT_EQ(PostTypeWord('F'), "Frage");
  EXPECT_EQ(PostTypeWord('A'), "Antwort");
  const uint8_t others[] = {0, 'i', 'X', ' '};
  for (uint8_t other : others) EXPECT_EQ(PostTypeWord(other), "") << int(other);
}

}  // namespace
