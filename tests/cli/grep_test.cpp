// wirlo grep with the options grep users reach for, on one small issue
// whose posts hold the cases: whole words at umlauts and underscores, -v,
// -e, -E through PCRE2, -q, -m, --total, the categories and the dates, an
// operand shaped like an issue, the usage errors; and the context lines of
// -n beside what GNU grep writes for the same lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/grep_match.h"
#include "support/screen_test.h"
#include "support/wirlo_run.h"
#include "tools/lib/issue_writer.h"

namespace {

using GrepResult = WirloRun;

GrepResult Wirlo(const std::vector<std::string>& args) { return RunWirloMain(args, {"--charset=utf-8", "-C", "forum"}); }

// Labels of the four posts, in the order of the post list.
constexpr const char* kP1 = "1998-01-1000-001";
constexpr const char* kP2 = "1998-01-2203-001";
constexpr const char* kP3 = "1998-01-2600-002";
constexpr const char* kP4 = "1998-01-3000-001";

class GrepTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    SamplePost p1;
    p1.type = 'I';
    p1.category = 1000;
    p1.number = 1;
    p1.pseudonym = "Modemmann";
    p1.topic = "Modem kaputt";
    p1.text = "Das Modem klingelt.\r\nKein Modemkabel da.\r\nMODEM laut\r\nZeile vier\r\nZeile f\x81nf\r\n"
              "Zeile sechs\r\nModem wieder\r\nZeile acht\r\nZeile neun\r\nModem am Ende";
    p1.date = "19980110";
    SamplePost p2;
    p2.type = 'F';
    p2.category = 2203;
    p2.number = 1;
    p2.pseudonym = "Gr\x84" "fin";
    p2.topic = "\x9A" "bermodem";
    p2.text = "Ein \x9A" "bermodem? Nein.\r\n_Modem_ ja\r\nmodems";
    p2.date = "19980120";
    SamplePost p3;
    p3.type = 'A';
    p3.category = 2600;
    p3.number = 2;
    p3.pseudonym = "Bastler";
    p3.topic = "Re: Modem kaputt";
    p3.ref_year = 98;
    p3.ref_issue = 1;
    p3.ref_category = 1000;
    p3.ref_number = 1;
    p3.text = "Nichts davon.";
    p3.date = "19980201";
    SamplePost p4;
    p4.type = 'I';
    p4.category = 3000;
    p4.number = 1;
    p4.pseudonym = "Fu\xE1" "baller";
    p4.topic = "Stra\xE1" "e";
    p4.text = "Stra\xE1" "e und Ma\xE1\r\nFu\xE1" "ball am Abend\r\n\x84Modem und Modem\x84";
    p4.date = "19980215";
    std::filesystem::create_directories("forum");
    ASSERT_TRUE(WriteIssue("1998-01", BuildIssue({p1, p2, p3, p4}), "forum"));
  }
};

std::string Lines(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) s += std::string(l) + "\n";
  return s;
}

