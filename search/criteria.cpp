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

std::string PseudonymKey(std::string_view typed) {
  std::string packed;
  for (char ch : typed)
    if (ch != ' ') packed.push_back(ch);
  return UpperCaseGerman(packed);
}

std::string FoldedWord(std::string_view word) { return UpperCaseGerman(word); }

SearchCriteria CriteriaFor(const TypedCriteria& typed) {
  SearchCriteria c{};
  c.pseudonym = typed.pseudonym;
  c.topic = typed.topic;
  c.word = typed.word;
  c.infos = typed.infos;
  c.fragen = typed.fragen;
  c.antworten = typed.antworten;
  c.question_number = typed.question_number;
  if (!c.pseudonym.empty()) {
    c.pseudonym_key = PseudonymKey(c.pseudonym);
    ++c.criteria_count;
  }
  if (!c.topic.empty()) ++c.criteria_count;
  if (c.infos || c.fragen || c.antworten) ++c.criteria_count;
  if (c.question_number != 0) ++c.criteria_count;
  c.no_criteria = c.criteria_count == 0;
  return c;
}

bool MeetsCriteria(uint16_t post) { return PostMeetsCriteria(Post(post), g_criteria); }

bool PostMeetsCriteria(const PostHeader& p, const SearchCriteria& c) {
  unsigned met = 0;

  if (!c.pseudonym_key.empty()) {
    // The typed pseudonym is a prefix of the post's, blanks and letter case
    // (umlauts included) aside; a key longer than the pseudonym never meets.
    const std::string packed = PseudonymKey(Pseudonym(p));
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
