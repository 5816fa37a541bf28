// wirlo, the archive from the shell: every command on the sample archive
// against golden outputs, the criteria rules, the threads of the sample
// chains, damaged and foreign files among good ones, nested directories,
// the exit statuses, the export beside the reader's, and one run of the
// real program piped on as to less.
#include "cli/cli.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "issue/dbf.h"
#include "issue/issue_state.h"
#include "issue/post_lookup.h"
#include "issue/prepare_text.h"
#include "output/export_file.h"
#include "platform/text/cp437.h"
#include "platform/files/shown_name.h"
#include "search/word_search.h"
#include "support/criteria_cases.h"
#include "support/post_fixture.h"
#include "support/screen_test.h"
#include "support/wirlo_run.h"
#include "tools/lib/issue_writer.h"
#include "tools/lib/samples.h"

namespace {

using CliResult = WirloRun;

CliResult RunWirlo(const std::vector<std::string>& args) { return RunWirloMain(args); }

// An issue written into dir, which is made first.
bool WriteInto(const std::string& dir, const std::string& name, const IssueFiles& files) {
  std::filesystem::create_directories(dir);
  return WriteIssue(name, files, dir);
}

// The sample archive written into the current directory.
void WriteSamples() {
  for (const auto& [name, files] : BuildSampleArchive()) ASSERT_TRUE(WriteIssue(name, files));
}

class CliTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    WriteSamples();
  }
};

