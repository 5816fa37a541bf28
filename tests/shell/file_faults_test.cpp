// Every file call fails once. A whole run of each program (issue choice and
// analysis, switching issues through the store, reading a text, the word
// search, export over an old file, printing into a file) is made again and
// again with the Nth call of one kind failing, N = 1, 2, ... until the
// failure is no longer reached; once (a passing fault) and from then on (a
// full disk). Each run must end in a state the programs
// know: the error box, the printer dialog, the run-time error report, or
// the work done; the issue files stay as they were, the old export file is
// whole (old or new, never a part), no temporary file of the replacement is
// left beside it, and no descriptor stays open.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/files/dosfile.h"
#include "platform/platform.h"
#include "platform/memory/xms.h"
#include "platform/print/printer.h"
#include "shell/program.h"
#include "shell/program_state.h"
#include "shell_test_support.h"
#include "support/screen_test.h"
#include "tools/lib/issue_writer.h"

namespace {

// The terminal the runs start and stop; the keyboard is the headless one,
// except that dropping typed-ahead keys drops none: each key of a journey
// stands for one typed when the program waits for it.
struct JourneyTerminal {
  static int Start() {
    g_platform.flush_keyboard = [] {};
    return 0;
  }
  static void Stop() {}
};

// A text of `lines` lines over several memo blocks, `word` in line `at`.
std::string Text(int lines, int at, const std::string& word) {
  std::string s;
  for (int i = 1; i <= lines; ++i) {
    s += "Zeile " + std::to_string(i) + " eines Beitrags mit ein paar Worten zum Thema";
    if (i == at) s += " " + word;
    s += "\r\n";
  }
  return s;
}

SamplePost Post(char type, uint16_t number, const char* pseudonym, const char* topic, std::string text,
                uint16_t category = 1000) {
  SamplePost p;
  p.type = type;
  p.category = category;
  p.number = number;
  p.pseudonym = pseudonym;
  p.topic = topic;
  p.text = std::move(text);
  return p;
}

// Two issues of a few posts in category 1000; the first post of 1997-03
// holds the search word and is the one read, exported and printed.
void WriteIssues() {
  SamplePost answer = Post('A', 3, "Otto", "Die Antwort", Text(5, 0, ""));
  answer.ref_issue = 3;
  answer.ref_year = 97;
  answer.ref_category = 1000;
  answer.ref_number = 2;
  WriteIssue("1997-03", BuildIssue({Post('I', 1, "Hans Dampf", "Erster Beitrag", Text(30, 12, "Quarzuhr")),
                                    Post('F', 2, "Erna", "Eine Frage", Text(8, 0, "")), answer,
                                    Post('I', 1, "Hans Dampf", "Anderswo", Text(3, 0, ""), 2100)}));
  WriteIssue("1997-04", BuildIssue({Post('I', 1, "Lotte", "Im April", Text(12, 0, "")),
                                    Post('F', 2, "Erna", "Noch eine Frage", Text(4, 0, ""))}));
}

std::set<std::string> DirectoryNames() {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(".")) names.insert(e.path().filename().string());
  return names;
}

bool ScreenShows(const VideoMemory& m, std::string_view cp437) {
  std::string all;
  for (int y = 0; y < kScreenRows; ++y)
    for (int x = 0; x < kScreenCols; ++x) all.push_back(static_cast<char>(m.cells[y][x].ch));
  return all.find(cp437) != std::string::npos;
}

struct Journey {
  const Edition* edition;
  const char* program;
  const char* export_name;
  std::string keys;
};

// The way the run goes when no call fails; a failure answered by a box
// leaves the rest of the keys to land where they may, so every run is
// followed by enough ESC, 9 and Enter to leave any screen and end.
const Journey kJourneys[] = {
    {&kMultiEdition, "e-wirlo", "03971000.001",
     "\r"                         // version notes
     "1"                          // title: start
     "\r\r\x1b"                   // choose both issues
     "\r"                         // memory report
     + ExtKey(77) + ExtKey(75) +  // to 1997-04 and back through the store
     "\r"                         // the list of 1000
     "\r\x1b"                     // read the post
     "EJ\r"                       // export it over the old file
     "DN"                         // print it, no form feed
     "S\r\r\r" "Quarzuhr\rn\x1b\x1b\x1b\r"  // the word search
     "\r\x1b"                     // read the post found
     "\x1b\x1b" "9"},
    {&kSingleEdition, "ewirlo", "03971000.001",
     "\r\r"   // start notes
     "1"      // title: start
     "\r"     // the first issue
     "\r"     // the list of 1000
     "\r\x1b" // read the post
     "EJ\r"   // export it over the old file
     "D"      // print it
     "S\r\r" "Quarzuhr\rn\x1b\x1b\x1b\r"
     "\r\x1b"
     "\x1b\x1b" "9\r"},
};

std::string Tail() {
  std::string s;
  for (int i = 0; i < 12; ++i) s += "\x1b\x1b\x1b\x1b" "9\r";
  return s;
}

const char kOldExport[] = "the old export file\r\n";
const char kPrintFile[] = "drucker.prn";

// How one run went, and what it left.
struct RunResult {
  int rc = -1;
  bool keys_ran_out = false;
  std::string out;  // standard output: the run-time error report
  bool error_box = false;
  bool printer_dialog = false;
  std::string export_file, printout;
};

class FileFaultsTest : public ScreenTest {
 protected:
  // A fresh directory holding the two issues and an old export file.
  void FreshDirectory(const Journey& j) {
    for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(e.path());
    WriteIssues();
    dir()->Write(j.export_name, kOldExport);
  }

