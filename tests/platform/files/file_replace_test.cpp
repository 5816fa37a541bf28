#include "platform/files/file_replace.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/screen_test.h"

namespace fs = std::filesystem;

namespace {

class FileReplaceTest : public ::testing::Test {
 protected:
  void TearDown() override { umask(old_umask_); }

  // Replaces name in directory with bytes, the whole way.
  static void Replace(const std::string& directory, const std::string& name, const std::string& bytes) {
    FileReplacement r;
    ASSERT_EQ(DosReplaceBegin(directory, name, &r), kDosOk);
    ASSERT_EQ(DosReplaceWrite(&r, bytes.data(), static_cast<uint32_t>(bytes.size())), kDosOk);
    ASSERT_EQ(DosReplaceCommit(&r), kDosOk);
    EXPECT_EQ(r.cause, ReplaceCause::kNone);
  }
  static mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
  }
  // The names in a directory, sorted.
  static std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  static pid_t DeadPid() {
    pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
  }

  ScratchDir dir_;
  mode_t old_umask_ = umask(022);
};

// The mode of the file that comes out: an old file keeps its permission
// bits, a new one gets 0666 under the umask, and a symbolic link of the
// name becomes the file while its target stays as it was. An old file whose
// name differs in case keeps its spelling.
TEST_F(FileReplaceTest, ModesLinksAndSpellingOfTheReplacedFile) {
  struct Case {
    const char* what;
    mode_t umask_bits;
    int old_mode;  // -1: no old file; -2: a symbolic link to "target"
    const char* old_name;
    mode_t expect;
  };
  const Case cases[] = {
      {"new file, umask 022", 022, -1, "", 0644},
      {"new file, umask 077", 077, -1, "", 0600},
      {"private file stays private", 022, 0600, "03971000.005", 0600},
      {"group-readable file stays so", 077, 0640, "03971000.005", 0640},
      {"write-only file stays so", 022, 0200, "03971000.005", 0200},
      {"link replaced, target kept", 022, -2, "03971000.005", 0644},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("out");
    fs::create_directory("out");
    umask(c.umask_bits);
    const std::string old_name = c.old_name;
    if (c.old_mode == -2) {
      dir_.Write("target", "the link's target");
      fs::create_symlink("../target", "out/03971000.005");
    } else if (c.old_mode >= 0) {
      dir_.Write("out/" + old_name, "old");
      chmod(("out/" + old_name).c_str(), static_cast<mode_t>(c.old_mode));
    }
    Replace("out", "03971000.005", "new");
    EXPECT_EQ(dir_.Read("out/03971000.005"), "new");
    EXPECT_EQ(ModeOf("out/03971000.005"), c.expect);
    EXPECT_EQ(Names("out"), std::vector<std::string>{"03971000.005"}) << "no temporary file left";
    if (c.old_mode == -2) {
      EXPECT_EQ(dir_.Read("target"), "the link's target");
    }
  }
  // A name in other case: the old file is replaced under its own spelling.
  fs::remove_all("out");
  fs::create_directory("out");
  dir_.Write("out/abc.TXT", "old");
  Replace("out", "ABC.txt", "new");
  EXPECT_EQ(Names("out"), std::vector<std::string>{"abc.TXT"});
  EXPECT_EQ(dir_.Read("out/abc.TXT"), "new");
  // "" is the current directory.
  Replace("", "here.txt", "here");
  EXPECT_EQ(dir_.Read("here.txt"), "here");
}

// A file whose mode forbids writing is refused before anything is written,
// for root too (as DOS refused a read-only file): the old file stays as it
// was and no temporary file is left.
TEST_F(FileReplaceTest, WriteProtectedFileIsNotReplaced) {
  for (const mode_t mode : {0444, 0400, 0555, 0000}) {
    SCOPED_TRACE(mode);
    fs::remove_all("out");
    fs::create_directory("out");
    dir_.Write("out/03971000.005", "the user's notes");
    chmod("out/03971000.005", mode);
    FileReplacement r;
    EXPECT_EQ(DosReplaceBegin("out", "03971000.005", &r), kDosAccessDenied);
    EXPECT_EQ(r.cause, ReplaceCause::kNoPermission);
    EXPECT_EQ(r.host_error, EACCES);
    DosReplaceAbandon(&r);
    EXPECT_EQ(dir_.Read("out/03971000.005"), "the user's notes");
    EXPECT_EQ(ModeOf("out/03971000.005"), mode);
    EXPECT_EQ(Names("out"), std::vector<std::string>{"03971000.005"});
  }
  fs::remove_all("out");
}

