/*
 * Checks the help text of each edition as a plain string, so no terminal or screen setup is
 * involved.
 */
#include "shell/usage.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The help text is read in a terminal of 80 columns, and names what differs
// between the editions.
TEST(UsageTest, BothEditions) {
  struct Case {
    const Edition* edition;
    bool mentions_store_code;
  } cases[] = {{&kMultiEdition, true}, {&kSingleEdition, false}};
  for (Case c : cases) {
    std::string text = UsageText(*c.edition);
    SCOPED_TRACE(text);
    // Searching backwards from position 0 can match only at the very start, so nothing may precede
    // the usage line.
    EXPECT_EQ(text.rfind(std::string("Usage: ") + c.edition->command_name + " [-C DIR] [ISSUE]\n", 0), 0u);
    // Comparing with the flag also demands that the single edition leaves this exit code out.
    EXPECT_EQ(text.find("  5   ") != std::string::npos, c.mentions_store_code);
    EXPECT_EQ(text.find("H_DAT") != std::string::npos, c.mentions_store_code);
    for (const char* must : {"Runtime error N", "  0   ", "  69  ", "TERM", "NO_COLOR", " -h | --help | -V | --version\n",
                             "directory the program was started in"})
      EXPECT_NE(text.find(must), std::string::npos) << must;
    EXPECT_EQ(text.find("Windows"), std::string::npos) << "a Linux program's help";
    std::istringstream lines(text);
    // The limit counts bytes without the newline, so a line never fills the last of the 80
    // columns.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
  }
}

}  // namespace
