// Search criteria for tests, in the order the search dialog asks for them.
#pragma once
#include <cstdint>
#include <string_view>

#include "search/criteria.h"

// What a test sets; what it leaves out is empty, false or 0.
struct CriteriaFields {
  std::string_view key{}, topic{}, word{};
  bool infos = false, fragen = false, antworten = false;
  uint16_t question = 0;
  uint8_t count = 0;
};

// The no-criteria flag follows the criteria count; everything else is clear.
inline SearchCriteria MakeCriteria(const CriteriaFields& f) {
  SearchCriteria c{};
  c.pseudonym_key = f.key;
  c.topic = f.topic;
  c.word = f.word;
  c.infos = f.infos;
  c.fragen = f.fragen;
  c.antworten = f.antworten;
  c.question_number = f.question;
  c.criteria_count = f.count;
  c.no_criteria = f.count == 0;
  return c;
}