TEST_F(CliTest, EveryCommandOnTheSampleArchiveGivesItsGoldenOutput) {
  const struct {
    const char* golden;
    std::vector<std::string> args;
  } cases[] = {
      {"list", {"list"}},
      {"list_json", {"--json", "list"}},
      {"list_issue", {"list", "1997-02"}},
      {"list_issue_json", {"--json", "list", "1997-01"}},
      {"grep", {"grep", "Drucker"}},
      {"grep_json", {"--json", "grep", "Drucker", "1997-03"}},
      {"grep_count", {"grep", "-c", "Modem"}},
      {"grep_count_json", {"--json", "grep", "-c", "Modem"}},
      {"grep_labels_ignore_case", {"grep", "-il", "hieroglyphen"}},
      {"grep_lines", {"grep", "-n", "Treiber", "1997-02"}},
      {"grep_lines_json", {"--json", "grep", "-n", "Treiber", "1997-02"}},
      {"grep_criteria", {"grep", "--pseudo=modem möhre", "--type", "F,A", "1997-03"}},
      {"grep_criteria", {"grep", "--pseudo=modem möhre", "--type", "F,A", "1997-03.DBF"}},
      {"grep_answers_to", {"grep", "-l", "--answers-to", "8", "--type=A"}},
      {"show", {"show", "1997-03-1000-005", "1997-01-9000-001"}},
      {"thread", {"thread", "1997-03-1000-015"}},
      {"thread_json", {"--json", "thread", "1997-03-1000-015"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "--charset=utf-8");
    const CliResult r = RunWirlo(args);
    EXPECT_EQ(r.status, kCliFound);
    EXPECT_EQ(r.err, "");
    ExpectGolden(std::string("cli/") + c.golden, r.out);
  }
}

TEST_F(CliTest, Cp437WritesTheStoredBytesAndJsonStaysUtf8) {
  const CliResult cp = RunWirlo({"--charset=cp437", "show", "1997-03-1000-005"});
  const CliResult utf = RunWirlo({"--charset=utf-8", "show", "1997-03-1000-005"});
  ASSERT_EQ(cp.status, kCliFound);
  std::string converted;  // line by line: the line ends stay line ends
  std::istringstream lines(cp.out);
  for (std::string line; std::getline(lines, line);) converted += Utf8FromCp437(line) + "\n";
  EXPECT_EQ(converted, utf.out);
  EXPECT_NE(cp.out.find("Ger\x81" "chtek\x81" "che"), std::string::npos);
  const CliResult json = RunWirlo({"--charset=cp437", "--json", "list", "1997-03"});
  EXPECT_TRUE(IsUtf8(json.out));
  EXPECT_NE(json.out.find("\"Sysop Süd\""), std::string::npos);
}

// Each case of the criteria table given as wirlo grep's options, on an issue
// of that one post: grep finds it exactly when the reader's test meets.
// Cases the command line cannot give (a question number 0, which the
// reader counts as a criterion and wirlo refuses) are left out.
TEST_F(CliTest, TheCriteriaRulesAreTheReadersOnes) {
  for (const CriteriaCase& c : CriteriaCases()) {
    if (c.question == 0 && c.count > (!c.key.empty()) + (!c.topic.empty()) + (c.infos || c.fragen || c.antworten))
      continue;
    SCOPED_TRACE(c.name);
    const PostHeader& p = c.post;
    SamplePost s;
    s.type = static_cast<char>(p.post_type);
    s.category = p.category;
    s.number = p.post_number;
    s.pseudonym = std::string(Pseudonym(p));
    s.topic = std::string(Topic(p));
    s.ref_year = p.ref_year;
    s.ref_issue = p.ref_issue;
    s.ref_category = p.ref_category;
    s.ref_number = p.ref_number;
    s.text = "Text";
    ASSERT_TRUE(WriteInto("one", "1998-01", BuildIssue({s})));
    std::vector<std::string> args{"-C", "one", "--charset=utf-8", "grep", "-l"};
    // The key is given as typed: the pseudonym key of the key is the key.
    if (!c.key.empty()) args.push_back("--pseudo=" + Utf8FromCp437(c.key));
    if (!c.topic.empty()) args.push_back("--topic=" + Utf8FromCp437(c.topic));
    std::string types;
    for (auto [on, letter] : {std::pair{c.infos, "I"}, {c.fragen, "F"}, {c.antworten, "A"}})
      if (on) types += (types.empty() ? "" : ",") + std::string(letter);
    if (!types.empty()) args.push_back("--type=" + types);
    if (c.question != 0) args.push_back("--answers-to=" + std::to_string(c.question));
    args.push_back("");  // no word: without a criterion, every post
    const CliResult r = RunWirlo(args);
    EXPECT_EQ(r.status, c.meets ? kCliFound : kCliNone) << r.err;
    EXPECT_EQ(r.out.empty(), !c.meets);
  }
}

// The thread a command line gives, from its JSON lines: each post as its
// depth in blanks and its label (with " answers LABEL" when the post it
// answers is not in the archive), the start marked once in JSON and in text.
void ExpectThread(std::vector<std::string> args, const std::string& start, const std::vector<std::string>& expected) {
  args.insert(args.begin(), "--json");
  const CliResult r = RunWirlo(args);
  ASSERT_EQ(r.status, kCliFound) << r.err;
  std::vector<std::string> tree;
  std::istringstream lines(r.out);
  int starts = 0;
  for (std::string line; std::getline(lines, line);) {
    // The value of a field, without the quotes of a string.
    auto field = [&line](const std::string& key) {
      const std::size_t from = line.find("\"" + key + "\":") + key.size() + 3;
      std::string v = line.substr(from, line.find_first_of(",}", from) - from);
      return v.front() == '"' ? v.substr(1, v.size() - 2) : v;
    };
    std::string node = std::string(2 * std::stoul(field("depth")), ' ') + field("label");
    if (field("answers_found") == "false") node += " answers " + field("answers");
    tree.push_back(node);
    if (field("start") == "true") {
      ++starts;
      EXPECT_EQ(field("label"), start);
    }
  }
  EXPECT_EQ(tree, expected);
  EXPECT_EQ(starts, 1);
  // The text form marks the same post, with * before its label.
  args.erase(args.begin());
  const CliResult text = RunWirlo(args);
  int marks = 0;
  std::istringstream text_lines(text.out);
  for (std::string line; std::getline(text_lines, line);) {
    const std::size_t at = line.find_first_not_of(' ');
    if (at == std::string::npos || line[at] != '*') continue;
    ++marks;
    EXPECT_EQ(line.substr(at + 1, start.size()), start);
  }
  EXPECT_EQ(marks, 1) << text.out;
}

// The sample archive's chains (README): the tree is what < reaches and then
// every answer under it as > finds them.
TEST_F(CliTest, TheThreadOfEveryChainOfTheSampleArchive) {
  const struct {
    const char* start;
    std::vector<std::string> tree;  // depth in blanks, label, and a note of a missing reference
  } cases[] = {
      {"1997-03-1000-015",
       {"1997-01-1000-008", "  1997-02-1000-001", "  1997-02-1000-007", "  1997-02-1000-012",
        "    1997-03-1000-015"}},
      {"1997-01-1000-014",
       {"1997-01-1000-014", "  1997-02-1000-011", "    1997-02-1000-013", "    1997-03-1000-012",
        "  1997-03-1000-016"}},
      {"1997-01-1000-013", {"1997-01-1000-013"}},
      {"1997-02-1000-014", {"1997-02-1000-014 answers 2000-00-0-000"}},
      {"1997-03-1000-018", {"1997-03-1000-018 answers 2089-07-1000-003"}},
      {"1997-03-1000-019", {"1997-03-1000-019 answers 1990-11-1000-005"}},
      {"1997-02-1000-015", {"1997-02-1000-015 answers 1997-01-1000-020", "  1997-03-1000-017"}},
      {"1997-03-1000-017", {"1997-02-1000-015 answers 1997-01-1000-020", "  1997-03-1000-017"}},
      {"1997-03-1000-020", {"1997-03-1000-021", "  1997-03-1000-020"}},
      {"1997-03-1000-021", {"1997-03-1000-020", "  1997-03-1000-021"}},
      {"1997-02-2120-004",
       {"1997-01-2120-001 answers 1996-12-2120-004", "  1997-01-2120-002", "  1997-01-2120-003",
        "    1997-01-2120-005", "  1997-02-2120-004"}},
      {"1997-03-9000-004", {"1997-03-9000-004", "  1997-03-9000-006"}},
      {"1997-01-9000-009", {"1997-01-9000-001", "  1997-01-9000-009"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    ExpectThread({"thread", c.start}, c.start, c.tree);
  }
}

SamplePost Answer(uint16_t number, uint8_t ref_issue, uint16_t ref_number) {
  SamplePost p;
  p.type = 'A';
  p.number = number;
  p.pseudonym = "Antwort";
  p.topic = "Re";
  p.ref_year = 99;
  p.ref_issue = ref_issue;
  p.ref_category = 1000;
  p.ref_number = ref_number;
  p.text = "Text";
  return p;
}

// Chains the walk back leaves in a later issue, where > from the post
// reached would not come back: the post asked about and its answers are
// still in its thread, under the post they answer.
TEST_F(CliTest, TheThreadHoldsItsStartWhereTheWalkBackEndsInALaterIssue) {
  SamplePost question;
  question.type = 'F';
  question.pseudonym = "Frage";
  question.text = "Text";
  // 1999-01-1000-001 answers a question of the later issue and has an
  // answer of its own; 1999-01-1000-003 and 1999-02-1000-004 answer each
  // other, and 1999-02-1000-003 answers into that ring.
  ASSERT_TRUE(WriteInto("ring", "1999-01", BuildIssue({Answer(1, 2, 1), Answer(2, 1, 1), Answer(3, 2, 4)})));
  ASSERT_TRUE(WriteInto("ring", "1999-02", BuildIssue({question, Answer(3, 1, 3), Answer(4, 1, 3)})));
  const struct {
    const char* start;
    std::vector<std::string> tree;
  } cases[] = {
      {"1999-01-1000-001", {"1999-02-1000-001", "  1999-01-1000-001", "    1999-01-1000-002"}},
      {"1999-01-1000-002", {"1999-02-1000-001", "  1999-01-1000-001", "    1999-01-1000-002"}},
      {"1999-02-1000-001", {"1999-02-1000-001"}},
      {"1999-02-1000-003", {"1999-02-1000-004", "  1999-01-1000-003", "    1999-02-1000-003"}},
      {"1999-01-1000-003", {"1999-02-1000-004", "  1999-01-1000-003", "    1999-02-1000-003"}},
      {"1999-02-1000-004", {"1999-01-1000-003", "  1999-02-1000-003", "  1999-02-1000-004"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    ExpectThread({"-C", "ring", "thread", c.start}, c.start, c.tree);
  }
}

// A damaged or foreign issue among good ones: each is named on standard
// error with its reason, the good ones are still read, and the status is 2.
TEST_F(CliTest, DamagedAndForeignIssuesAreNamedAndTheOthersStillRead) {
  IssueFiles damaged = BuildIssue({SamplePost{}});
  damaged.dbf[10] = 12;  // records of 12 bytes
  damaged.dbf[11] = 0;
  ASSERT_TRUE(WriteIssue("1997-04", damaged));
  dir()->Write("1997-05.DBF", "dBASE?");  // too short for a header
  dir()->Write("1997-05.DBT", "");
  dir()->Write("1997-06.dbf", BuildIssue({SamplePost{}}).dbf);  // no memo file beside it
  ASSERT_EQ(mkfifo("1997-07.DBF", 0600), 0);                    // would hang a reader that waits on it
  dir()->Write("1997-07.DBT", "");
  dir()->Write("1997-08.DBF", BuildIssue({SamplePost{}}).dbf);
  ASSERT_EQ(mkfifo("1997-08.DBT", 0600), 0);  // a FIFO where the memo file belongs
  std::filesystem::create_directory("1997-09.DBF");  // named like an issue, but a directory
  const std::string good = BuildIssue({SamplePost{}}).dbf;
  dir()->Write("1997-10.DBF", good);
  std::filesystem::create_symlink("/proc/self/mem", "1997-10.DBT");  // opens, but every read fails
  std::filesystem::create_symlink("nowhere.DBF", "1997-11.DBF");
  dir()->Write("1997-11.DBT", "");
  std::filesystem::create_symlink("1997-12.DBF", "1997-12.DBF");  // a loop
  dir()->Write("1997-12.DBT", "");
  dir()->Write("1998-01.DBF", good);
  std::filesystem::create_symlink("/dev/zero", "1998-01.DBT");
  std::vector<std::string> reasons = {
      "wirlo: 1997-04.DBF: records of 12 bytes, an issue's have at least 332: not an issue of the forum\n",
      "wirlo: 1997-05.DBF: too short for a dBASE header\n",
      "wirlo: 1997-06.dbf: no 1997-06.DBT beside it\n",
      "wirlo: 1997-07.DBF: a FIFO, not a regular file\n",
      "wirlo: 1997-08.DBT: a FIFO, not a regular file\n",
      "wirlo: 1997-09.DBF: a directory, not a regular file\n",
      "wirlo: 1997-10.DBT: input/output error while reading it\n",
      "wirlo: 1997-11.DBF: a symbolic link that leads nowhere\n",
      "wirlo: 1997-12.DBF: too many levels of symbolic links\n",
      "wirlo: 1998-01.DBT: a device, not a regular file\n",
  };
  // A memo file its reader may not read; root reads every file.
  if (geteuid() != 0) {
    dir()->Write("1998-02.DBF", good);
    dir()->Write("1998-02.DBT", BuildIssue({SamplePost{}}).dbt);
    ASSERT_EQ(chmod("1998-02.DBT", 0), 0);
    reasons.push_back("wirlo: 1998-02.DBT: permission denied\n");
  }
  const struct {
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      {{"grep", "-c", "Modem"}, "1997-01:48\n1997-02:67\n1997-03:87\n"},
      {{"grep", "-c", "Quarzuhrwerk"}, "1997-01:0\n1997-02:0\n1997-03:0\n"},
      {{"list"}, nullptr},
      {{"thread", "1997-01-1000-013"}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const CliResult r = RunWirlo(c.args);
    EXPECT_EQ(r.status, kCliError);
    if (c.out != nullptr) {
      EXPECT_EQ(r.out, c.out);
    }
    EXPECT_FALSE(r.out.empty());
    std::string expected;
    for (const std::string& reason : reasons) expected += reason;
    EXPECT_EQ(r.err, expected);
  }
  // A label of a good issue does not read the damaged ones.
  const CliResult show = RunWirlo({"show", "1997-01-1000-013"});
  EXPECT_EQ(show.status, kCliFound);
  EXPECT_EQ(show.err, "");
  // A post whose memo file cannot be read is an error, not an empty text or
  // an empty export file.
  std::filesystem::create_directory("out");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"show", "1997-10-1000-001"}, {"export", "--to", "out", "1997-10-1000-001"}}) {
    const CliResult r = RunWirlo(args);
    EXPECT_EQ(r.status, kCliError) << args[0];
    EXPECT_EQ(r.out, "") << args[0];
    EXPECT_EQ(r.err, "wirlo: 1997-10.DBT: input/output error while reading it\n") << args[0];
  }
  EXPECT_TRUE(std::filesystem::is_empty("out"));
}

// Posts whose texts and memo blocks are wrong, as damaged files have them:
// a memo block beyond the file, block counts that run over the next post, a
// text without end byte, an empty memo file. wirlo's one-pass search finds
// what the reader's search finds post by post, and show never fails.
TEST_F(CliTest, DamagedTextsAreSearchedAsTheReaderSearchesThem) {
  std::vector<SamplePost> posts(6);
  for (std::size_t i = 0; i < posts.size(); ++i) {
    posts[i].number = static_cast<uint16_t>(i + 1);
    posts[i].text = "Post " + std::to_string(i) + " Modem";
  }
  IssueWriteOptions reversed;
  reversed.memo_in_record_order = false;
  IssueFiles f = BuildIssue(posts, reversed);
  f.dbt.resize(f.dbt.size() - 3);  // the last text loses its end byte
  ASSERT_TRUE(WriteInto("bad", "1998-02", f));
  const CliResult all = RunWirlo({"-C", "bad", "grep", "-l", "Modem"});
  EXPECT_EQ(all.status, kCliFound) << all.err;
  LoadedIssue l;
  std::string problem;
  ASSERT_TRUE(LoadIssue(FindArchive("bad", false).issues[0], {.memo = true}, &l, &problem));
  std::string expected;
  for (const PostPlace& place : l.table)
    if (PostTextHolds(l.memo.bytes(), place.h.memo_block, place.h.block_count, "Modem"))
      expected += "1998-02-" + std::to_string(place.h.category) + "-00" + std::to_string(place.h.post_number) + "\n";
  EXPECT_EQ(all.out, expected);
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(RunWirlo({"-C", "bad", "show", "1998-02-1000-00" + std::to_string(n)}).status, kCliFound);
}

// A memo file cut inside its first four bytes has no next free block (0,
// as the readers take it): the commands that read only its start and those
// that read it whole give the last post the same block count.
TEST_F(CliTest, AMemoFileCutInItsHeaderGivesEveryCommandTheSameBlockCounts) {
  std::vector<SamplePost> posts(2);
  posts[1].number = 2;
  IssueFiles f = BuildIssue(posts);
  f.dbt.resize(2);
  ASSERT_TRUE(WriteInto("cut", "1998-03", f));
  const CliResult list = RunWirlo({"-C", "cut", "list", "1998-03"});
  const CliResult grep = RunWirlo({"-C", "cut", "grep", "--type=I", "1998-03"});
  ASSERT_EQ(list.status, kCliFound) << list.err;
  EXPECT_EQ(list.out, grep.out);
  DbfHeader h{};
  DbfParseHeader(reinterpret_cast<const uint8_t*>(f.dbf.data()), &h);
  PostHeader last{};
  DbfParseRecord(reinterpret_cast<const uint8_t*>(f.dbf.data()) + h.header_length + h.record_length,
                 h.record_length, &last);
  const std::string blocks = std::to_string(static_cast<uint16_t>(0 - last.memo_block + 1));
  EXPECT_EQ(list.out.substr(list.out.rfind(' ') + 1), blocks + "\n");
}

// Issue files with bytes changed at random (headers, records, memo blocks,
// cut short): every command ends with a status of its own, never a crash or
// a hang, and a damaged file is named on standard error.
TEST_F(CliTest, RandomlyDamagedIssuesNeverCrashAnyCommand) {
  std::mt19937 rng(19);
  const IssueFiles good = BuildSampleArchive()[0].second;
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    IssueFiles f = good;
    std::string& target = round % 2 == 0 ? f.dbf : f.dbt;
    for (int n = 1 + static_cast<int>(rng() % 12); n > 0; --n) {
      // Mostly the header and the first records, where one byte changes most.
      const std::size_t at = rng() % 3 == 0 ? rng() % target.size() : rng() % std::min<std::size_t>(target.size(), 2048);
      target[at] = static_cast<char>(rng());
    }
    if (rng() % 4 == 0) target.resize(rng() % target.size());
    ASSERT_TRUE(WriteInto("mut", "1998-04", f));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"list"}, {"list", "1998-04"}, {"grep", "-n", "e"}, {"grep", "-ic", "DRUCKER"},
          {"show", "1998-04-1000-001", "1998-04-1000-008"}, {"thread", "1998-04-1000-008"},
          {"export", "--to", "mut", "1998-04-1000-003"}}) {
      std::vector<std::string> all{"-C", "mut", "--charset=utf-8"};
      all.insert(all.end(), args.begin(), args.end());
      const CliResult r = RunWirlo(all);
      EXPECT_TRUE(r.status == kCliFound || r.status == kCliNone || r.status == kCliError) << args[0];
      EXPECT_TRUE(IsUtf8(r.out)) << args[0];
      if (r.status == kCliError) {
        EXPECT_NE(r.err.find("wirlo: "), std::string::npos) << args[0];
      }
    }
  }
}