// While the file is written its temporary file lies beside it, named after
// the file and this process; the handlers' removal takes it away, and what
// the replacement does afterwards leaves the old file alone.
TEST_F(FileReplaceTest, TemporaryFileCarriesThePidAndGoesWithTheSignalHandlersRemoval) {
  dir_.Write("03971000.005", "old");
  FileReplacement r;
  ASSERT_EQ(DosReplaceBegin("", "03971000.005", &r), kDosOk);
  ASSERT_EQ(DosReplaceWrite(&r, "new", 3), kDosOk);
  const std::string prefix = ".03971000.005.wirlo-" + std::to_string(getpid()) + "-";
  ASSERT_EQ(r.temp_name.rfind(prefix, 0), 0u) << r.temp_name;
  EXPECT_EQ(r.temp_name.size(), prefix.size() + 6);
  EXPECT_TRUE(dir_.Exists(r.temp_name));
  ReplaceRemoveTemporary();
  EXPECT_FALSE(dir_.Exists(r.temp_name));
  ReplaceRemoveTemporary();  // nothing under way any more: nothing happens
  DosReplaceAbandon(&r);
  EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"03971000.005"});
  EXPECT_EQ(dir_.Read("03971000.005"), "old");
}

// A program without handlers of its own (wirlo) guards its replacements: a
// signal that ends it in the middle of one removes the temporary file, and
// the process dies of that signal; the old file stays as it was. A signal
// ignored at the start stays ignored.
TEST_F(FileReplaceTest, GuardedSignalsRemoveTheTemporaryFile) {
  struct Case {
    int sig;
    bool ignored;
  };
  for (const Case c : {Case{SIGINT, false}, Case{SIGTERM, false}, Case{SIGHUP, false}, Case{SIGQUIT, false},
                       Case{SIGXFSZ, false}, Case{SIGHUP, true}}) {
    SCOPED_TRACE(std::to_string(c.sig) + (c.ignored ? " ignored" : ""));
    dir_.Write("03971000.005", "old");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const struct rlimit no_core = {0, 0};
      setrlimit(RLIMIT_CORE, &no_core);  // SIGQUIT would leave a core file here
      if (c.ignored && signal(c.sig, SIG_IGN) == SIG_ERR) _exit(5);
      ReplaceGuardSignals();
      FileReplacement r;
      if (DosReplaceBegin("", "03971000.005", &r) != kDosOk || DosReplaceWrite(&r, "half", 4) != kDosOk)
        _exit(3);
      raise(c.sig);
      _exit(DosReplaceCommit(&r) == kDosOk ? 7 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (c.ignored) {
      ASSERT_TRUE(WIFEXITED(status)) << status;
      EXPECT_EQ(WEXITSTATUS(status), 7);
      EXPECT_EQ(dir_.Read("03971000.005"), "half");
    } else {
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), c.sig);
      EXPECT_EQ(dir_.Read("03971000.005"), "old");
    }
    EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"03971000.005"}) << "no temporary file left";
  }
}

// A start removes the temporary files of processes that are gone, and
// nothing else: not those of a running process, not a directory, not names
// that only look alike.
TEST_F(FileReplaceTest, AbandonedTemporaryFilesOfDeadProcessesAreRemoved) {
  const std::string dead = std::to_string(DeadPid());
  const std::string alive = std::to_string(getppid());
  const std::vector<std::string> gone = {
      ".03971000.005.wirlo-" + dead + "-Ab3dE9",
      ".x.wirlo-" + dead + "-zzzzzz",
  };
  const std::vector<std::string> kept = {
      ".03971000.005.wirlo-" + alive + "-Ab3dE9",  // its process runs
      "03971000.005.wirlo-" + dead + "-Ab3dE9",    // not hidden
      ".03971000.005.wirlo-" + dead + "-Ab3dE",    // five characters
      ".03971000.005.wirlo--Ab3dE9",               // no pid
      ".03971000.005.wirlo-" + dead + "x-Ab3dE9",  // not digits
      ".wirlo-" + dead + "-Ab3dE9",                // no file name
      "03971000.005",
  };
  for (const std::string& n : gone) dir_.Write(n, "part");
  for (const std::string& n : kept) dir_.Write(n, "keep");
  fs::create_directory(".dir.wirlo-" + dead + "-Ab3dE9");
  ReplaceRemoveAbandoned("");
  std::vector<std::string> expect = kept;
  expect.push_back(".dir.wirlo-" + dead + "-Ab3dE9");
  std::sort(expect.begin(), expect.end());
  EXPECT_EQ(Names(dir_.path()), expect);
}

// A directory of the file's name is refused before anything is written;
// the causes of host errors and of injected ones come back with the DOS
// error number.
TEST_F(FileReplaceTest, FailuresNameTheirCause) {
  fs::create_directory("03971000.005");
  FileReplacement r;
  EXPECT_EQ(DosReplaceBegin("", "03971000.005", &r), kDosAccessDenied);
  EXPECT_EQ(r.cause, ReplaceCause::kDirectoryOfName);
  EXPECT_EQ(r.host_error, EISDIR);
  EXPECT_EQ(DosReplaceBegin("no such directory", "x", &r), kDosPathNotFound);
  EXPECT_EQ(r.cause, ReplaceCause::kOther);

  g_dos_fault = DosFault{DosOp::kWrite, 0, kDosDiskWriteError};
  ASSERT_EQ(DosReplaceBegin("", "x", &r), kDosOk);
  EXPECT_EQ(DosReplaceWrite(&r, "new", 3), kDosDiskWriteError);
  g_dos_fault = DosFault{};
  EXPECT_EQ(r.cause, ReplaceCause::kDiskFull);
  DosReplaceAbandon(&r);
  EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"03971000.005"});
}

}  // namespace