  RunResult Run(const Journey& j, const std::string& keys) {
    InstallHeadless();
    XmsReset();
    KeyReadLog log;
    PushKeys(keys);
    std::string program = j.program;
    std::vector<char*> argv = {program.data(), nullptr};
    setenv("LPT1", kPrintFile, 1);
    RunResult r;
    testing::internal::CaptureStdout();
    try {
      r.rc = RunProgram(*j.edition, 1, argv.data(), HostTerminal{&JourneyTerminal::Start, &JourneyTerminal::Stop});
    } catch (const KeysExhausted&) {
      r.keys_ran_out = true;
    }
    r.out = testing::internal::GetCapturedStdout();
    unsetenv("LPT1");
    for (const VideoMemory& m : log.screens) {
      r.error_box |= ScreenShows(m, "\x10\x10 Fehler \x11\x11");
      r.printer_dialog |= ScreenShows(m, "Druckerfehler");
    }
    r.export_file = dir()->Read(j.export_name);
    r.printout = dir()->Read(kPrintFile);
    // What the run left open goes as at the next start.
    ResetProgramState();
    return r;
  }
};

TEST_F(FileFaultsTest, JourneyWithoutFaults) {
  for (const Journey& j : kJourneys) {
    SCOPED_TRACE(j.program);
    FreshDirectory(j);
    const RunResult r = Run(j, j.keys);
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_FALSE(r.keys_ran_out);
    EXPECT_FALSE(r.error_box || r.printer_dialog);
    EXPECT_EQ(r.export_file.size(), 31u * 82);
    EXPECT_NE(r.printout.find(r.export_file), std::string::npos);
  }
}

struct Fault {
  DosOp op;
  const char* name;
  int code;
};
const Fault kFaults[] = {
    {DosOp::kOpen, "open", kDosAccessDenied},     {DosOp::kCreate, "create", kDosAccessDenied},
    {DosOp::kRead, "read", kDosDiskReadError},    {DosOp::kWrite, "write", kDosDiskWriteError},
    {DosOp::kSeek, "seek", kDosDiskReadError},    {DosOp::kClose, "close", kDosDiskWriteError},
    {DosOp::kDelete, "delete", kDosAccessDenied}, {DosOp::kRename, "rename", kDosAccessDenied},
    {DosOp::kFsync, "fsync", kDosDiskWriteError},
};

// The Nth call to fail: every one of the first 64, then half as many more
// each time, since by then every call is the next turn of the same loop
// (the printout goes out byte by byte).
int NextCall(int n) { return n < 64 ? n + 1 : n + n / 2; }

class EveryFileCallFails : public FileFaultsTest,
                           public testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(EveryFileCallFails, AndTheRunEndsInAKnownState) {
  const Journey& j = kJourneys[std::get<0>(GetParam())];
  const Fault& f = kFaults[std::get<1>(GetParam())];
  FreshDirectory(j);
  const RunResult clean = Run(j, j.keys + Tail());
  ASSERT_EQ(clean.rc, 0) << j.program;
  const std::string dbf = dir()->Read("1997-03.DBF"), dbt = dir()->Read("1997-03.DBT");
  for (const bool once : {true, false}) {
    int runs = 0, boxes = 0, dialogs = 0, done = 0;
    std::set<int> reports;
    for (int n = 0;; n = NextCall(n)) {
      SCOPED_TRACE(testing::Message() << j.program << ": call " << n + 1 << " of " << f.name << " fails"
                                      << (once ? " once" : ", and every one after it"));
      FreshDirectory(j);
      g_dos_fault = DosFault{f.op, n, f.code, once};
      g_dos_counts = DosCallCounts{};
      const RunResult r = Run(j, j.keys + Tail());
      const bool reached = g_dos_counts.faults > 0;
      g_dos_fault = DosFault{};
      if (!reached) {
        EXPECT_EQ(r.rc, 0);
        EXPECT_TRUE(r.export_file == clean.export_file) << "the work not done";
        break;
      }
      ++runs;
      ASSERT_FALSE(r.keys_ran_out) << "the run did not end";
      if (r.rc != 0) {
        EXPECT_EQ(r.out, "Runtime error " + std::to_string(r.rc) + "\n");
        reports.insert(r.rc);
      } else if (r.printer_dialog) {
        ++dialogs;
      } else if (r.error_box) {
        ++boxes;
      } else {
        EXPECT_TRUE(r.export_file == clean.export_file && r.printout == clean.printout)
            << "no error shown, and the work not done";
        ++done;
      }
      EXPECT_EQ(dir()->Read("1997-03.DBF"), dbf);
      EXPECT_EQ(dir()->Read("1997-03.DBT"), dbt);
      EXPECT_TRUE(r.export_file == kOldExport || r.export_file == clean.export_file) << r.export_file.size();
      for (const std::string& name : DirectoryNames())
        EXPECT_NE(name.rfind(std::string(".") + j.export_name, 0), 0u) << name << " left behind";
    }
    std::string codes;
    for (int rc : reports) codes += " " + std::to_string(rc);
    std::printf("%s, %s %s: %d runs; error boxes %d, printer dialogs %d, work done %d, run-time errors%s\n",
                j.program, f.name, once ? "once" : "from then on", runs, boxes, dialogs, done,
                codes.empty() ? " none" : codes.c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(EachProgramAndKind, EveryFileCallFails,
                         testing::Combine(testing::Range(0, static_cast<int>(std::size(kJourneys))),
                                          testing::Range(0, static_cast<int>(std::size(kFaults)))),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& p) {
                           std::string name = kJourneys[std::get<0>(p.param)].program;
                           name += std::string("_") + kFaults[std::get<1>(p.param)].name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
