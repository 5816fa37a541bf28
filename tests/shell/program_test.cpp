#include "shell/program.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "issue/issue_state.h"
#include "output/export_file.h"
#include "platform/platform.h"
#include "support/screen_test.h"

namespace {

struct FakeTerminal {
  static inline int starts = 0, stops = 0, start_result = 0;
  static int Start() {
    ++starts;
    return start_result;
  }
  static void Stop() { ++stops; }
  static HostTerminal Hooks() { return HostTerminal{&Start, &Stop}; }
};

class ProgramTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    FakeTerminal::starts = FakeTerminal::stops = FakeTerminal::start_result = 0;
  }
  static int Run(const Edition& e, std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return RunProgram(e, static_cast<int>(args.size()), argv.data(), FakeTerminal::Hooks());
  }
};

// Every way out restores the terminal and hands its exit code on.
TEST_F(ProgramTest, EveryEndStopsTheTerminalAndPassesItsCode) {
  struct Case {
    const char* what;
    const Edition* edition;
    std::vector<std::string> args;
    std::string keys;
    uint8_t windows_al;
    int exit_code;
    std::string printed;
  } cases[] = {
      {"menu 9", &kSingleEdition, {"ewirlo"}, "ab9x", 0x00, 0, ""},
      {"missing issue files", &kSingleEdition, {"ewirlo", "1997-01"}, "ab", 0x00, 2, "Runtime error 2\n"},
      {"back to Windows", &kMultiEdition, {"e-wirlo"}, "hhz", 0x04, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InstallHeadless();
    FakeTerminal::starts = FakeTerminal::stops = 0;
    g_machine.windows_al_1600 = c.windows_al;
    PushKeys(c.keys);
    testing::internal::CaptureStdout();
    int rc = Run(*c.edition, c.args);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, c.exit_code);
    EXPECT_EQ(out, c.printed);
    EXPECT_EQ(FakeTerminal::starts, 1);
    EXPECT_EQ(FakeTerminal::stops, 1);
  }
}

TEST_F(ProgramTest, TerminalThatCannotStartEndsWithItsCode) {
  FakeTerminal::start_result = 3;
  EXPECT_EQ(Run(kMultiEdition, {"e-wirlo"}), 3);
  EXPECT_EQ(FakeTerminal::stops, 0);
}

// Anything else leaving the program (here the test keyboard running dry)
// still restores the terminal on its way through.
TEST_F(ProgramTest, UnexpectedExceptionStillStopsTheTerminal) {
  EXPECT_THROW(Run(kSingleEdition, {"ewirlo"}), KeysExhausted);
  EXPECT_EQ(FakeTerminal::stops, 1);
}

TEST_F(ProgramTest, HelpAndVersionNeedNoTerminal) {
  for (const char* opt : {"--help", "-h"}) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(Run(kSingleEdition, {"ewirlo", opt, "ignored"}), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Usage: ewirlo [-C DIR] [ISSUE]"), std::string::npos);
  }
  // The version of the programs beside the version the screens show.
  for (const auto& [edition, line] : {std::pair{&kMultiEdition, "e-wirlo " WIRLO_VERSION " (E-WIRLO 2.0)\n"},
                                      std::pair{&kSingleEdition, "ewirlo " WIRLO_VERSION " (EWIRLO 2.7)\n"}}) {
    for (const char* opt : {"--version", "-V"}) {
      testing::internal::CaptureStdout();
      EXPECT_EQ(Run(*edition, {edition->command_name, opt, "ignored"}), 0);
      EXPECT_EQ(testing::internal::GetCapturedStdout(), line);
    }
  }
  EXPECT_EQ(FakeTerminal::starts, 0);
}

// Parameter 1 is the issue name, cut to 79 characters; further ones are
// ignored.
TEST_F(ProgramTest, IssueNameIsCutTo79Characters) {
  PushKeys("ab");
  testing::internal::CaptureStdout();
  EXPECT_EQ(Run(kSingleEdition, {"ewirlo", std::string(100, 'A'), "more"}), 2);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(g_issue.current_issue_name, std::string(79, 'A'));
}

// Options it does not know, or -C without its directory, end the program
// with a usage line before the terminal is touched.
TEST_F(ProgramTest, UnknownOptionsGiveTheUsageLine) {
  const std::vector<std::vector<std::string>> cases = {
      {"ewirlo", "-x"}, {"ewirlo", "--bogus", "1997-01"}, {"ewirlo", "1997-01", "-v"},
      {"ewirlo", "-C"}, {"ewirlo", "--directory"},        {"ewirlo", "--directory="},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[1]);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(Run(kSingleEdition, args), 64);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("ewirlo: ", 0), 0u) << err;
    EXPECT_NE(err.find("\nUsage: ewirlo [-C DIR] [ISSUE]"), std::string::npos) << err;
  }
  EXPECT_EQ(FakeTerminal::starts, 0);
}

