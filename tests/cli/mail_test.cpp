// wirlo mbox and wirlo maildir on the sample archive: every post once and in
// order, the posts the arguments name, the references of chains, rings and
// missing posts, the mailbox file replaced whole or left alone, damaged
// issues among good ones, and a Maildir that a second run finds again:
// unchanged messages untouched, changed ones replaced under the names a
// mail reader gave them, leftovers of a killed run removed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "support/screen_test.h"
#include "support/wirlo_run.h"
#include "tools/lib/issue_writer.h"
#include "tools/lib/samples.h"

namespace {

namespace fs = std::filesystem;

using MailResult = WirloRun;

MailResult Wirlo(const std::vector<std::string>& args) { return RunWirloMain(args); }

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The value of each header of that name in a mailbox or message, in order
// (the first line of a folded header).
std::vector<std::string> Headers(const std::string& text, const std::string& name) {
  std::vector<std::string> values;
  std::istringstream lines(text);
  bool in_header = true;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("From ")) in_header = true;
    else if (line.empty()) in_header = false;
    else if (in_header && line.starts_with(name + ": ")) values.push_back(line.substr(name.size() + 2));
  }
  return values;
}

// The message of a label in a mailbox: from its From line to the next.
std::string MessageOf(const std::string& mbox, const std::string& label) {
  const std::size_t at = mbox.find("\nX-ZEK-Label: " + label + "\n");
  if (at == std::string::npos) return "";
  const std::size_t from = mbox.rfind("\nFrom ", at);
  const std::size_t to = mbox.find("\n\nFrom ", at);
  return mbox.substr(from == std::string::npos ? 0 : from + 1, to == std::string::npos ? std::string::npos : to - from);
}

class CliMailTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    for (const auto& [name, files] : BuildSampleArchive()) ASSERT_TRUE(WriteIssue(name, files));
  }
  std::vector<std::string> AllLabels() {
    std::istringstream in(Wirlo({"grep", "-l", ""}).out);
    std::vector<std::string> labels;
    for (std::string l; std::getline(in, l);) labels.push_back(l);
    return labels;
  }
};

TEST_F(CliMailTest, EveryPostOnceInArchiveOrder) {
  const MailResult r = Wirlo({"mbox"});
  EXPECT_EQ(r.status, kCliFound);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Headers(r.out, "X-ZEK-Label"), AllLabels());
  std::vector<std::string> ids = Headers(r.out, "Message-ID");
  EXPECT_EQ(ids.size(), AllLabels().size());
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
  EXPECT_TRUE(r.out.starts_with("From "));
  EXPECT_TRUE(r.out.ends_with("\n\n"));
}

TEST_F(CliMailTest, TheArgumentsNameIssuesAndPosts) {
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> first;  // the first labels written
    std::size_t count;
    int status;
  } cases[] = {
      {{"1997-02-1000-003", "1997-01-9000-001"}, {"1997-01-9000-001", "1997-02-1000-003"}, 2, kCliFound},
      {{"1997-03-1000-015", "1997-03-1000-015"}, {"1997-03-1000-015"}, 1, kCliFound},  // once
      {{"1997-02.DBF", "1997-02-1000-003"}, {"1997-02-1000-001"}, 300, kCliFound},
      {{"1997-09"}, {}, 0, kCliError},
      {{"1997-03-1000-999", "1997-03-1000-015"}, {"1997-03-1000-015"}, 1, kCliError},
      {{"nonsense", "1997-03-1000-015"}, {"1997-03-1000-015"}, 1, kCliError},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"mbox"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.args.front());
    const MailResult r = Wirlo(args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.err.empty(), c.status != kCliError) << r.err;
    const std::vector<std::string> labels = Headers(r.out, "X-ZEK-Label");
    EXPECT_EQ(labels.size(), c.count);
    for (std::size_t i = 0; i < c.first.size() && i < labels.size(); ++i) EXPECT_EQ(labels[i], c.first[i]);
  }
}

