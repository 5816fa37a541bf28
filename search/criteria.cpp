// Owns g_criteria. Placeholder test until the criteria test lands.
#include "search/criteria.h"

SearchCriteria g_criteria{};

void ResetSearchTexts() {
  g_criteria.pseudonym.clear();
  g_criteria.pseudonym_key.clear();
  g_criteria.topic.clear();
  g_criteria.word.clear();
  g_criteria.question_number = 0;
}

bool MeetsCriteria(uint16_t) { return false; }
