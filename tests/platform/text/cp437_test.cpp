// UTF-8 as the program judges it: what is valid UTF-8, and what the way
// back to code page 437 makes of text that is not.
#include "platform/text/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Cp437Test, OnlyShortestFormsOfRealCharactersAreUtf8) {
  const struct {
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"", true},
      {"Modem", true},
      {"M\xC3\xA4rchen", true},
      {"\xE2\x94\x80", true},            // ─
      {"\xF0\x9F\x98\x80", true},        // U+1F600
      {"\xF4\x8F\xBF\xBF", true},        // U+10FFFF, the last
      {"M\xE4rchen", false},             // Latin-1
      {"\xC3", false},                   // cut
      {"\xC0\x80", false},               // NUL written long
      {"\xC1\xBF", false},               // DEL written long
      {"\xE0\x80\xAF", false},           // '/' written long
      {"\xF0\x80\x80\xAF", false},       // '/' written longer
      {"\xED\xA0\x80", false},           // a surrogate
      {"\xED\xBF\xBF", false},           // the last surrogate
      {"\xEE\x80\x80", true},            // U+E000, just past them
      {"\xF4\x90\x80\x80", false},       // past U+10FFFF
      {"\x80", false},                   // a continuation alone
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(IsUtf8(c.bytes), c.utf8);
  }
  // An argument typed as a long NUL does not become a NUL byte.
  std::string out;
  EXPECT_FALSE(Cp437FromUtf8Exact("a\xC0\x80" "b", &out));
  EXPECT_EQ(Cp437FromUtf8("a\xC0\x80" "b").find('\0'), std::string::npos);
}

}  // namespace