TEST_F(CliTest, RecursiveFindsTheIssuesOfNestedDirectoriesInIssueOrder) {
  const auto archive = BuildSampleArchive();
  ASSERT_TRUE(WriteInto("zek", archive[2].first, archive[2].second));
  ASSERT_TRUE(WriteInto("zek/1997", archive[0].first, archive[0].second));
  ASSERT_TRUE(WriteInto("zek/1997/spring", archive[1].first, archive[1].second));
  std::filesystem::create_directory_symlink("..", "zek/1997/spring/up");  // leads back: entered once
  const CliResult flat = RunWirlo({"-C", "zek", "list"});
  EXPECT_EQ(flat.out, "1997-03       459  1997-03-15  1997-03-15  zek/1997-03.DBF\n");
  const CliResult deep = RunWirlo({"-r", "-C", "zek", "list"});
  EXPECT_EQ(deep.status, kCliFound);
  EXPECT_EQ(deep.out,
            "1997-01       265  1997-01-15  1997-01-15  zek/1997/1997-01.DBF\n"
            "1997-02       300  1997-02-15  1997-02-15  zek/1997/spring/1997-02.DBF\n"
            "1997-03       459  1997-03-15  1997-03-15  zek/1997-03.DBF\n");
  // A label finds its issue below the directory only with -r.
  EXPECT_EQ(RunWirlo({"-C", "zek", "show", "1997-02-1000-012"}).status, kCliError);
  EXPECT_EQ(RunWirlo({"-C", "zek", "-r", "show", "1997-02-1000-012"}).status, kCliFound);
  const CliResult thread = RunWirlo({"-C", "zek", "thread", "-r", "1997-03-1000-015"});
  EXPECT_EQ(thread.out.substr(0, 16), "1997-01-1000-008");
}

