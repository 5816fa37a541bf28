/*
 * Runs capability strings through ExpandPadding under different line rules and checks that each
 * $<...> mark becomes pad bytes, vanishes, or stays as text when malformed.
 */
#include "platform/screen/padding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Padding, MarksBecomePadCharactersOrNothing) {
  // Flow control drops plain marks, but a slash makes one mandatory: $<200/> at 300 baud still
  // gives 6 bytes.
  const PaddingRule xon{true, 38400, 0, '\0', false};
  const PaddingRule slow{false, 9600, 0, '\0', false};
  const PaddingRule fast_enough{false, 1200, 2400, '\0', false};  // below pb
  const PaddingRule pad_char{false, 9600, 0, '\x7f', false};
  const PaddingRule none{false, 9600, 0, '\0', true};  // npc
  struct Case {
    const char* what;
    std::string cap;
    PaddingRule rule;
    // A std::string, so that NUL pad bytes count in the comparison.
    std::string want;
  };
  // Counts assume ten bits per byte, rounded to nearest: at 9600 baud 5 ms is 4.8, so 5 bytes, and
  // 2.5 ms is 2.4, so 2.
  const Case cases[] = {
      {"flow control drops the mark", "\x1b[H\x1b[J$<50>", xon, "\x1b[H\x1b[J"},
      {"in the middle too", "\x1b[m\x0f$<2>\x1b[1m", xon, "\x1b[m\x0f\x1b[1m"},
      {"5 ms at 9600 baud", "\x1b[1;1H$<5>", slow, "\x1b[1;1H" + std::string(5, '\0')},
      {"tenths and proportional", "x$<2.5*>", slow, "x" + std::string(2, '\0')},
      {"mandatory even with flow control", "\x1b[?5h$<200/>\x1b[?5l", PaddingRule{true, 300, 0, '\0', false},
       "\x1b[?5h" + std::string(6, '\0') + "\x1b[?5l"},
      {"below pb no padding", "\x1bM$<5>", fast_enough, "\x1bM"},
      {"the entry's pad character", "\x1bM$<1>", pad_char, "\x1bM\x7f"},
      {"npc: nothing to pad with", "\x1bM$<5>", none, "\x1bM"},
      {"not a mark", "$<x>$<$5>$<5", slow, "$<x>$<$5>$<5"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandPadding(c.cap, c.rule), c.want) << c.what;
}

}  // namespace
