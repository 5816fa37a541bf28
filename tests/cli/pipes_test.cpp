// wirlo between other programs: labels read from standard input with "-"
// (grep -l and grep --json piped into show, export and thread), show's
// JSON, and the pager on a terminal (a fake pager that keeps what it
// gets, in a pseudo-terminal).
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "support/screen_test.h"
#include "tools/lib/issue_writer.h"
#include "tools/lib/samples.h"

namespace {

struct PipeResult {
  int status;
  std::string out, err;
};

std::string pt_Slurp(std::FILE* f) {
  std::string s;
  std::rewind(f);
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
  return s;
}

// wirlo with its standard input from `in` and its output into `out` (a
// file when null).
PipeResult Wirlo(std::vector<std::string> args, const std::string& in = "", std::FILE* out = nullptr) {
  args.insert(args.begin(), {"wirlo", "--charset=utf-8"});
  std::vector<char*> argv;
  for (std::string& w : args) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::FILE* input = std::tmpfile();
  std::fwrite(in.data(), 1, in.size(), input);
  std::rewind(input);
  std::FILE* file = out != nullptr ? out : std::tmpfile();
  std::FILE* err = std::tmpfile();
  const int status = WirloMainFrom(static_cast<int>(args.size()), argv.data(), input, file, err);
  PipeResult r{status, out != nullptr ? "" : pt_Slurp(file), pt_Slurp(err)};
  EXPECT_EQ(std::fclose(input), 0);
  if (out == nullptr) {
    EXPECT_EQ(std::fclose(file), 0);
  }
  EXPECT_EQ(std::fclose(err), 0);
  return r;
}

class PipesTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    for (const auto& [name, files] : BuildSampleArchive()) ASSERT_TRUE(WriteIssue(name, files));
  }
};

TEST_F(PipesTest, GrepLabelsPipedIntoShowExportAndThread) {
  const PipeResult labels = Wirlo({"grep", "-l", "Hieroglyphen", "1997-03"});
  ASSERT_EQ(labels.status, kCliFound);
  std::vector<std::string> args{"show"};
  for (std::size_t at = 0, nl; (nl = labels.out.find('\n', at)) != std::string::npos; at = nl + 1)
    args.push_back(labels.out.substr(at, nl - at));
  const PipeResult named = Wirlo(args);
  ASSERT_EQ(named.status, kCliFound);
  // The same posts from the pipe, from grep's text and from its JSON lines
  // (CR LF and empty lines too), and "-" beside labels given.
  const PipeResult json = Wirlo({"--json", "grep", "-l", "Hieroglyphen", "1997-03"});
  std::string crlf;
  for (char c : labels.out) crlf += c == '\n' ? std::string("\r\n\n") : std::string(1, c);
  for (const std::string& in : {labels.out, json.out, crlf}) {
    const PipeResult piped = Wirlo({"show", "-"}, in);
    EXPECT_EQ(piped.status, kCliFound) << piped.err;
    EXPECT_EQ(piped.out, named.out);
    EXPECT_EQ(piped.err, "");
  }
  const PipeResult both = Wirlo({"show", "1997-01-9000-001", "-"}, labels.out.substr(0, labels.out.find('\n') + 1));
  EXPECT_EQ(both.out.substr(0, 26), "Beitrag: 1997-01-9000-001\n");
  EXPECT_NE(both.out.find("Beitrag: " + labels.out.substr(0, labels.out.find('\n')) + "\n"), std::string::npos);

  std::filesystem::create_directory("texte");
  const PipeResult exported = Wirlo({"export", "--to", "texte", "-"}, json.out);
  EXPECT_EQ(exported.status, kCliFound) << exported.err;
  EXPECT_EQ(std::count(exported.out.begin(), exported.out.end(), '\n'),
            std::count(labels.out.begin(), labels.out.end(), '\n'));

  const PipeResult one = Wirlo({"thread", "-"}, "1997-03-1000-015\n");
  EXPECT_EQ(one.status, kCliFound) << one.err;
  EXPECT_EQ(one.out, Wirlo({"thread", "1997-03-1000-015"}).out);
  const PipeResult two = Wirlo({"thread", "-"}, labels.out);
  EXPECT_EQ(two.status, kCliError);
  EXPECT_EQ(two.err.substr(0, 47), "wirlo: thread wants one LABEL, standard input g");
  const PipeResult none = Wirlo({"show", "-"}, "{\"issue\":\"1997-03\"}\n");
  EXPECT_EQ(none.status, kCliError);
  EXPECT_EQ(none.err, "wirlo: standard input, line 1: a JSON line without a label\n");
}

