#include "shell/program.h"

#include <string>
#include <vector>

#include "issue/issue_state.h"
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
  for (const char* opt : {"--help", "-h", "--version"}) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(Run(kSingleEdition, {"ewirlo", opt, "ignored"}), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(std::string(opt) == "--version" ? "EWIRLO 2.7" : "Usage: ewirlo [ISSUE]"), std::string::npos);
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

}  // namespace