// A setting in the environment with a value the program does not know ends
// it with the usage line, before the terminal is touched; empty is unset.
TEST_F(ProgramTest, UnknownSettingValuesGiveTheUsageLine) {
  struct Case {
    const char* name;
    const char* value;
    int exit_code;
    const char* allowed;
  } cases[] = {{"WIRLO_COLOURS", "VGA", 64, "vga or terminal"},
               {"WIRLO_COLOURS", "256", 64, "vga or terminal"},
               {"WIRLO_COLOURS", "vga ", 64, "vga or terminal"},
               {"WIRLO_COLOURS", "vga", 2, ""},
               {"WIRLO_COLOURS", "terminal", 2, ""},
               {"WIRLO_COLOURS", "", 2, ""},
               {"WIRLO_PRINT_CHARSET", "latin1", 64, "cp437 or utf-8"},
               {"WIRLO_PRINT_CHARSET", "utf8", 64, "cp437 or utf-8"},
               {"WIRLO_PRINT_CHARSET", "cp437", 2, ""},
               {"WIRLO_PRINT_CHARSET", "utf-8", 2, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.value);
    FakeTerminal::starts = 0;
    setenv(c.name, c.value, 1);
    PushKeys("ab");
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    int rc = Run(kSingleEdition, {"ewirlo", "1997-01"});
    testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    unsetenv(c.name);
    EXPECT_EQ(rc, c.exit_code);
    EXPECT_EQ(FakeTerminal::starts, c.exit_code == 64 ? 0 : 1);
    if (c.exit_code == 64) {
      EXPECT_EQ(err, std::string("ewirlo: unknown value '") + c.value + "' of " + c.name + " (" + c.allowed +
                         ")\nUsage: ewirlo [-C DIR] [ISSUE]   (ewirlo --help tells more)\n");
    }
  }
}

// -C DIR, and an issue named with its directory, work in that directory as
// if started there; the issue keeps only its base name, without an
// extension .DBF or .DBT. Exports then go to the directory the program was
// started in; without a directory, to the current one (""). The missing
// issue files end the run with the run-time error report, and standard
// error names the file that failed.
TEST_F(ProgramTest, DirectoryOptionAndIssueWithItsDirectory) {
  struct Case {
    std::vector<std::string> args;
    std::string cwd;  // below the scratch directory
    std::string issue;
    bool exports_at_start;
  } cases[] = {
      {{"ewirlo", "-C", "zek", "1997-01"}, "/zek", "1997-01", true},
      {{"ewirlo", "--directory=zek", "1997-01"}, "/zek", "1997-01", true},
      {{"ewirlo", "--directory", "zek/alt", "1997-01"}, "/zek/alt", "1997-01", true},
      {{"ewirlo", "-Czek", "alt/1997-01"}, "/zek/alt", "1997-01", true},
      {{"ewirlo", "zek/alt/1997-01"}, "/zek/alt", "1997-01", true},
      {{"ewirlo", "--", "zek/-1997"}, "/zek", "-1997", true},
      {{"ewirlo", "1997-01"}, "", "1997-01", false},
      {{"ewirlo", "1997-01.DBF"}, "", "1997-01", false},
      {{"ewirlo", "zek/1997-01.dbt"}, "/zek", "1997-01", true},
      {{"ewirlo", "1997-01.Dbf.dbf"}, "", "1997-01.Dbf", false},
  };
  std::filesystem::create_directories(dir()->path() + "/zek/alt");
  const std::string top = dir()->path();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    ASSERT_EQ(chdir(top.c_str()), 0);
    InstallHeadless();
    PushKeys("ab");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(kSingleEdition, c.args), 2);  // no issue files there
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Runtime error 2\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ewirlo: " + c.issue + ".dbf: No such file or directory\n");
    EXPECT_EQ(std::filesystem::current_path().string(), std::filesystem::path(top + c.cwd).string());
    EXPECT_EQ(g_issue.current_issue_name, c.issue);
    EXPECT_EQ(g_export.directory, c.exports_at_start ? top : "");
  }
  // A directory that is not there: the reason on standard error, status 66,
  // no terminal.
  ASSERT_EQ(chdir(top.c_str()), 0);
  FakeTerminal::starts = 0;
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run(kSingleEdition, {"ewirlo", "-C", "nirgends"}), 66);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot work in directory 'nirgends'"),
            std::string::npos);
  EXPECT_EQ(Run(kSingleEdition, {"ewirlo", "nirgends/1997-01"}), 66);
  EXPECT_EQ(FakeTerminal::starts, 0);
  EXPECT_EQ(std::filesystem::current_path().string(), top);
}