TEST_F(GrepTest, OptionsAsGrepHasThem) {
  const struct {
    std::vector<std::string> args;
    std::string out;
    int status;
  } cases[] = {
      {{"grep", "-l", "Modem"}, Lines({kP1, kP2, kP4}), 0},
      // -w: a letter (umlauts too), a digit or _ beside the match makes it
      // part of a longer word.
      {{"grep", "-lw", "Modem"}, Lines({kP1}), 0},
      {{"grep", "-lwi", "modem"}, Lines({kP1}), 0},
      {{"grep", "-lw", "Ma\xC3\x9F"}, Lines({kP4}), 0},
      {{"grep", "-lw", "Stra"}, "", 1},  // ß is a letter
      {{"grep", "-lv", "Modem"}, Lines({kP3}), 0},
      {{"grep", "-l", "-e", "Ma\xC3\x9F", "-e", "Nein"}, Lines({kP2, kP4}), 0},
      {{"grep", "-l", "-e", "1998-01"}, "", 1},  // a word shaped like an issue, with -e
      // -E: PCRE2 over the text as characters, ^ and $ at its line ends.
      {{"grep", "-lE", "^Modem"}, Lines({kP1}), 0},
      {{"grep", "-lE", "Ende$"}, Lines({kP1}), 0},
      {{"grep", "-lE", "Fu(\xC3\x9F|ss)ball"}, Lines({kP4}), 0},
      {{"grep", "-lEi", "\xC3\xBC" "bermodem"}, Lines({kP2}), 0},
      {{"grep", "-lEw", "Modem"}, Lines({kP1}), 0},
      {{"grep", "-lE", "Modem(kabel|s)"}, Lines({kP1}), 0},
      {{"grep", "-lE", "a|."}, Lines({kP1, kP2, kP3, kP4}), 0},  // no literal to look for first
      {{"grep", "-lE", "\\d"}, "", 1},
      {{"grep", "-lE", "klingelt\\.\\r?$"}, Lines({kP1}), 0},
      // Counts, -q, -m.
      {{"grep", "-c", "Modem"}, "1998-01:3\n", 0},
      {{"grep", "-c", "--total", "Modem"}, "1998-01:3\n3\n", 0},
      {{"grep", "--total", "Modem"}, "3\n", 0},
      {{"grep", "--total", "Quarz"}, "0\n", 1},
      {{"grep", "-q", "Modem"}, "", 0},
      {{"grep", "-q", "Quarz"}, "", 1},
      {{"grep", "-l", "-m", "2", "Modem"}, Lines({kP1, kP2}), 0},
      {{"grep", "-c", "-m", "2", "Modem"}, "1998-01:2\n", 0},
      {{"grep", "-l", "-m", "0", "Modem"}, "", 1},
      // Criteria of wirlo's own.
      {{"grep", "-l", "--category", "2203"}, Lines({kP2}), 0},
      {{"grep", "-l", "--main", "22"}, Lines({kP2, kP3}), 0},
      {{"grep", "-l", "--main=26"}, Lines({kP2, kP3}), 0},
      {{"grep", "-l", "--main=10"}, Lines({kP1}), 0},
      {{"grep", "-l", "--since", "1998-01-20"}, Lines({kP2, kP3, kP4}), 0},
      {{"grep", "-l", "--until", "1998-01-20"}, Lines({kP1, kP2}), 0},
      {{"grep", "-l", "--since=1998-01-20", "--until=1998-01-20"}, Lines({kP2}), 0},
      {{"grep", "-l", "--since=1998-01-20", "Modem"}, Lines({kP2, kP4}), 0},
      // With a criterion, an operand shaped like an issue is one.
      {{"grep", "-l", "--type=A", "1998-01"}, Lines({kP3}), 0},
      {{"grep", "-l", "--type=A", "1998-01.dbf"}, Lines({kP3}), 0},
      {{"grep", "-l", "--type=A", "davon", "1998-01"}, Lines({kP3}), 0},
      {{"grep", "-l", "--type=A", "Modem", "1998-01"}, "", 1},
  };
  for (const auto& c : cases) {
    std::string trace;
    for (const std::string& a : c.args) trace += a + " ";
    SCOPED_TRACE(trace);
    const GrepResult r = Wirlo(c.args);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(GrepTest, UsageErrorsAreStatusTwo) {
  const struct {
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {{"grep"}, "wirlo: grep wants a WORD, -e PATTERN or a criterion"},
      {{"grep", "-c"}, "wirlo: grep wants a WORD"},
      {{"grep", "-h", "x"}, "wirlo: unknown option -h for grep"},  // -h is no help
      {{"grep", "--type=A", "1998-3"}, "wirlo: 1998-3: no such issue"},
      {{"grep", "--type=A", "1998-01", "1998-02"}, "wirlo: 1998-02: no such issue"},
      {{"grep", "-E", "Modem("}, "wirlo: the pattern does not compile: missing closing parenthesis"},
      {{"grep", "-A", "x", "-n", "Modem"}, "wirlo: -A wants a number of lines"},
      {{"grep", "-A", "1", "Modem"}, "wirlo: -A, -B and -C go with -n"},
      {{"grep", "-m", "-1", "Modem"}, "wirlo: -m wants a number of posts"},
      {{"grep", "--main", "5"}, "wirlo: --main wants a hundred of the catalogue"},
      {{"grep", "--main", "100"}, "wirlo: --main wants a hundred of the catalogue"},
      {{"grep", "--since", "1998-13-01"}, "wirlo: --since wants a date, YYYY-MM-DD"},
      {{"grep", "--until", "1998-1-1"}, "wirlo: --until wants a date, YYYY-MM-DD"},
      {{"grep", "--category", "0"}, "wirlo: --category wants a category number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const GrepResult r = Wirlo(c.args);
    EXPECT_EQ(r.status, kCliError);
    EXPECT_EQ(r.err.substr(0, std::string(c.err).size()), c.err);
  }
}

TEST_F(GrepTest, LinesOfInvertedAndRegularExpressionSearches) {
  EXPECT_EQ(Wirlo({"grep", "-n", "-E", "^Zeile (vier|acht)$"}).out,
            std::string(kP1) + ":4:  Zeile vier\n" + kP1 + ":8:  Zeile acht\n");
  // -v -n: the lines that do not match, of the posts that do not.
  EXPECT_EQ(Wirlo({"grep", "-nv", "Modem"}).out, std::string(kP3) + ":1: Nichts davon.\n");
  EXPECT_EQ(Wirlo({"--json", "grep", "-n", "-w", "Ma\xC3\x9F"}).out,
            "{\"label\":\"1998-01-3000-001\",\"issue\":\"1998-01\",\"file\":\"forum/1998-01.DBF\","
            "\"date\":\"1998-02-15\",\"line\":1,\"text\":\" Stra\xC3\x9F" "e und Ma\xC3\x9F\"}\n");
}

TEST_F(GrepTest, ColoursAsGrepWritesThem) {
  const std::string m = "\33[01;31m\33[K", l = "\33[35m\33[K", n = "\33[32m\33[K", s = "\33[36m\33[K", e = "\33[m\33[K";
  EXPECT_EQ(Wirlo({"--color=always", "grep", "-n", "klingelt"}).out,
            l + kP1 + e + s + ":" + e + n + "1" + e + s + ":" + e + " Das Modem " + m + "klingelt" + e + ".\n");
  EXPECT_EQ(Wirlo({"--color=never", "grep", "-n", "klingelt"}).out, std::string(kP1) + ":1: Das Modem klingelt.\n");
  // Not a terminal: auto is off, also for --color alone.
  EXPECT_EQ(Wirlo({"grep", "-n", "klingelt"}).out, std::string(kP1) + ":1: Das Modem klingelt.\n");
  EXPECT_EQ(Wirlo({"--color", "grep", "-n", "klingelt"}).out, std::string(kP1) + ":1: Das Modem klingelt.\n");
  setenv("GREP_COLORS", "mt=01;32:fn=:se=\33]0;x\a", 1);  // a value that is no colour is passed over
  const std::string out = Wirlo({"--color=always", "grep", "-E", "-n", "kling|Ende"}).out;
  unsetenv("GREP_COLORS");
  EXPECT_EQ(out, std::string(kP1) + s + ":" + e + n + "1" + e + s + ":" + e + " Das Modem \33[01;32m\33[Kkling" + e +
                     "elt.\n" + kP1 + s + ":" + e + n + "10" + e + s + ":" + e + "  Modem am \33[01;32m\33[KEnde" + e +
                     "\n");
}

// The context lines of -n against GNU grep over the same lines, named as
// the post: the same lines, the same marks (: and -), the same "--".
TEST_F(GrepTest, ContextLinesAreGrepsOwn) {
  if (std::system("grep --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no grep to compare with";
  // The post's lines as -n writes them, into a file named as the post.
  const GrepResult all = Wirlo({"grep", "-n", "--category=1000", ""});
  ASSERT_EQ(all.status, kCliFound);
  std::istringstream in(all.out);
  std::string text, line;
  while (std::getline(in, line)) text += line.substr(line.find(':', line.find(':') + 1) + 1) + "\n";
  dir()->Write(kP1, text);
  const std::vector<std::vector<std::string>> cases = {
      {"-A1", "Modem"}, {"-B2", "Modem"}, {"-C1", "Modem"}, {"-C0", "Modem"}, {"-A3", "-B1", "Modem"},
      {"-A1", "-w", "Modem"}, {"-C2", "-i", "modem"}, {"-B1", "-E", "(vier|neun)$"},
  };
  for (const auto& c : cases) {
    std::string options;
    for (const std::string& o : c) options += " '" + o + "'";
    SCOPED_TRACE(options);
    const std::string cmd = "LC_ALL=C.UTF-8 grep -H -n" + options + " " + kP1 + " > expected.txt";
    ASSERT_EQ(std::system(cmd.c_str()) >> 8, 0);
    std::vector<std::string> args{"grep", "-n", "--category=1000"};
    args.insert(args.end(), c.begin(), c.end());
    EXPECT_EQ(Wirlo(args).out, dir()->Read("expected.txt"));
  }
}

}  // namespace

namespace {

// The literal a regular expression needs: a wrong one would make the
// search pass over posts that match, so each case says what every match
// must hold, or that nothing can be said.
TEST(RegexLiteralsTest, WhatEveryMatchHolds) {
  const struct {
    const char* pattern;
    bool found;
    std::vector<std::string> literals;
  } cases[] = {
      {"Modem", true, {"Modem"}},
      {"Modems?", true, {"Modem"}},
      {"Mode[mn]", true, {"Mode"}},
      {"Quarz.*uhr", true, {"Quarz"}},
      {"^Zeile (vier|acht)$", true, {"Zeile "}},
      {"ab+c", true, {"ab"}},
      {"x{0,3}yz", true, {"yz"}},
      {"xy{2}z", true, {"xy"}},
      {"a\\.b", true, {"a.b"}},
      {"Fu(\xC3\x9F|ss)ball", true, {"ball"}},
      {"Modem|Drucker", true, {"Modem", "Drucker"}},
      {"\\bModem\\b", true, {"Modem"}},
      {"Mo(?:dem)", true, {"Mo"}},
      {"a|.", false, {}},
      {"\\d+", false, {}},
      {"(?i)modem", false, {}},  // options change how the rest is read
      {"(*UCP)Modem", false, {}},
      {"\\QModem\\E", false, {}},
      {"\\p{L}odem", false, {}},
      {"\\x41BC", false, {}},
      {"a{,3}", false, {}},  // {0,3} to newer PCRE2
      {"", false, {}},
      {"(", false, {}},
      {"[", false, {}},
      {"*a", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    std::vector<std::string> got;
    EXPECT_EQ(RegexLiterals(c.pattern, &got), c.found);
    EXPECT_EQ(got, c.literals);
  }
}

}  // namespace
