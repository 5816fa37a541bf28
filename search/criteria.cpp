// The search criteria of the run and the test of one post against them.
// Owns g_criteria; reads the current issue's post table (g_issue).
#include "search/criteria.h"

#include "issue/issue_state.h"
#include "screen/toolkit.h"

SearchCriteria g_criteria{};

void ResetSearchTexts() {
  g_criteria.pseudonym.clear();
  g_criteria.pseudonym_key.clear();
  g_criteria.topic.clear();
  g_criteria.word.clear();
  g_criteria.question_number = 0;
}

bool MeetsCriteria(uint16_t post) {
  const PostHeader& p = Post(post);
  const SearchCriteria& c = g_criteria;
  unsigned met = 0;

  if (!c.pseudonym_key.empty()) {
    // The typed pseudonym is a prefix of the post's, blanks and letter case
    // (umlauts included) aside; a key longer than the pseudonym never meets.
    std::string packed;
    for (char ch : Pseudonym(p))
      if (ch != ' ') packed.push_back(ch);
    packed = UpperCaseGerman(packed);
    if (packed.compare(0, c.pseudonym_key.size(), c.pseudonym_key) == 0 &&
        packed.size() >= c.pseudonym_key.size())
      ++met;
  }
  if (!c.topic.empty() && Topic(p).find(c.topic) != std::string_view::npos) ++met;
  // The three types count as one criterion together: each post has one type,
  // so it meets when its type is any of the chosen ones.
  if ((c.infos && p.post_type == 'I') || (c.fragen && p.post_type == 'F') ||
      (c.antworten && p.post_type == 'A'))
    ++met;
  if (c.question_number != 0 && ZeroPad(c.question_number, 3) == ZeroPad(p.ref_number, 3)) ++met;
  return met == c.criteria_count;
}