// Two year folders that each hold a 1997-01: output names the folder of
// each, a label may name it, and a plain label that fits both is refused.
TEST_F(CliTest, IssuesOfTheSameNameAreToldApartByTheirFolders) {
  const auto archive = BuildSampleArchive();
  ASSERT_TRUE(WriteInto("zek/a", archive[0].first, archive[0].second));
  ASSERT_TRUE(WriteInto("zek/a", archive[1].first, archive[1].second));
  ASSERT_TRUE(WriteInto("zek/b", archive[0].first, archive[0].second));
  ASSERT_TRUE(WriteInto("zek", archive[2].first, archive[2].second));
  const CliResult count = RunWirlo({"-r", "-C", "zek", "grep", "-c", "Modem"});
  EXPECT_EQ(count.status, kCliFound) << count.err;
  EXPECT_EQ(count.out, "a/1997-01:48\nb/1997-01:48\n1997-02:67\n1997-03:87\n");
  const CliResult list = RunWirlo({"-r", "-C", "zek", "list"});
  EXPECT_EQ(list.out.substr(0, list.out.find('\n')), "a/1997-01     265  1997-01-15  1997-01-15  zek/a/1997-01.DBF");
  const CliResult labels = RunWirlo({"-r", "-C", "zek", "grep", "-l", "Modem", "1997-01"});
  EXPECT_EQ(labels.out.substr(0, 19), "a/1997-01-1000-003\n");
  EXPECT_NE(labels.out.find("\nb/1997-01-1000-003\n"), std::string::npos);
  // Every label printed names its post again.
  std::istringstream each(labels.out);
  for (std::string label; std::getline(each, label);) {
    const CliResult show = RunWirlo({"-r", "-C", "zek", "show", label});
    ASSERT_EQ(show.status, kCliFound) << label << show.err;
    EXPECT_EQ(show.out.substr(0, label.size() + 10), "Beitrag: " + label + "\n");
  }
  const CliResult plain = RunWirlo({"-r", "-C", "zek", "show", "1997-01-1000-013"});
  EXPECT_EQ(plain.status, kCliError);
  EXPECT_EQ(plain.err,
            "wirlo: 1997-01-1000-013: 1997-01 names 2 issues: zek/a/1997-01.DBF and zek/b/1997-01.DBF; name one "
            "with its folder, as a/1997-01\n");
  EXPECT_EQ(RunWirlo({"-r", "-C", "zek", "thread", "1997-01-1000-013"}).status, kCliError);
  EXPECT_EQ(RunWirlo({"-r", "-C", "zek", "export", "--to", "zek", "1997-01-1000-013"}).status, kCliError);
  // The chain of a/1997-02 goes back into a/1997-01, not into b's.
  const CliResult thread = RunWirlo({"-r", "-C", "zek", "thread", "1997-03-1000-015"});
  EXPECT_EQ(thread.out.substr(0, 18), "a/1997-01-1000-008");
  EXPECT_EQ(RunWirlo({"-r", "-C", "zek", "thread", "b/1997-01-1000-014"}).out.substr(0, 20), "*b/1997-01-1000-014 ");
  // An issue of the archive's own folder is ./NAME beside a folder's.
  ASSERT_TRUE(WriteInto("zek", archive[0].first, archive[0].second));
  const CliResult three = RunWirlo({"-r", "-C", "zek", "grep", "-c", "Modem", "1997-01"});
  EXPECT_EQ(three.out, "./1997-01:48\na/1997-01:48\nb/1997-01:48\n");
  EXPECT_EQ(RunWirlo({"-r", "-C", "zek", "show", "./1997-01-1000-013"}).status, kCliFound);
  EXPECT_EQ(RunWirlo({"-C", "zek", "grep", "-c", "Modem", "1997-01"}).out, "1997-01:48\n");  // one without -r
}