// A label in JSON that is no UTF-8 ({"bytes": base64}) comes back as its
// bytes: two folders of Latin-1 names, each with a 1997-01, so that the
// labels name them.
TEST_F(PipesTest, LabelsOfHostBytesComeBackFromJson) {
  const auto archive = BuildSampleArchive();
  for (const char* folder : {"zek/M\xE4rz", "zek/Mai"}) {
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(WriteIssue(archive[0].first, archive[0].second, folder));
  }
  const PipeResult json = Wirlo({"-r", "-C", "zek", "--json", "grep", "-l", "Drucker"});
  ASSERT_EQ(json.status, kCliFound);
  EXPECT_NE(json.out.find("{\"label\":{\"bytes\":\""), std::string::npos);
  const PipeResult text = Wirlo({"-r", "-C", "zek", "grep", "-l", "Drucker"});
  std::string shown;
  for (std::size_t at = 0, nl; (nl = text.out.find('\n', at)) != std::string::npos; at = nl + 1)
    shown += "Beitrag: " + text.out.substr(at, nl - at) + "\n";
  const PipeResult piped = Wirlo({"-r", "-C", "zek", "show", "-"}, json.out);
  EXPECT_EQ(piped.status, kCliFound) << piped.err;
  std::string headers;
  for (std::size_t at = 0, nl; (nl = piped.out.find('\n', at)) != std::string::npos; at = nl + 1)
    if (piped.out.compare(at, 9, "Beitrag: ") == 0) headers += piped.out.substr(at, nl + 1 - at);
  EXPECT_EQ(headers, shown);
}

TEST_F(PipesTest, ShowJsonHasTheHeaderAndTheLinesAsShowWritesThem) {
  const PipeResult json = Wirlo({"--json", "show", "1997-03-1000-015"});
  ASSERT_EQ(json.status, kCliFound);
  const std::string head =
      "{\"label\":\"1997-03-1000-015\",\"issue\":\"1997-03\",\"file\":\"1997-03.DBF\",\"date\":\"1997-03-15\","
      "\"type\":\"A\",\"pseudonym\":\"Netzkatze\",\"topic\":\"Re: Drucker druckt nur Hieroglyphen\","
      "\"answers\":\"1997-02-1000-012\",\"lines\":[\" Liebe ZEK-Leser,\",\"\",";
  EXPECT_EQ(json.out.substr(0, head.size()), head);
  EXPECT_EQ(json.out.substr(json.out.size() - 3), "]}\n");
  EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 1);
  const PipeResult text = Wirlo({"show", "1997-03-1000-015"});
  // The text's lines are those of show, after its header.
  std::string lines = text.out.substr(text.out.find("\n\n") + 2), from_json;
  std::size_t at = json.out.find("\"lines\":[") + 9;
  while (json.out[at] == '"') {
    const std::size_t end = json.out.find('"', at + 1);
    from_json += json.out.substr(at + 1, end - at - 1) + "\n";
    at = end + 2;
  }
  EXPECT_EQ(from_json, lines);
  // Two posts: one object each, no separator.
  const std::string two = Wirlo({"--json", "show", "1997-03-1000-015", "1997-03-1000-005"}).out;
  EXPECT_EQ(std::count(two.begin(), two.end(), '\n'), 2);
}

