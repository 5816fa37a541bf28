// The search criteria of the run, read by the selection and the list header,
// written by the search dialog; and the test of one post against them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "issue/post_header.h"

struct SearchCriteria {
  std::string pseudonym;      // as typed (the escape result after ESC there)
  std::string pseudonym_key;  // blanks removed, UpperCaseGerman; empty = none
  std::string topic;          // empty = none
  std::string word;           // empty = no word search
  bool infos, fragen, antworten;
  uint16_t question_number;  // 0 = none
  uint8_t criteria_count;
  bool all_categories;  // search every category of the issue
  bool no_criteria;     // criteria_count == 0
  bool note_flag;       // E-WIRLO: the first dialog of the run shows its note
};

extern SearchCriteria g_criteria;

// Empties the four strings and the question number (the table of contents
// does this when it opens a category).
void ResetSearchTexts();

// Post i of the current issue against g_criteria.
bool MeetsCriteria(uint16_t post);
// Any post against any criteria: the pseudonym key a prefix of the
// pseudonym with its blanks removed and upper-cased, the topic an exact
// substring, the type any of the chosen ones, the question number equal to
// ref_number; met when every given criterion is (criteria_count of them).
bool PostMeetsCriteria(const PostHeader& p, const SearchCriteria& c);

// The pseudonym key of a typed pseudonym: every blank removed, then
// UpperCaseGerman.
std::string PseudonymKey(std::string_view typed);

// The fields of the search dialog as typed; what is left out is empty.
struct TypedCriteria {
  std::string_view pseudonym{}, topic{}, word{};
  bool infos = false, fragen = false, antworten = false;
  uint16_t question_number = 0;
};

// Criteria as the dialog and the search run complete them, from the typed
// fields: one criterion each for a pseudonym, a topic and a question number
// other than 0, one for the types together when any is chosen; the word
// counts for none.
SearchCriteria CriteriaFor(const TypedCriteria& typed);

// The word as a case-insensitive search compares it: UpperCaseGerman.
std::string FoldedWord(std::string_view word);