// Damaged category and number fields give numbers of five digits (" -1"
// is 65535): every label list and grep print names its post again for
// show, export and thread.
TEST_F(CliTest, EveryLabelPrintedIsTakenBackByShowExportAndThread) {
  std::vector<SamplePost> posts(6);
  for (std::size_t i = 0; i < posts.size(); ++i) {
    posts[i].number = static_cast<uint16_t>(i + 1);
    posts[i].text = "Post " + std::to_string(i);
  }
  IssueFiles f = BuildIssue(posts);
  const struct {
    uint32_t record, offset;
    const char* field;
  } damage[] = {
      {0, 23, " -1"}, {1, 23, "-99"}, {2, 23, "$FF"}, {3, 18, "  -1"}, {4, 18, "$FFF"}, {5, 18, "   0"},
  };
  for (const auto& d : damage) f.dbf.replace(DbfRecordOffset(f.dbf, d.record) + d.offset, std::strlen(d.field), d.field);
  ASSERT_TRUE(WriteInto("bad", "1998-05", f));
  const CliResult list = RunWirlo({"-C", "bad", "list", "1998-05"});
  const CliResult grep = RunWirlo({"-C", "bad", "grep", "-l", "Post"});
  ASSERT_EQ(list.status, kCliFound) << list.err;
  std::vector<std::string> labels;
  std::istringstream lines(list.out);
  for (std::string line; std::getline(lines, line);) labels.push_back(line.substr(0, line.find(' ')));
  std::string from_grep;
  for (const std::string& l : labels) from_grep += l + "\n";
  EXPECT_EQ(grep.out, from_grep);
  ASSERT_EQ(labels.size(), 6u);
  for (const std::string& label : labels) {
    SCOPED_TRACE(label);
    const CliResult show = RunWirlo({"-C", "bad", "show", label});
    ASSERT_EQ(show.status, kCliFound) << show.err;
    EXPECT_EQ(show.out.substr(0, label.size() + 10), "Beitrag: " + label + "\n");
    EXPECT_EQ(RunWirlo({"-C", "bad", "export", "--to", "bad", label}).status, kCliFound);
    const CliResult thread = RunWirlo({"-C", "bad", "thread", label});
    ASSERT_EQ(thread.status, kCliFound) << thread.err;
    EXPECT_EQ(thread.out.substr(0, label.size() + 1), "*" + label);
  }
  EXPECT_NE(list.out.find("1998-05-1000-65535 "), std::string::npos);
  EXPECT_NE(list.out.find("1998-05-65535-004 "), std::string::npos);
}

