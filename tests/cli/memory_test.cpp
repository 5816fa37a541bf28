// What wirlo costs in memory and file handles, from the kernel's counters
// of the real program (its peak resident size, as wait4 reports it to the
// small wirlo_peak_rss that starts it): flat whatever the size of the archive, bounded whatever a
// file claims (sparse files of gigabytes, run under an address-space limit
// so that a fault fails the test and not the machine), a deep chain
// written line by line; and a limit too small for a command ends it with a
// word, not an abort.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/screen_test.h"
#include "tools/lib/issue_writer.h"
#include "tools/lib/samples.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;  // the sanitizers reserve terabytes and keep shadow memory
#else
constexpr bool kSanitized = false;
#endif

struct ChildRun {
  int status = -1;      // the exit status; -1 when a signal ended it
  int signal = 0;
  long peak_kb = 0;     // ru_maxrss
  std::string out, err;
};

// The real wirlo with args, its output into files; address_limit (bytes,
// 0 for none) and file_limit (open files, 0 for none) are set in the child
// before it starts. It is started by wirlo_peak_rss, which reports how it
// ended: a child forked from the test process itself would count the test's
// pages into its peak.
ChildRun RunChild(const std::vector<std::string>& args, rlim_t address_limit = 0, rlim_t file_limit = 0) {
  std::vector<std::string> words{WIRLO_PEAK_RSS, WIRLO_CLI_BINARY};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const int out = open("child.out", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int err = open("child.err", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int report = open("child.rss", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ChildRun r;
  const pid_t pid = fork();
  if (pid == 0) {
    if (address_limit != 0) {
      const rlimit lim{address_limit, address_limit};
      setrlimit(RLIMIT_AS, &lim);
    }
    if (file_limit != 0) {
      const rlimit lim{file_limit, file_limit};
      setrlimit(RLIMIT_NOFILE, &lim);
    }
    dup2(out, 1);
    dup2(err, 2);
    dup2(report, 3);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out);
  close(err);
  close(report);
  auto slurp = [](const char* name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  };
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    std::istringstream line(slurp("child.rss"));
    line >> r.status >> r.signal >> r.peak_kb;
  }
  r.out = slurp("child.out");
  r.err = slurp("child.err");
  return r;
}

std::string IssueName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "%04d-%02d", 1990 + i / 12, 1 + i % 12);
  return name;
}

class MemoryTest : public ScreenTest {};

// The same commands over 60 and over 240 issues: the peak stays where it
// was (a few MB of headroom for the threads' timing: which of them start,
// and how far each gets), thread's grows by no more than the few bytes a
// post its chains keep, and each stays within its budget.
TEST_F(MemoryTest, PeakMemoryDoesNotGrowWithTheArchive) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers keep freed memory in quarantine: the peak follows the work done";
  for (const int n : {60, 240}) {
    const std::string dir = "a" + std::to_string(n);
    std::filesystem::create_directory(dir);
    for (int i = 0; i < n; ++i) ASSERT_TRUE(WriteIssue(IssueName(i), BuildBigIssue(IssueName(i), 300), dir));
  }
  const std::string label = IssueName(30) + "-1000-001";
  const struct {
    std::vector<std::string> args;
    long budget_kb;
    long bytes_a_post;  // what may grow with the posts of the archive
    long headroom_kb;   // for the threads' timing
  } cases[] = {
      {{"list"}, 32 * 1024, 0, 8192},
      {{"grep", "-c", "Hieroglyphen"}, 32 * 1024, 0, 8192},
      {{"grep", "-n", "Hieroglyphen"}, 32 * 1024, 0, 8192},
      {{"grep", "-ic", "e"}, 32 * 1024, 0, 8192},
      {{"grep", "-l", "e"}, 32 * 1024, 0, 8192},
      {{"show", label}, 32 * 1024, 0, 8192},
      // Every post's table place (96 bytes) kept would be more than this.
      {{"thread", label}, 64 * 1024, 64, 4096},
  };
  const long more_posts = 180 * 300;
  for (const auto& c : cases) {
    std::string what;
    for (const std::string& a : c.args) what += (what.empty() ? "" : " ") + a;
    SCOPED_TRACE(what);
    long peak[2] = {};
    for (int k = 0; k < 2; ++k) {
      std::vector<std::string> args{"-C", k == 0 ? "a60" : "a240"};
      args.insert(args.end(), c.args.begin(), c.args.end());
      const ChildRun r = RunChild(args);
      ASSERT_EQ(r.status, 0) << r.err;
      peak[k] = r.peak_kb;
    }
    std::printf("peak RSS %-24s 60 issues %6ld KB, 240 issues %6ld KB\n", what.c_str(), peak[0], peak[1]);
    EXPECT_LE(peak[1], peak[0] + c.headroom_kb + more_posts * c.bytes_a_post / 1024);
    EXPECT_LE(peak[1], c.budget_kb);
  }
}

