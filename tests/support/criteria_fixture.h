// Search criteria for tests, in the order the search dialog asks for them.
#pragma once
#include <cstdint>
#include <string_view>

#include "search/criteria.h"

// The no-criteria flag follows the criteria count; everything else is clear.
inline SearchCriteria MakeCriteria(std::string_view key, std::string_view topic, std::string_view word, bool infos, bool fragen,
                                   bool antworten, uint16_t question, uint8_t count) {
  SearchCriteria c{};
  c.pseudonym_key = key;
  c.topic = topic;
  c.word = word;
  c.infos = infos;
  c.fragen = fragen;
  c.antworten = antworten;
  c.question_number = question;
  c.criteria_count = count;
  c.no_criteria = count == 0;
  return c;
}