// The sample chains (README): the walk back, a ring, a post not in the
// archive, a blank reference.
TEST_F(CliMailTest, ReferencesFollowTheWalkBack) {
  const struct {
    const char* label;
    std::vector<std::string> in_reply_to, references;  // each header's first line
  } cases[] = {
      {"1997-03-1000-015", {"<1997-02-1000-012@zek.invalid>"}, {"<1997-01-1000-008@zek.invalid>"}},
      {"1997-01-1000-008", {}, {}},
      {"1997-03-1000-020", {"<1997-03-1000-021@zek.invalid>"}, {"<1997-03-1000-021@zek.invalid>"}},
      {"1997-03-1000-021", {"<1997-03-1000-020@zek.invalid>"}, {"<1997-03-1000-020@zek.invalid>"}},
      {"1997-02-1000-015", {"<1997-01-1000-020@zek.invalid>"}, {"<1997-01-1000-020@zek.invalid>"}},
      {"1997-03-1000-017", {"<1997-02-1000-015@zek.invalid>"}, {"<1997-01-1000-020@zek.invalid>"}},
      {"1997-03-1000-018", {"<2089-07-1000-003@zek.invalid>"}, {"<2089-07-1000-003@zek.invalid>"}},
      {"1997-02-1000-014", {}, {}},  // a blank reference
      {"1997-03-9000-006", {"<1997-03-9000-004@zek.invalid>"}, {"<1997-03-9000-004@zek.invalid>"}},
  };
  const std::string mbox = Wirlo({"mbox"}).out;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string m = MessageOf(mbox, c.label);
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(Headers(m, "In-Reply-To"), c.in_reply_to);
    EXPECT_EQ(Headers(m, "References"), c.references);
  }
  // The whole References of a chain of three, one id a line.
  const std::string m = MessageOf(mbox, "1997-03-1000-015");
  EXPECT_NE(m.find("References: <1997-01-1000-008@zek.invalid>\n <1997-02-1000-012@zek.invalid>\n"), std::string::npos);
}

TEST_F(CliMailTest, TheMailboxFileIsReplacedWholeOrLeftAlone) {
  dir()->Write("old.mbox", "old\n");
  ASSERT_EQ(chmod("old.mbox", 0640), 0);
  const MailResult r = Wirlo({"mbox", "-o", "old.mbox", "1997-01"});
  EXPECT_EQ(r.status, kCliFound) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(ReadFile("old.mbox"), Wirlo({"mbox", "1997-01"}).out);
  struct stat st {};
  ASSERT_EQ(stat("old.mbox", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Where it cannot be written: a reason, the status, nothing left.
  fs::create_directory("a directory");
  const struct {
    const char* path;
    const char* says;
  } failures[] = {
      {"no/such/dir/x.mbox", "x.mbox"},
      {"a directory", "a directory"},
      {"a directory/", "names a directory"},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.path);
    const MailResult bad = Wirlo({"mbox", "-o", f.path});
    EXPECT_EQ(bad.status, kCliError);
    EXPECT_NE(bad.err.find(f.says), std::string::npos) << bad.err;
    EXPECT_EQ(bad.out, "");
  }
  EXPECT_TRUE(fs::is_empty("a directory"));
  // No hidden file of a replacement is left anywhere.
  for (const auto& e : fs::directory_iterator("."))
    EXPECT_EQ(e.path().filename().string().find(".wirlo-"), std::string::npos) << e.path();
}

TEST_F(CliMailTest, ADamagedIssueIsNamedAndTheOthersWritten) {
  dir()->Write("1997-04.DBF", std::string(40, 'x'));
  dir()->Write("1997-04.DBT", std::string(512, '\0'));
  const MailResult r = Wirlo({"mbox"});
  EXPECT_EQ(r.status, kCliError);
  EXPECT_NE(r.err.find("1997-04.DBF"), std::string::npos) << r.err;
  EXPECT_EQ(Headers(r.out, "X-ZEK-Label"), AllLabels());
  // An empty archive: nothing found.
  fs::create_directory("empty");
  const MailResult none = Wirlo({"-C", "empty", "mbox"});
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.status, kCliNone) << none.err;
}

TEST_F(CliMailTest, AMessagesIdAndAddressAreTheSameInEveryArchive) {
  // The same issue under another folder (-r) keeps its ids.
  fs::create_directories("year/1997");
  for (const char* f : {"1997-03.DBF", "1997-03.DBT"}) fs::rename(f, std::string("year/1997/") + f);
  const std::string here = MessageOf(Wirlo({"-r", "mbox"}).out, "1997-03-1000-015");
  ASSERT_FALSE(here.empty());
  EXPECT_EQ(Headers(here, "Message-ID"), std::vector<std::string>{"<1997-03-1000-015@zek.invalid>"});
  EXPECT_EQ(Headers(here, "From"), std::vector<std::string>{"Netzkatze <netzkatze@zek.invalid>"});
}

