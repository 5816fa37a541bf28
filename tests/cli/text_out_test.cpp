// wirlo's text on its way out: the stored bytes, UTF-8 glyphs, and on a
// terminal no control byte of a post or a name as it is. (The locale's
// charset through iconv is run end to end, in tests/e2e/test_hostile_bytes.py,
// as the locale is the process's.)
#include "cli/text_out.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextOut, PostBytesInEachFormAndOnATerminal) {
  const TextForm cp_pipe{TextCharset::kCp437, false, false};
  const TextForm cp_tty{TextCharset::kCp437, false, true};
  const TextForm utf_pipe{TextCharset::kUtf8, false, false};
  const TextForm utf_tty{TextCharset::kUtf8, false, true};
  const struct {
    const char* what;
    std::string cp437;
    std::string cp_pipe, cp_tty, utf8;  // UTF-8 is the same on a terminal
  } cases[] = {
      {"plain", "Modem", "Modem", "Modem", "Modem"},
      // Code page 437 keeps most umlauts at 80h-9Fh: a terminal gets them in
      // cat -v's notation too.
      {"umlauts", "\x9a" "ber M\x94hre \xe1", "\x9a" "ber M\x94hre \xe1", "M-^Zber MM-^Thre \xe1",
       "\xc3\x9c" "ber M\xc3\xb6hre \xc3\x9f"},
      {"escape sequences", "\x1b]0;T\x07\x1b[2J", "\x1b]0;T\x07\x1b[2J", "^[]0;T^G^[[2J",
       "\xe2\x86\x90]0;T\xe2\x80\xa2\xe2\x86\x90[2J"},
      {"DEL, tab, NUL", std::string("\x7f\t\0", 3), std::string("\x7f\t\0", 3), "^?^I^@",
       "\xe2\x8c\x82\xe2\x97\x8b "},
      // 9Bh is the cent sign here, a CSI to an 8-bit terminal.
      {"C1 range of code page 437", "\x9b" "2J\x9f", "\x9b" "2J\x9f", "M-^[2JM-^_", "\xc2\xa2" "2J\xc6\x92"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Shown(c.cp437, cp_pipe), c.cp_pipe);
    EXPECT_EQ(Shown(c.cp437, cp_tty), c.cp_tty);
    EXPECT_EQ(Shown(c.cp437, utf_pipe), c.utf8);
    EXPECT_EQ(Shown(c.cp437, utf_tty), c.utf8);
  }
}

TEST(TextOut, HostNamesAreTheirBytesAndQuotedOnATerminal) {
  const TextForm pipe{TextCharset::kUtf8, false, false};
  const TextForm tty{TextCharset::kUtf8, false, true};
  EXPECT_EQ(ShownHostName("zek/M\xc3\xa4rchen/1997-01.DBF", pipe), "zek/M\xc3\xa4rchen/1997-01.DBF");
  EXPECT_EQ(ShownHostName("zek/M\xc3\xa4rchen/1997-01.DBF", tty), "zek/M\xc3\xa4rchen/1997-01.DBF");
  EXPECT_EQ(ShownHostName("M\xe4rchen/1997-01.DBF", pipe), "M\xe4rchen/1997-01.DBF");
  EXPECT_EQ(ShownHostName("M\xe4rchen/1997-01.DBF", tty), "$'M\\344rchen/1997-01.DBF'");
  EXPECT_EQ(ShownHostName("\x1b[2J/1997-01.DBF", pipe), "\x1b[2J/1997-01.DBF");
  EXPECT_EQ(ShownHostName("\x1b[2J/1997-01.DBF", tty), "$'\\033[2J/1997-01.DBF'");
}

}  // namespace
