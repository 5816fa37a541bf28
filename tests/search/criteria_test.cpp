// The test of one post against the search criteria.
#include "search/criteria.h"

#include <gtest/gtest.h>

#include <vector>

#include "issue/issue_state.h"
#include "platform/cp437.h"
#include "support/criteria_fixture.h"
#include "support/post_fixture.h"
#include "support/screen_test.h"

namespace {

struct CriteriaCase {
  const char* name;
  PostHeader post;
  std::string key, topic;
  bool infos, fragen, antworten;
  uint16_t question;
  uint8_t count;  // as the search run completes it: the types count once
  bool meets;
};

class CriteriaTest : public ScreenTest {};

TEST_F(CriteriaTest, EveryGivenCriterionMustMeet) {
  const PostHeader abc = MakePost('I', 1000, 1, "Abc", "Neuer Drucker?");
  const std::vector<CriteriaCase> cases = {
      {"key is a prefix, case aside", abc, "AB", "", false, false, false, 0, 1, true},
      {"blanks in the pseudonym do not matter", MakePost('I', 1000, 1, " a b", ""), "AB", "", false, false,
       false, 0, 1, true},
      {"other characters do", MakePost('I', 1000, 1, "AB-C", ""), "ABC", "", false, false, false, 0, 1,
       false},
      {"letters must come first", MakePost('I', 1000, 1, "XAB", ""), "AB", "", false, false, false, 0, 1,
       false},
      {"key longer than the pseudonym", abc, "ABCD", "", false, false, false, 0, 1, false},
      {"umlauts are upper-cased", MakePost('I', 1000, 1, "müller"_cp, ""), "MÜLLER"_cp, "", false, false,
       false, 0, 1, true},
      {"topic is a substring", abc, "", "Drucker", false, false, false, 0, 1, true},
      {"topic is case-exact", MakePost('I', 1000, 1, "", "drucker"), "", "Drucker", false, false, false, 0, 1,
       false},
      {"infos and questions: an info", abc, "", "", true, true, false, 0, 1, true},
      {"infos and questions: a question", MakePost('F', 1000, 1, "", ""), "", "", true, true, false, 0, 1,
       true},
      {"infos and questions: an answer", MakeAnswer(1000, 1, "", 97, 1, 1000, 5), "", "", true, true, false,
       0, 1, false},
      {"answers to question 17", MakeAnswer(1000, 1, "", 96, 3, 1200, 17), "", "", false, false, true, 17, 2,
       true},
      {"answer to another question", MakeAnswer(1000, 1, "", 96, 3, 1200, 18), "", "", false, false, true, 17,
       2, false},
      {"question number 0 counts but tests nothing", abc, "", "", false, false, false, 0, 1, false},
      {"pseudonym met, topic not", abc, "AB", "Modem", false, false, false, 0, 2, false},
      {"pseudonym, topic and type met", abc, "AB", "Drucker", true, false, false, 0, 3, true},
      {"no criteria", abc, "", "", false, false, false, 0, 0, true},
  };
  for (const CriteriaCase& c : cases) {
    SCOPED_TRACE(c.name);
    InstallPostTable({c.post});
    g_criteria = MakeCriteria(c.key, c.topic, "", c.infos, c.fragen, c.antworten, c.question, c.count);
    EXPECT_EQ(MeetsCriteria(0), c.meets);
  }
}

TEST_F(CriteriaTest, ResetSearchTextsKeepsFlagsAndCount) {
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
