// The search criteria of the run, read by the selection and the list header,
// written by the search dialog; and the test of one post against them.
#pragma once
#include <cstdint>
#include <string>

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

bool MeetsCriteria(uint16_t post);
