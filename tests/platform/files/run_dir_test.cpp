/*
 * Checks the life of the private directory that holds a run's temporary files: making it under
 * TMPDIR, pointing the temporary file paths into it, removing it, and clearing away what dead runs
 * left. The tests share the global g_run_dir, which RunDirCreate fills and both TempFilePath and
 * RunDirRemove go by, so it has to be reset between runs within one process. Failures are checked
 * through three things: the reason given, an empty path and a parent with nothing new in it.
 */
#include "platform/files/run_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/dosfile.h"
#include "platform/files/temp_files.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own parent directory through TMPDIR, so that the sweep for leftovers meets
// only what the test put there.
class RunDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/wirlo-rundir-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    parent_ = tmpl;
    const char* old = std::getenv("TMPDIR");
    old_tmpdir_ = old != nullptr ? old : "";
    // An unset TMPDIR and an empty one both give an empty old_tmpdir_; this flag lets TearDown
    // unset the variable again in the first case.
    had_tmpdir_ = old != nullptr;
    setenv("TMPDIR", parent_.c_str(), 1);
  }
  void TearDown() override {
    // The state outlives the test object, so a test that stopped early would otherwise hand its
    // path to the next one.
    g_run_dir = RunDirState{};
    if (had_tmpdir_)
      setenv("TMPDIR", old_tmpdir_.c_str(), 1);
    else
      unsetenv("TMPDIR");
    fs::remove_all(parent_);
  }
  // A directory as a run of the given pid would have left it.
  std::string Leftover(const std::string& name, mode_t mode, bool with_files = true) {
    std::string d = parent_ + "/" + name;
    fs::create_directory(d);
    // The mode is set separately because the umask can take bits away when the directory is
    // created, and the sweep depends on the exact mode.
    chmod(d.c_str(), mode);
    if (with_files)
      for (const TempFileEntry& t : TempFiles()) std::ofstream(d + "/" + t.name) << "old";
    return d;
  }
  static pid_t DeadPid() {
    pid_t child = fork();
    if (child == 0) _exit(0);
    // The child must be waited for: until then it is a zombie and its pid still counts as
    // existing.
    waitpid(child, nullptr, 0);
    return child;
  }

  std::string parent_, old_tmpdir_;
  bool had_tmpdir_ = false;
};

TEST_F(RunDirTest, PrivateDirectoryHoldsTheTemporaryFilesUntilRemoved) {
  std::string why;
  ASSERT_TRUE(RunDirCreate("e-wirlo", &why)) << why;
  const std::string dir = g_run_dir.path;
  EXPECT_EQ(fs::path(dir).parent_path().string(), parent_);
  EXPECT_EQ(fs::path(dir).filename().string().rfind("e-wirlo-" + std::to_string(getpid()) + "-", 0), 0u);
  struct stat st {};
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  for (const TempFileEntry& t : TempFiles()) {
    EXPECT_EQ(TempFilePath(t.file), dir + "/" + t.name);
    DosFile f;
    ASSERT_EQ(DosCreateNew(TempFilePath(t.file), &f), kDosOk);
    ASSERT_EQ(DosWrite(f, "x", 1), kDosOk);
    DosClose(f);
  }
  RunDirRemove();
  EXPECT_FALSE(fs::exists(dir));
  g_run_dir = RunDirState{};
  EXPECT_EQ(TempFilePath(TempFile::kLineFile), "ZEIG");  // without one: the current directory
}

TEST_F(RunDirTest, LeftoversOfDeadRunsGoAtTheNextStart) {
  const std::string dead = std::to_string(DeadPid());
  // The parent process goes on running during the test, so its pid stands for a run still under
  // way.
  const std::string alive = std::to_string(getppid());
  const std::string gone = Leftover("ewirlo-" + dead + "-aaaaaa", 0700);
  // An empty directory goes too, and so does one of the other program name: this one begins with
  // "e-wirlo", while the run below starts as "ewirlo".
  const std::string gone_too = Leftover("e-wirlo-" + dead + "-bbbbbb", 0700, false);
  const std::string running = Leftover("e-wirlo-" + alive + "-cccccc", 0700);
  const std::string open_mode = Leftover("e-wirlo-" + dead + "-dddddd", 0755);
  const std::string not_ours = Leftover("less-" + dead + "-eeeeee", 0700);
  const std::string more = Leftover("e-wirlo-" + dead + "-ffffff", 0700);
  std::ofstream(more + "/notes.txt") << "mine";
  // The link's name carries a dead pid but it leads to the running process's directory; a sweep
  // that followed it would delete files still in use.
  fs::create_directory_symlink(running, parent_ + "/ewirlo-" + dead + "-gggggg");

  std::string why;
  ASSERT_TRUE(RunDirCreate("ewirlo", &why)) << why;
  EXPECT_FALSE(fs::exists(gone));
  EXPECT_FALSE(fs::exists(gone_too));
  for (const std::string& d : {running, open_mode, not_ours}) {
    EXPECT_TRUE(fs::exists(d + "/ZEIG")) << d;
  }
  // Only the temporary files of a directory that holds more are taken.
  EXPECT_FALSE(fs::exists(more + "/ZEIG"));
  EXPECT_TRUE(fs::exists(more + "/notes.txt"));
  EXPECT_TRUE(fs::is_symlink(parent_ + "/ewirlo-" + dead + "-gggggg"));
  EXPECT_TRUE(fs::exists(running + "/INT.ZEK"));
  EXPECT_TRUE(fs::exists(g_run_dir.path));
  RunDirRemove();
}