// An ISSUE as the shell completes it: a path to the .DBF (any case of the
// extension), a directory; and issue names in any letter case.
TEST_F(PipesTest, IssuesGivenAsPathsAndNamesInAnyCase) {
  std::filesystem::create_directories("empty");
  std::filesystem::create_directories("d");
  std::filesystem::create_directories("zz");
  const auto archive = BuildSampleArchive();
  ASSERT_TRUE(WriteIssue(archive[0].first, archive[0].second, "d"));
  // TEST.DBF's name in small letters, its memo file in capitals.
  ASSERT_TRUE(WriteIssue("x", archive[0].second, "zz"));
  std::filesystem::rename("zz/x.DBF", "zz/test.dbf");
  std::filesystem::rename("zz/x.DBT", "zz/TEST.DBT");
  const struct {
    std::vector<std::string> args;
    const char* out;
    int status;
  } cases[] = {
      {{"-C", "empty", "grep", "-c", "Modem", "./1997-03.DBF"}, "1997-03:87\n", 0},
      {{"-C", "empty", "grep", "-c", "Modem", "./1997-03.dbf"}, "1997-03:87\n", 0},
      {{"-C", "empty", "grep", "-c", "Modem", "./1997-03"}, "1997-03:87\n", 0},
      {{"-C", "empty", "grep", "-c", "Modem", "d/"}, "1997-01:48\n", 0},
      {{"-C", "empty", "grep", "-c", "Modem", "d", "./1997-02.DBF"}, "1997-01:48\n1997-02:67\n", 0},
      {{"-C", "empty", "grep", "-c", "Modem", "./1999-01.DBF"}, "", 2},
      {{"grep", "-c", "Modem", "1997-03.dbf"}, "1997-03:87\n", 0},
      {{"grep", "-c", "Modem", "."}, "1997-01:48\n1997-02:67\n1997-03:87\n", 0},  // the archive itself
      {{"-C", "zz", "grep", "-c", "Modem", "TEST"}, "test:48\n", 0},
      {{"-C", "zz", "grep", "-c", "Modem", "Test.DBF"}, "test:48\n", 0},
      {{"-C", "zz", "list"}, nullptr, 0},
  };
  for (const auto& c : cases) {
    std::string trace;
    for (const std::string& a : c.args) trace += a + " ";
    SCOPED_TRACE(trace);
    const PipeResult r = Wirlo(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.out != nullptr) {
      EXPECT_EQ(r.out, c.out);
    }
  }
  EXPECT_EQ(Wirlo({"-C", "zz", "show", "TEST-1000-001"}).status, kCliFound);
  EXPECT_EQ(Wirlo({"-C", "zz", "show", "test-1000-001"}).out.substr(0, 23), "Beitrag: test-1000-001\n");
}

// On a terminal show goes through the pager: $WIRLO_PAGER before $PAGER,
// LESS=FRX unless LESS is set; --no-pager, an empty pager and cat are
// none. The fake pager keeps what it gets and the LESS it saw.
TEST_F(PipesTest, ShowOnATerminalGoesThroughThePager) {
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) GTEST_SKIP() << "no pseudo-terminal to be had";
  std::FILE* terminal = fdopen(slave, "w");
  ASSERT_NE(terminal, nullptr);
  const std::string expected = Wirlo({"show", "1997-03-1000-015"}).out;
  const std::string keep = "cat > paged.txt; printf '%s' \"${LESS-unset}\" > less.txt";
  const struct {
    const char* wirlo_pager;  // null: unset
    const char* pager;
    const char* less;
    bool no_pager;
    const char* seen_less;  // null: no pager ran
  } cases[] = {
      {keep.c_str(), nullptr, nullptr, false, "FRX"},
      {keep.c_str(), "false", "-S", false, "-S"},
      {nullptr, keep.c_str(), nullptr, false, "FRX"},
      {"", keep.c_str(), nullptr, false, nullptr},  // an empty WIRLO_PAGER: none
      {nullptr, "cat", nullptr, false, nullptr},
      {keep.c_str(), nullptr, nullptr, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.wirlo_pager ? c.wirlo_pager : "-") + " / " + (c.pager ? c.pager : "-"));
    for (const char* f : {"paged.txt", "less.txt"}) ASSERT_TRUE(std::remove(f) == 0 || errno == ENOENT) << f;
    auto set = [](const char* name, const char* value) {
      if (value != nullptr) setenv(name, value, 1);
      else unsetenv(name);
    };
    set("WIRLO_PAGER", c.wirlo_pager);
    set("PAGER", c.pager);
    set("LESS", c.less);
    std::vector<std::string> args;
    if (c.no_pager) args.push_back("--no-pager");
    args.insert(args.end(), {"show", "1997-03-1000-015"});
    const PipeResult r = Wirlo(args, "", terminal);
    unsetenv("WIRLO_PAGER");
    unsetenv("PAGER");
    unsetenv("LESS");
    EXPECT_EQ(r.status, kCliFound) << r.err;
    if (c.seen_less == nullptr) {
      EXPECT_FALSE(std::filesystem::exists("paged.txt"));
    } else {
      EXPECT_EQ(dir()->Read("paged.txt"), expected);
      EXPECT_EQ(dir()->Read("less.txt"), c.seen_less);
    }
    // What reached the terminal itself is read away, so that it never fills.
    char buf[65536];
    while (true) {
      fd_set ready;
      FD_ZERO(&ready);
      FD_SET(master, &ready);
      timeval none{0, 0};
      if (select(master + 1, &ready, nullptr, nullptr, &none) <= 0 || read(master, buf, sizeof buf) <= 0) break;
    }
  }
  EXPECT_EQ(std::fclose(terminal), 0);
  close(master);
}

}  // namespace