// A memo file of 2 GB and a .DBF of 4 GB that hold almost nothing (sparse):
// only what the posts reach is read, a .DBF that claims too many records is
// judged by its size before a record is read, and all of it within an
// address-space limit of 1 GB.
TEST_F(MemoryTest, SparseFilesCostWhatTheirPostsReach) {
  if (kSanitized) GTEST_SKIP() << "an address-space limit leaves no room for the sanitizers' shadow memory";
  for (const auto& [name, files] : BuildSampleArchive()) ASSERT_TRUE(WriteIssue(name, files));
  ASSERT_EQ(truncate("1997-02.DBT", 2LL << 30), 0);
  ASSERT_EQ(truncate("1997-03.DBF", (4LL << 30) + (1 << 20)), 0);
  const std::string too_many = "wirlo: 1997-03.DBF: ";
  const struct {
    std::vector<std::string> args;
    int status;
    const char* out;  // the start of the output
  } cases[] = {
      {{"grep", "-c", "-i", "modem"}, 2, "1997-01:48\n1997-02:67\n"},
      {{"grep", "-c", "Quarzuhrwerk"}, 2, "1997-01:0\n1997-02:0\n"},
      {{"list"}, 2, "1997-01 "},
      {{"show", "1997-02-1000-001"}, 0, "Beitrag: 1997-02-1000-001\n"},
      {{"thread", "1997-02-1000-001"}, 2, ""},
      {{"grep", "-n", "Modem", "1997-02"}, 0, "1997-02-1000-001:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    const ChildRun r = RunChild(c.args, rlim_t{1} << 30);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out.substr(0, std::string(c.out).size()), c.out);
    if (c.status == 2) {
      EXPECT_EQ(r.err.substr(0, too_many.size()), too_many);
      EXPECT_NE(r.err.find("more than the 65535 a table holds"), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.err, "");
    }
    EXPECT_LE(r.peak_kb, 64 * 1024);
  }
}

// A chain of 20,000 posts, each answering the one before: the thread is
// written line by line, each line short (the indentation stops growing past
// ten levels and the level is written as a number).
TEST_F(MemoryTest, ADeepChainIsWrittenLineByLine) {
  std::vector<SamplePost> posts(20000);
  for (std::size_t k = 0; k < posts.size(); ++k) {
    SamplePost& p = posts[k];
    p.type = k == 0 ? 'F' : 'A';
    p.category = static_cast<uint16_t>(1000 + k / 999);
    p.number = static_cast<uint16_t>(1 + k % 999);
    p.pseudonym = "Kette";
    p.text = "Glied";
    if (k > 0) {
      p.ref_year = 98;
      p.ref_issue = 1;
      p.ref_category = posts[k - 1].category;
      p.ref_number = posts[k - 1].number;
    }
  }
  std::filesystem::create_directory("deep");
  ASSERT_TRUE(WriteIssue("1998-01", BuildIssue(posts), "deep"));
  const ChildRun r = RunChild({"-C", "deep", "thread", "1998-01-1020-020"}, kSanitized ? 0 : rlim_t{1} << 30);
  ASSERT_EQ(r.status, 0) << r.err << r.signal;
  std::istringstream lines(r.out);
  std::size_t count = 0, longest = 0;
  std::string line, eleventh, last;
  for (; std::getline(lines, line); ++count) {
    longest = std::max(longest, line.size());
    if (count == 11) eleventh = line;
    last = line;
  }
  EXPECT_EQ(count, posts.size());
  EXPECT_LE(longest, 80u);
  EXPECT_EQ(eleventh.substr(0, 26), std::string(20, ' ') + "[11] 1");
  EXPECT_EQ(last.substr(0, 29), std::string(20, ' ') + "[19999] *");
  if (!kSanitized) {
    EXPECT_LE(r.peak_kb, 64 * 1024);
  }
}

// Under a limit that leaves the program room to start but not to read a
// table of 65535 posts, it says "not enough memory" and ends with status
// 2, never with an abort. The limit is found by halving: the least that
// the same command on a one-post issue needs.
TEST_F(MemoryTest, TooLittleMemoryIsAnErrorNotAnAbort) {
  if (kSanitized) GTEST_SKIP() << "an address-space limit leaves no room for the sanitizers' shadow memory";
  std::filesystem::create_directory("small");
  std::filesystem::create_directory("big");
  ASSERT_TRUE(WriteIssue("1998-01", BuildIssue({SamplePost{}}), "small"));
  std::vector<SamplePost> posts(65535);
  for (std::size_t k = 0; k < posts.size(); ++k) {
    posts[k].category = static_cast<uint16_t>(1000 + k / 999);
    posts[k].number = static_cast<uint16_t>(1 + k % 999);
    posts[k].no_memo = true;
  }
  ASSERT_TRUE(WriteIssue("1998-01", BuildIssue(posts), "big"));
  rlim_t low = 1 << 20, high = rlim_t{1} << 31;  // low fails, high works
  ASSERT_EQ(RunChild({"-C", "small", "thread", "1998-01-1000-001"}, high).status, 0);
  while (high - low > (256 << 10)) {
    const rlim_t mid = low + (high - low) / 2;
    (RunChild({"-C", "small", "thread", "1998-01-1000-001"}, mid).status == 0 ? high : low) = mid;
  }
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-C", "big", "thread", "1998-01-1000-001"}, {"-C", "big", "list", "1998-01"}}) {
    SCOPED_TRACE(args[2]);
    const ChildRun r = RunChild(args, high + (1 << 20));
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("wirlo: not enough memory\n"), std::string::npos) << r.err;
  }
}

// With room for standard input, output and error and two more files (the
// program's libraries are loaded through two), no issue can have the three
// handles it reads with open at once: each is named with the host's reason,
// not a DOS error number.
TEST_F(MemoryTest, TooFewFileHandlesAreNamedSo) {
  // The sanitizers' runtime tests whether memory can be read by writing it
  // into a pipe of its own; with five descriptors it gets none, and takes
  // every object it checks for unreadable.
  if (kSanitized) GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own below a limit of five";
  for (const auto& [name, files] : BuildSampleArchive()) ASSERT_TRUE(WriteIssue(name, files));
  const ChildRun r = RunChild({"grep", "-c", "Modem"}, 0, 5);
  EXPECT_EQ(r.status, 2);
  std::istringstream lines(r.err);
  int named = 0;
  for (std::string line; std::getline(lines, line); ++named) {
    EXPECT_EQ(line.substr(0, 13), "wirlo: 1997-0") << line;
    EXPECT_EQ(line.substr(line.size() - 21), ": too many open files") << line;
  }
  EXPECT_EQ(named, 3) << r.err;
}

}  // namespace