// Issue files the host will not give as files: the run-time error report
// with DOS error 5, and standard error names the file and what it is (or the
// host's reason), not the EINVAL of a refused open.
TEST_F(ProgramTest, IssueFilesThatAreNoFilesAreNamedWithWhatTheyAre) {
  const std::string top = dir()->path();
  const std::string samples = std::string(WIRLO_SOURCE_DIR) + "/samples/";
  struct Case {
    const char* what;
    const char* dbf;  // "fifo", "dir", "loop", or a sample to copy
    const char* dbt;  // "zero" (a link to /dev/zero), or a sample to copy
    std::string err;
  } cases[] = {
      {"FIFO named like the .DBF", "fifo", "1997-01.DBT", "ewirlo: 1997-01.dbf: a FIFO, not a regular file\n"},
      {"directory named like the .DBF", "dir", "1997-01.DBT", "ewirlo: 1997-01.dbf: a directory, not a regular file\n"},
      {"link to itself as the .DBF", "loop", "1997-01.DBT", "ewirlo: 1997-01.dbf: Too many levels of symbolic links\n"},
      {"the .DBT a link to /dev/zero", "1997-01.DBF", "zero", "ewirlo: 1997-01.dbt: a device, not a regular file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(chdir(top.c_str()), 0);
    std::filesystem::remove_all("1997-01.dbf");
    std::filesystem::remove_all("1997-01.dbt");
    const std::string dbf = c.dbf;
    if (dbf == "fifo") {
      ASSERT_EQ(mkfifo("1997-01.dbf", 0644), 0);
    } else if (dbf == "dir") {
      std::filesystem::create_directory("1997-01.dbf");
    } else if (dbf == "loop") {
      std::filesystem::create_symlink("1997-01.dbf", "1997-01.dbf");
    } else {
      std::filesystem::copy_file(samples + dbf, "1997-01.dbf");
    }
    if (std::string(c.dbt) == "zero")
      std::filesystem::create_symlink("/dev/zero", "1997-01.dbt");
    else
      std::filesystem::copy_file(samples + c.dbt, "1997-01.dbt");
    InstallHeadless();
    PushKeys("ab");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(kSingleEdition, {"ewirlo", "1997-01"}), 5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Runtime error 5\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
  }
  ASSERT_EQ(chdir(top.c_str()), 0);
  std::filesystem::remove_all("1997-01.dbf");
  std::filesystem::remove_all("1997-01.dbt");
}

// Names from the command line and the environment in the messages on
// standard error: one with control bytes comes in the shell's $'...' form
// (no byte of it reaches the terminal), a printable one as it is. The
// names here are ASCII, so that the form does not depend on the locale the
// tests run in.
TEST_F(ProgramTest, NamesWithControlBytesAreQuotedInEveryMessage) {
  const std::string top = dir()->path();
  struct Case {
    std::vector<std::string> args;
    const char* env;  // WIRLO_COLOURS, or null
    int exit_code;
    std::string err;
  } cases[] = {
      // A word of short options is named by its first letter not known.
      {{"ewirlo", "-\x1b]0;PWNED\a"}, nullptr, 64,
       "ewirlo: unknown option $'-\\033'\nUsage: ewirlo [-C DIR] [ISSUE]   (ewirlo --help tells more)\n"},
      {{"ewirlo", "--\x1b]0;PWNED\a"}, nullptr, 64,
       "ewirlo: unknown option $'--\\033]0;PWNED\\a'\nUsage: ewirlo [-C DIR] [ISSUE]   (ewirlo --help tells more)\n"},
      {{"ewirlo", "-C", "no\x1b[2Jwhere"}, nullptr, 66,
       "ewirlo: cannot work in directory $'no\\033[2Jwhere': No such file or directory\n"},
      {{"ewirlo", "no\nwhere/1997-01"}, nullptr, 66,
       "ewirlo: cannot work in directory $'no\\nwhere': No such file or directory\n"},
      {{"ewirlo", "\x1b]0;PWNED\a\x1b[2J"}, nullptr, 2,
       "ewirlo: $'\\033]0;PWNED\\a\\033[2J.dbf': No such file or directory\n"},
      {{"ewirlo", "1997-01"}, "vga\x1bP", 64,
       "ewirlo: unknown value $'vga\\033P' of WIRLO_COLOURS (vga or terminal)\nUsage: ewirlo [-C DIR] [ISSUE]   "
       "(ewirlo --help tells more)\n"},
      {{"ewirlo", "1997 01"}, nullptr, 2, "ewirlo: 1997 01.dbf: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    ASSERT_EQ(chdir(top.c_str()), 0);
    InstallHeadless();
    if (c.env != nullptr) setenv("WIRLO_COLOURS", c.env, 1);
    PushKeys("ab");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(kSingleEdition, c.args), c.exit_code);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
    unsetenv("WIRLO_COLOURS");
  }
  ASSERT_EQ(chdir(top.c_str()), 0);
}

}  // namespace