TEST_F(CliTest, ExitStatusesAreGreps) {
  const std::string euro_error = "wirlo: " + QuotedName("\xE2\x82\xAC") + " has a character";
  const struct {
    std::vector<std::string> args;
    int status;
    const char* err;  // the start of standard error
  } cases[] = {
      {{"grep", "Drucker"}, kCliFound, ""},
      {{"grep", "Quarzuhrwerk"}, kCliNone, ""},
      {{"grep", "--topic", "Drucker", "-c", "1997-01"}, kCliFound, ""},
      {{"grep", "mODEM"}, kCliNone, ""},
      {{"grep", "-i", "mODEM"}, kCliFound, ""},
      {{"grep", "-ric", "mODEM"}, kCliFound, ""},  // flags clustered as grep's
      {{"grep", "Drucker", "1999-01"}, kCliError, "wirlo: 1999-01: no such issue in ."},
      {{"grep", "--answers-to", "0"}, kCliError, "wirlo: --answers-to wants a question number from 1 to 999"},
      {{"grep", "--type", "X"}, kCliError, "wirlo: --type wants"},
      {{"grep", "-c", "-l", "x"}, kCliError, "wirlo: -c, -l and -n go one at a time"},
      // As the locale shows it: '€' in UTF-8, $'\342\202\254' in ASCII.
      {{"grep", "--pseudo", "\xE2\x82\xAC"}, kCliError, euro_error.c_str()},
      {{"show", "1997-03-1000-005"}, kCliFound, ""},
      {{"show", "1997-03-1000-099"}, kCliError, "wirlo: 1997-03-1000-099: issue 1997-03 has no post 1000-099"},
      {{"show", "1997-03"}, kCliError, "wirlo: 1997-03: not a post label"},
      {{"show", "1996-12-1000-001"}, kCliError, "wirlo: 1996-12-1000-001: no issue 1996-12 in ."},
      {{"show"}, kCliError, "wirlo: show wants a LABEL"},
      {{"thread", "1997-01-1000-013", "1997-01-1000-014"}, kCliError, "wirlo: thread wants one LABEL"},
      {{"--charset=latin1", "list"}, kCliError, "wirlo: --charset wants utf-8 or cp437"},
      {{"--charset", "latin1", "list"}, kCliError, "wirlo: --charset wants utf-8 or cp437"},
      {{"--charset", "cp437", "list"}, kCliFound, ""},
      {{"--charset"}, kCliError, "wirlo: option --charset needs a value"},
      {{"-C"}, kCliError, "wirlo: option -C needs a value"},
      {{"-C", "", "list"}, kCliError, "wirlo: -C wants a directory"},
      // The options of the program stand before the command (-r and
      // --help in both places); after it, the error says where they go.
      {{"list", "--json"}, kCliError, "wirlo: --json stands before the command: wirlo --json list ..."},
      {{"grep", "-c", "--charset=utf-8", "x"}, kCliError,
       "wirlo: --charset=utf-8|cp437 stands before the command: wirlo --charset=utf-8|cp437 grep ..."},
      {{"show", "--directory=zek", "1997-03-1000-005"}, kCliError,
       "wirlo: -C DIR stands before the command: wirlo -C DIR show ..."},
      {{"thread", "-V", "1997-03-1000-015"}, kCliError, "wirlo: -V stands before the command"},
      {{"list", "-r", "1997-03"}, kCliFound, ""},
      {{"list", "--help"}, kCliFound, ""},
      {{"list", "--json=yes"}, kCliError, "wirlo: option --json takes no value"},
      {{"grep", "--t=I", "x"}, kCliError, "wirlo: option --t is ambiguous (--total, --topic, --type) for grep"},
      {{"grep", "--ty=I", "-ic", "x"}, kCliFound, ""},  // a long name may be cut where it is unambiguous
      {{"grep", "-ix", "y"}, kCliError, "wirlo: unknown option -x for grep"},
      {{"grep", "--bogus", "y"}, kCliError, "wirlo: unknown option --bogus for grep"},
      {{"grep", "--pseudo"}, kCliError, "wirlo: option --pseudo needs a value"},
      {{"grep", "Drucker", "-c", "1997-03"}, kCliFound, ""},  // options after the operands, as grep takes them
      {{"grep", "-c", "--", "-x"}, kCliNone, ""},              // "--" ends them
      {{"frobnicate"}, kCliError, "wirlo: unknown command frobnicate"},
      {{"list", "-x"}, kCliError, "wirlo: unknown option -x for list"},
      {{}, kCliError, "wirlo: a command is wanted"},
      {{"-C", "empty", "list"}, kCliNone, "wirlo: no issues (*.DBF with a *.DBT) in empty\n"},
      {{"-C", "empty", "grep", "-c", "x"}, kCliNone, "wirlo: no issues (*.DBF with a *.DBT) in empty\n"},
      {{"-C", "nowhere", "grep", "x"}, kCliError, "wirlo: nowhere: cannot read the directory"},
      {{"--help"}, kCliFound, ""},
      {{"--version"}, kCliFound, ""},
  };
  std::filesystem::create_directory("empty");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    const CliResult r = RunWirlo(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err.substr(0, std::string(c.err).size()), c.err);
    if (*c.err == 0) {
      EXPECT_EQ(r.err, "");
    }
  }
  EXPECT_EQ(RunWirlo({"--version"}).out, "wirlo " WIRLO_VERSION "\n");
  EXPECT_EQ(RunWirlo({"-V"}).out, "wirlo " WIRLO_VERSION "\n");
}