TEST_F(RunDirTest, NoDirectoryWhereTheParentIsMissing) {
  setenv("TMPDIR", (parent_ + "/missing").c_str(), 1);
  std::string why;
  EXPECT_FALSE(RunDirCreate("ewirlo", &why));
  EXPECT_NE(why.find(parent_ + "/missing"), std::string::npos) << why;
  EXPECT_EQ(g_run_dir.path[0], '\0');
  RunDirRemove();  // nothing to do
}

// The run directory's name is held in a fixed buffer: a name that fits to
// its last byte is made and its files with it, one byte more is refused with
// the reason and nothing made.
TEST_F(RunDirTest, NamesUpToTheBufferAreMadeLongerOnesRefused) {
  // The buffer also holds the closing NUL, so sizeof - 1 is the longest name that fits.
  for (const std::size_t length : {sizeof g_run_dir.path - 1, sizeof g_run_dir.path}) {
    SCOPED_TRACE(length);
    // parent + "/ewirlo-PID-XXXXXX" is the directory's name.
    const std::size_t tail = std::string("/ewirlo-").size() + std::to_string(getpid()).size() + 7;
    std::string parent = parent_;
    // Pads the parent with components of at most 100 letters, short enough for a file system's
    // limit on one name. With 150 bytes missing, the first pass adds 101 (a slash and 100 letters)
    // and the second 49 (a slash and 48).
    while (parent.size() + tail < length)
      parent += "/" + std::string(std::min<std::size_t>(100, length - tail - parent.size() - 1), 'd');
    ASSERT_EQ(parent.size() + tail, length);
    fs::create_directories(parent);
    setenv("TMPDIR", parent.c_str(), 1);
    std::string why;
    const bool made = RunDirCreate("ewirlo", &why);
    if (length < sizeof g_run_dir.path) {
      ASSERT_TRUE(made) << why;
      EXPECT_EQ(std::string(g_run_dir.path).size(), length);
      EXPECT_EQ(g_run_dir.file_count, kRunDirFiles);
      EXPECT_EQ(std::string(g_run_dir.files[0]), std::string(g_run_dir.path) + "/" + TempFiles()[0].name);
      RunDirRemove();
      // The second length expects an empty path after its refusal, so nothing of the first may
      // remain.
      g_run_dir = RunDirState{};
    } else {
      EXPECT_FALSE(made);
      EXPECT_NE(why.find("too long a name"), std::string::npos) << why;
      EXPECT_EQ(g_run_dir.path[0], '\0');
    }
    EXPECT_TRUE(fs::is_empty(parent));
    // Takes the first padding component, past the slash after parent_, and removes the whole chain
    // below it.
    fs::remove_all(parent_ + "/" + parent.substr(parent_.size() + 1, 100));
  }
}

// The one mkdir of a run failing: the reason, no run directory, nothing
// made in the parent.
TEST_F(RunDirTest, FailingMkdirLeavesNothing) {
  g_dos_fault = DosFault{DosOp::kMkdir, 0, kDosAccessDenied};
  std::string why;
  EXPECT_FALSE(RunDirCreate("e-wirlo", &why));
  // The fault is global as well, so it is cleared before the checks and cannot reach a later test.
  g_dos_fault = DosFault{};
  EXPECT_NE(why.find("cannot make a directory for the temporary files in " + parent_), std::string::npos)
      << why;
  EXPECT_EQ(g_run_dir.path[0], '\0');
  EXPECT_TRUE(fs::is_empty(parent_));
}

}  // namespace