std::map<std::string, std::string> Files(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const char* sub : {"cur", "new", "tmp"})
    for (const auto& e : fs::directory_iterator(dir + "/" + sub))
      files[std::string(sub) + "/" + e.path().filename().string()] = ReadFile(e.path().string());
  return files;
}

ino_t Inode(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(CliMailTest, AMaildirOfOneFileAMessage) {
  MailResult r = Wirlo({"maildir", "md", "1997-03"});
  ASSERT_EQ(r.status, kCliFound) << r.err;
  EXPECT_EQ(r.out, "");
  std::map<std::string, std::string> files = Files("md");
  EXPECT_EQ(files.size(), 459u);
  ASSERT_EQ(files.count("cur/1997-03-1000-015.zek:2,"), 1u);
  // The file is the message of the mailbox, without its From line and the
  // empty line behind it.
  const std::string mbox = Wirlo({"mbox", "1997-03-1000-015"}).out;
  EXPECT_EQ(mbox.substr(mbox.find('\n') + 1), files["cur/1997-03-1000-015.zek:2,"] + "\n");
}

TEST_F(CliMailTest, ASecondMaildirRunLeavesWhatIsUnchanged) {
  ASSERT_EQ(Wirlo({"maildir", "md"}).status, kCliFound);
  // A mail reader has read one message (its flag in the name) and moved
  // another to new; a killed run left a file in tmp.
  fs::rename("md/cur/1997-01-1000-008.zek:2,", "md/cur/1997-01-1000-008.zek:2,S");
  fs::rename("md/cur/1997-01-1000-014.zek:2,", "md/new/1997-01-1000-014.zek");
  const std::string left = "md/tmp/1997-01-1000-001.zek.wirlo-999999999";
  std::ofstream(left) << "half";
  const std::map<std::string, std::string> before = Files("md");
  const ino_t read_one = Inode("md/cur/1997-01-1000-008.zek:2,S");
  const ino_t other = Inode("md/cur/1997-02-1000-001.zek:2,");

  MailResult r = Wirlo({"maildir", "md"});
  EXPECT_EQ(r.status, kCliFound) << r.err;
  std::map<std::string, std::string> after = Files("md");
  EXPECT_EQ(after.count(left.substr(3)), 0u);  // the leftover went
  after[left.substr(3)] = "half";
  EXPECT_EQ(after, before);
  EXPECT_EQ(Inode("md/cur/1997-01-1000-008.zek:2,S"), read_one);
  EXPECT_EQ(Inode("md/cur/1997-02-1000-001.zek:2,"), other);

  // The issue changes: its changed posts are replaced under their names,
  // the others stay.
  std::vector<std::pair<std::string, IssueFiles>> archive = BuildSampleArchive();
  IssueFiles& first = archive[0].second;
  const std::size_t at = first.dbt.find("Liebe ZEK-Leser");
  ASSERT_NE(at, std::string::npos);
  first.dbt.replace(at, 5, "LIEBE");
  ASSERT_TRUE(WriteIssue(archive[0].first, first));
  r = Wirlo({"maildir", "md"});
  EXPECT_EQ(r.status, kCliFound) << r.err;
  after = Files("md");
  EXPECT_EQ(after.size(), before.size() - 1);
  int changed = 0;
  for (const auto& [name, text] : after) {
    ASSERT_EQ(before.count(name), 1u) << name;
    if (text != before.at(name)) {
      ++changed;
      EXPECT_NE(text.find("LIEBE ZEK-Leser"), std::string::npos) << name;
    }
  }
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(Inode("md/cur/1997-02-1000-001.zek:2,"), other);
}

TEST_F(CliMailTest, AMaildirThatCannotBeMadeIsAnError) {
  dir()->Write("plain", "x");
  const MailResult r = Wirlo({"maildir", "plain"});
  EXPECT_EQ(r.status, kCliError);
  EXPECT_NE(r.err.find("plain"), std::string::npos) << r.err;
  const MailResult none = Wirlo({"maildir"});
  EXPECT_EQ(none.status, kCliError);
  EXPECT_NE(none.err.find("maildir wants a DIR"), std::string::npos) << none.err;
}

}  // namespace