// Names from a directory that anyone may have written to, and arguments:
// with control bytes they come on standard error in the shell's $'...' form,
// under -r too (ASCII names, so that the form does not hang on the locale).
TEST_F(CliTest, NamesWithControlBytesAreQuotedOnStandardError) {
  const auto archive = BuildSampleArchive();
  const std::string evil = "\x1b]0;PWNED\a\x1b[2J";
  ASSERT_TRUE(WriteInto("zek/" + evil, archive[0].first, archive[0].second));
  std::filesystem::create_directories("zek/sub");
  dir()->Write("zek/sub/" + evil + ".DBF", "dBASE?");  // too short for a header
  dir()->Write("zek/sub/" + evil + ".DBT", "");
  dir()->Write("zek/sub/a\nb.DBF", BuildIssue({SamplePost{}}).dbf);  // no memo file beside it
  const std::string q = "$'\\033]0;PWNED\\a\\033[2J'";
  const CliResult r = RunWirlo({"-r", "-C", "zek", "list"});
  EXPECT_EQ(r.status, kCliError);
  EXPECT_EQ(r.err,
            "wirlo: $'zek/sub/\\033]0;PWNED\\a\\033[2J.DBF': too short for a dBASE header\n"
            "wirlo: $'zek/sub/a\\nb.DBF': no $'a\\nb.DBT' beside it\n");
  EXPECT_EQ(r.out.substr(0, 7), "1997-01");
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"-C", evil, "list"}, "wirlo: " + q + ": cannot read the directory\n"},
      {{"grep", "x", evil}, "wirlo: " + q + ": no such issue in .\n"},
      {{"show", evil}, "wirlo: " + q + ": not a post label (ISSUE-CATEGORY-NUMBER, as 1997-03-1000-005)\n"},
      {{"thread", evil + "-1000-001"}, "wirlo: $'\\033]0;PWNED\\a\\033[2J-1000-001': no issue " + q + " in .\n"},
      {{"list", "--\x1b[2J"}, "wirlo: unknown option $'--\\033[2J' for list\nTry 'wirlo --help' for more.\n"},
      {{"\x1b[2J"}, "wirlo: unknown command $'\\033[2J' (list, grep, show, thread, export, site, mbox, maildir)\nTry 'wirlo --help' for "
                     "more.\n"},
      {{"export", "--to", evil, "1997-03-1000-005"}, "wirlo: $'\\033]0;PWNED\\a\\033[2J/03971000.005': "},
      {{"site", "zek/sub/" + evil + ".DBT"}, "wirlo: $'zek/sub/\\033]0;PWNED\\a\\033[2J.DBT': not a directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    const CliResult e = RunWirlo(c.args);
    EXPECT_EQ(e.status, kCliError);
    EXPECT_EQ(e.err.substr(0, c.err.size()), c.err);
    for (char ch : e.err) EXPECT_TRUE(ch != '\x1b' && ch != '\a') << e.err;
  }
}

// The export file is the reader's: the same name and the same bytes as
// E-WIRLO's E writes for the post.
TEST_F(CliTest, ExportWritesWhatTheReaderWrites) {
  std::filesystem::create_directory("cli");
  std::filesystem::create_directory("reader");
  const std::vector<std::string> labels = {"1997-03-1000-005", "1997-03-9000-002", "1997-03-2600-001"};
  std::vector<std::string> args = {"export", "--to", "cli"};
  args.insert(args.end(), labels.begin(), labels.end());
  const CliResult r = RunWirlo(args);
  ASSERT_EQ(r.status, kCliFound) << r.err;
  EXPECT_EQ(r.out, "cli/03971000.005\ncli/03979000.002\ncli/03972600.001\n");
  LoadedIssue issue;
  std::string problem;
  ASSERT_TRUE(LoadIssue(FindArchive(".", false).issues[2], {}, &issue, &problem));
  std::vector<PostHeader> headers;
  for (const PostPlace& place : issue.table) headers.push_back(place.h);
  InstallPostTable(headers, "1997-03");
  for (const std::string& label : labels) {
    SCOPED_TRACE(label);
    const auto category = static_cast<uint16_t>(std::stoi(label.substr(8, 4)));
    const auto number = static_cast<uint16_t>(std::stoi(label.substr(13)));
    const uint16_t post = FindPostIn(g_issue.post_table, g_issue.post_count, category, number);
    ASSERT_NE(post, kNoPostFound);
    g_text.current_post_header = Post(post);
    g_text.prepared_post = g_edition->no_post_prepared;
    ExportResult written{};
    ASSERT_EQ(RunScreen([&] { written = WriteExportFile(post, "reader"); }).kind, RunOutcome::kReturned);
    ASSERT_EQ(written.cause, ReplaceCause::kNone);
    EXPECT_EQ(dir()->Read("cli/" + written.file), dir()->Read("reader/" + written.file));
  }
  EXPECT_EQ(RunWirlo({"export", "--to", "nowhere", labels[0]}).status, kCliError);
}

