// The test of one post against the search criteria.
#include "search/criteria.h"

#include <gtest/gtest.h>

#include <vector>

#include "issue/issue_state.h"
#include "platform/text/cp437.h"
#include "support/criteria_cases.h"
#include "support/criteria_fixture.h"
#include "support/post_fixture.h"
#include "support/screen_test.h"

namespace {

// Puts one post against one set of criteria at a time: each case supplies both, the post goes into
// the issue's table and the criteria into g_criteria, where MeetsCriteria finds them. A second
// test fills g_criteria and checks which fields ResetSearchTexts clears.
class CriteriaTest : public ScreenTest {};

TEST_F(CriteriaTest, EveryGivenCriterionMustMeet) {
  for (const CriteriaCase& c : CriteriaCases()) {
    SCOPED_TRACE(c.name);
    // The table holds just this case's post, so index 0 below is the post under test.
    InstallPostTable({c.post});
    g_criteria = MakeCriteria({.key = c.key,
                               .topic = c.topic,
                               .infos = c.infos,
                               .fragen = c.fragen,
                               .antworten = c.antworten,
                               .question = c.question,
                               .count = c.count});
    EXPECT_EQ(MeetsCriteria(0), c.meets);
  }
}

TEST_F(CriteriaTest, ResetSearchTextsKeepsFlagsAndCount) {
  // No field starts empty, 0 or false, so a text wrongly kept and a flag wrongly cleared both
  // show.
  g_criteria.pseudonym = "ab";
  g_criteria.pseudonym_key = "AB";
  g_criteria.topic = "t";
  g_criteria.word = "w";
  g_criteria.question_number = 5;
  g_criteria.all_categories = true;
  g_criteria.infos = true;
  ResetSearchTexts();
  EXPECT_TRUE(g_criteria.pseudonym.empty() && g_criteria.pseudonym_key.empty() && g_criteria.topic.empty() &&
              g_criteria.word.empty());
  EXPECT_EQ(g_criteria.question_number, 0);
  EXPECT_TRUE(g_criteria.all_categories);
  EXPECT_TRUE(g_criteria.infos);
}

}  // namespace
