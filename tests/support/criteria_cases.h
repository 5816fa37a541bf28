// The rules of the search criteria as a table of cases: the reader's
// criteria test and wirlo grep's options are both held to it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "issue/post_header.h"
#include "platform/text/cp437.h"
#include "support/post_fixture.h"

// One post, the criteria put to it and the expected answer. The three type flags add one to count
// together, so infos with fragen is 1 and a post of either type meets it. A question number adds
// its own: antworten with question 17 makes 2. A wrong count would change what a case tests.
struct CriteriaCase {
  const char* name;
  PostHeader post;
  std::string key, topic;  // the pseudonym key (upper case, no blanks), the topic
  bool infos, fragen, antworten;
  uint16_t question;
  uint8_t count;  // as the search run completes it: the types count once
  bool meets;
};

// Builds a fresh table on each call, so a test may change its copy. Two cases differ only in
// count: with nothing set, count 0 is met by any post, while count 1 is not met, as no criterion
// is there to fulfil it.
inline std::vector<CriteriaCase> CriteriaCases() {
  // Shared by several cases: "AB" is a prefix of this pseudonym once case is ignored, and "ABCD"
  // is one letter too long.
  const PostHeader abc = MakePost('I', 1000, 1, "Abc", "Neuer Drucker?");
  return {
      {"key is a prefix, case aside", abc, "AB", "", false, false, false, 0, 1, true},
      {"blanks in the pseudonym do not matter", MakePost('I', 1000, 1, " a b", ""), "AB", "", false, false, false,
       0, 1, true},
      {"other characters do", MakePost('I', 1000, 1, "AB-C", ""), "ABC", "", false, false, false, 0, 1, false},
      {"letters must come first", MakePost('I', 1000, 1, "XAB", ""), "AB", "", false, false, false, 0, 1, false},
      {"key longer than the pseudonym", abc, "ABCD", "", false, false, false, 0, 1, false},
      {"umlauts are upper-cased", MakePost('I', 1000, 1, "müller"_cp, ""), "MÜLLER"_cp, "", false, false, false, 0,
       1, true},
      {"topic is a substring", abc, "", "Drucker", false, false, false, 0, 1, true},
      {"topic is case-exact", MakePost('I', 1000, 1, "", "drucker"), "", "Drucker", false, false, false, 0, 1, false},
      {"infos and questions: an info", abc, "", "", true, true, false, 0, 1, true},
      {"infos and questions: a question", MakePost('F', 1000, 1, "", ""), "", "", true, true, false, 0, 1, true},
      {"infos and questions: an answer", MakeAnswer(1000, 1, "", 97, 1, 1000, 5), "", "", true, true, false, 0, 1,
       false},
      {"answers to question 17", MakeAnswer(1000, 1, "", 96, 3, 1200, 17), "", "", false, false, true, 17, 2, true},
      {"answer to another question", MakeAnswer(1000, 1, "", 96, 3, 1200, 18), "", "", false, false, true, 17, 2,
       false},
      {"question number 0 counts but tests nothing", abc, "", "", false, false, false, 0, 1, false},
      {"pseudonym met, topic not", abc, "AB", "Modem", false, false, false, 0, 2, false},
      {"pseudonym, topic and type met", abc, "AB", "Drucker", true, false, false, 0, 3, true},
      {"no criteria", abc, "", "", false, false, false, 0, 0, true},
  };
}