// JSON: a path is the host's bytes, a string when they are UTF-8 (not read
// as code page 437) and {"bytes": base64} when they are not; a post's text
// is its characters, control bytes as JSON escapes.
TEST_F(CliTest, JsonWritesPathsAsTheHostsBytesAndTextAsCharacters) {
  SamplePost p;
  p.topic = "Steuerzeichen";
  p.text = "Tab\there ESC \x1B[2J \x84";
  for (const char* dir : {"M\xC3\xA4rchen", "M\xE4rchen"}) ASSERT_TRUE(WriteInto(dir, "1998-03", BuildIssue({p})));
  const struct {
    const char* dir;
    const char* file;  // as JSON writes it
  } cases[] = {
      {"M\xC3\xA4rchen", "\"M\xC3\xA4rchen/1998-03.DBF\""},
      {"M\xE4rchen", "{\"bytes\":\"TeRyY2hlbi8xOTk4LTAzLkRCRg==\"}"},  // base64 of M\xE4rchen/1998-03.DBF
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const CliResult list = RunWirlo({"--json", "-C", c.dir, "list"});
    EXPECT_EQ(list.status, kCliFound) << list.err;
    EXPECT_NE(list.out.find(std::string("\"file\":") + c.file + ","), std::string::npos) << list.out;
    EXPECT_TRUE(IsUtf8(list.out));
    const CliResult grep = RunWirlo({"--json", "-C", c.dir, "grep", "-c", "Tab"});
    EXPECT_NE(grep.out.find(std::string("\"file\":") + c.file + ","), std::string::npos) << grep.out;
  }
  const CliResult lines = RunWirlo({"--json", "-C", "M\xE4rchen", "grep", "-n", "Tab"});
  EXPECT_EQ(lines.out,
            "{\"label\":\"1998-03-1000-001\",\"issue\":\"1998-03\",\"file\":{\"bytes\":\"TeRyY2hlbi8xOTk4LTAzLkRCRg==\"},"
            "\"date\":\"1997-01-15\",\"line\":1,\"text\":\" Tab\\there ESC \\u001b[2J \xC3\xA4\"}\n");
}

// A target that may not be written is named on standard error with the
// reason, status 2, and stays as it was: a write-protected file (for root
// too, as the readers refuse it), a directory of the name.
TEST_F(CliTest, ExportLeavesATargetThatMayNotBeWrittenAsItWas) {
  struct Case {
    const char* what;
    mode_t mode;  // of the user's file; 0: a directory of the name
    const char* reason;
  };
  const Case cases[] = {
      {"read-only file", 0444, "Permission denied"},
      {"file only its owner may read", 0400, "Permission denied"},
      {"directory of the name", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all("ro");
    std::filesystem::create_directory("ro");
    const std::string kept = c.mode == 0 ? "ro/03971000.005/notes" : "ro/03971000.005";
    if (c.mode == 0) std::filesystem::create_directory("ro/03971000.005");
    dir()->Write(kept, "the user's notes");
    if (c.mode != 0) chmod(kept.c_str(), c.mode);
    const CliResult r = RunWirlo({"export", "--to", "ro", "1997-03-1000-005"});
    EXPECT_EQ(r.status, kCliError);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("ro/03971000.005"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_EQ(dir()->Read(kept), "the user's notes");
    struct stat st {};
    ASSERT_EQ(stat(kept.c_str(), &st), 0);
    if (c.mode != 0) {
      EXPECT_EQ(st.st_mode & 07777, c.mode);
    }
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator("ro")) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"03971000.005"}) << "no temporary file left";
  }
  std::filesystem::remove_all("ro");
}

// The real program ended by a signal in the middle of an export: a file
// size limit below the long walkthrough's 4096 lines sends SIGXFSZ while
// the hidden file is written. It goes with the program, which dies of the
// signal, and the user's old file stays.
TEST_F(CliTest, ExportEndedByASignalLeavesNoHiddenFile) {
  std::filesystem::create_directory("sig");
  dir()->Write("sig/03973310.001", "the user's notes");
  const std::string cmd = "ulimit -c 0; ulimit -f 8; exec '" WIRLO_CLI_BINARY "' export --to sig 1997-03-3310-001 >/dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator("sig")) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"03973310.001"});
  EXPECT_EQ(dir()->Read("sig/03973310.001"), "the user's notes");
}

// What a wirlo killed outright left where it exported goes at the next
// export there: the hidden files of processes that are gone, not those of
// one still running.
TEST_F(CliTest, ExportSweepsTheHiddenFilesOfDeadProcesses) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  const std::string dead = ".03971000.005.wirlo-" + std::to_string(child) + "-Ab3dE9";
  const std::string alive = ".03971000.006.wirlo-" + std::to_string(getppid()) + "-Ab3dE9";
  std::filesystem::create_directory("out");
  dir()->Write("out/" + dead, "half");
  dir()->Write("out/" + alive, "being written");
  const CliResult r = RunWirlo({"export", "--to", "out", "1997-03-1000-005"});
  ASSERT_EQ(r.status, kCliFound) << r.err;
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator("out")) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{alive, "03971000.005"}));
}

// The real program, its output piped on as into less: UTF-8 glyphs for every
// byte of the post, no control byte but the line ends, the line feed of
// column 2 a blank.
TEST_F(CliTest, ShowPipedIntoAnotherProgramWritesOnlyGlyphs) {
  SamplePost p;
  p.pseudonym = "Gr\x81n";
  p.topic = "Steuerzeichen";
  p.text = "Vorher\r\nESC \x1B[2J und BEL \x07 und DEL \x7F und Tab \t.\r\n\x1B]0;Titel\x07\r\nGr\xE1\xE1" "e";
  ASSERT_TRUE(WriteInto("ctl", "1998-03", BuildIssue({p})));
  const std::string cmd = "LC_ALL=C.UTF-8 '" WIRLO_CLI_BINARY "' -C ctl show 1998-03-1000-001 | cat > piped.txt";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string out = dir()->Read("piped.txt");
  EXPECT_TRUE(IsUtf8(out));
  for (unsigned char c : out) EXPECT_TRUE(c >= 0x20 || c == '\n') << "control byte " << int(c);
  EXPECT_EQ(out,
            "Beitrag: 1998-03-1000-001\n"
            "Art:     Info\n"
            "Von:     Gr\xC3\xBCn\n"
            "Datum:   1997-01-15\n"
            "Thema:   Steuerzeichen\n"
            "\n"
            " Vorher\n"
            "  ESC \xE2\x86\x90[2J und BEL \xE2\x80\xA2 und DEL \xE2\x8C\x82 und Tab \xE2\x97\x8B.\n"
            "  \xE2\x86\x90]0;Titel\xE2\x80\xA2\n"
            "  Gr\xC3\x9F\xC3\x9F" "e\n");
}

}  // namespace
