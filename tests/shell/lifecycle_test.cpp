#include "shell/lifecycle.h"

#include "browse/toc.h"
#include "browse/viewer.h"
#include "search/criteria.h"
#include "issue/issue_state.h"
#include "issue/store.h"
#include "platform/screen/console.h"
#include "platform/files/dosfile.h"
#include "platform/platform.h"
#include "platform/memory/xms.h"
#include "screen/toolkit.h"
#include "shell/screens.h"
#include "shell_test_support.h"
#include "support/screen_test.h"
#include "tools/lib/issue_writer.h"

namespace {

class LifecycleTest : public ScreenTest {
 protected:
  // Every cell blank in attribute attr.
  static bool ScreenCleared(uint8_t attr) {
    for (int y = 1; y <= 25; ++y)
      if (TextAt(1, y, 80) != std::string(80, ' ') || !AttrRun(1, y, 80, attr)) return false;
    return true;
  }
  static bool ShowsTitleMenu() { return TextAt(34, 14, 14) == "1    S T A R T"; }
};

const Edition* const kBoth[] = {&kMultiEdition, &kSingleEdition};

TEST_F(LifecycleTest, MenuIgnoresOtherKeysAndNineEnds) {
  for (const Edition* e : kBoth) {
    SCOPED_TRACE(e->program_name);
    InstallHeadless();
    UseEdition(*e);
    g_shell = ShellState{7, true};  // no command-line hint at the end
    KeyReadLog log;
    PushKeys("0345678abc \r\x1b" + ExtKey(72) + ExtKey(59));
    PushKeys("9");
    RunOutcome out = RunScreen(MainLoop);
    ASSERT_EQ(out.kind, RunOutcome::kEnded);
    EXPECT_EQ(out.exit_code, 0);
    EXPECT_FALSE(out.runtime_error);
    // Every key before the 9 was read on the same, unchanged title screen.
    ASSERT_EQ(log.screens.size(), 18u);
    EXPECT_TRUE(ScreenCleared(7));
    for (const VideoMemory& m : log.screens) EXPECT_TRUE(SameCells(m, log.screens.front()));
    EXPECT_EQ(log.screens.front().cells[13][33].ch, '1');
    EXPECT_EQ(RefusalCount(), 0);
  }
}

TEST_F(LifecycleTest, NoteScreenOverTheTitleAndBack) {
  for (const Edition* e : kBoth) {
    SCOPED_TRACE(e->program_name);
    InstallHeadless();
    UseEdition(*e);
    KeyReadLog log;
    PushKeys("2x");
    RunOutcome out = RunScreen(MainLoop);
    ASSERT_EQ(out.kind, RunOutcome::kWaitingForKey);
    ASSERT_EQ(log.screens.size(), 3u);  // menu key, the note's key, next menu key
    const VideoMemory& note = log.screens[1];
    EXPECT_EQ(note.cells[3][2].ch, 218);  // frame (3, 4)-(78, 23)
    EXPECT_EQ(note.cells[22][77].ch, 217);
    EXPECT_EQ(note.cells[22][36].ch, 31);  // the continue marker at (36, 23)
    EXPECT_TRUE(SameCells(log.screens[0], log.screens[2]));
    EXPECT_TRUE(ShowsTitleMenu());
  }
}

TEST_F(LifecycleTest, NoteScreenTexts) {
  struct Case {
    const Edition* edition;
    const char* row5;
    const char* row12;
  } cases[] = {
      {&kMultiEdition, "E-WIRLO nutzt durch  XMS-Anwendung  bis zu  8 MB RAM  Ihres Computers.",
       "ein PATH-Verzeichnis (SET); Start mit  C:\\WIRLO\\AUSGABEN> E-WIRLO <──┘"},
      {&kSingleEdition, "Dieses Lese-Programm für den Disketten-ZEK enstand aus der Überlegung,",
       "oder in ein PATH-Verzeichnis; Start mit C:\\WIRLO\\AUSGABEN> EWIRLO <──┘"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edition->program_name);
    InstallHeadless();
    UseEdition(*c.edition);
    ASSERT_EQ(RunScreen(ShowProgramNote).kind, RunOutcome::kWaitingForKey);
    EXPECT_EQ(TextAt(6, 5, 70), c.row5);
    EXPECT_EQ(AttrAt(6, 5), 27);
    EXPECT_EQ(TextAt(6, 12, 70), c.row12);
    EXPECT_EQ(AttrAt(6, 12), 26);
    EXPECT_EQ(TextAt(6, 18, 70), "Angaben zur Programm-Steuerung finden Sie in Fußzeilen und  F1=Hilfe .");
    EXPECT_EQ(AttrAt(64, 18), 31);
    EXPECT_TRUE(AttrRun(65, 18, 10, 91));
    EXPECT_EQ(AttrAt(75, 18), 31);
    EXPECT_EQ(TextAt(6, 19, 6), "▼ ▼ ▼ ");
    EXPECT_EQ(AttrAt(6, 21), 30);
    EXPECT_EQ(TextAt(36, 23, 9), " ▼  ▼  ▼ ");
  }
}

// EWIRLO's note takes one key byte: the scan code of an extended key is left
// for the menu, where it counts as a key of its own (here 57, the 9).
TEST_F(LifecycleTest, SingleEditionNoteLeavesScanCodeForTheMenu) {
  UseEdition(kSingleEdition);
  g_shell.started_with_issue = true;
  PushKeys("2" + ExtKey(57));
  RunOutcome out = RunScreen(MainLoop);
  EXPECT_EQ(out.kind, RunOutcome::kEnded);
  EXPECT_EQ(out.exit_code, 0);
}

struct ExitCase {
  const Edition* edition;
  bool hdat_deleted;
};

TEST_F(LifecycleTest, ExitPathDeletesTemporaryFilesAndSkipsMissingOnes) {
  for (ExitCase c : {ExitCase{&kMultiEdition, true}, ExitCase{&kSingleEdition, false}}) {
    SCOPED_TRACE(c.edition->program_name);
    InstallHeadless();
    UseEdition(*c.edition);
    g_shell = ShellState{0x1E, true};
    g_console.attr = 0x4F;
    SetCursorVisible(false);
    // Names in other cases than the program writes them, as DOS allows.
    dir()->Write("int.zek", "blocks");
    dir()->Write("H_dat", "handles");
    dir()->Write("1997-01.DBF", "keep");
    RunOutcome out = RunScreen(ExitPath);
    ASSERT_EQ(out.kind, RunOutcome::kEnded);
    EXPECT_EQ(out.exit_code, 0);
    EXPECT_FALSE(out.runtime_error);
    EXPECT_FALSE(dir()->Exists("int.zek"));
    EXPECT_EQ(dir()->Exists("H_dat"), !c.hdat_deleted);
    EXPECT_TRUE(dir()->Exists("1997-01.DBF"));
    EXPECT_TRUE(ScreenCleared(0x1E));
    EXPECT_TRUE(g_vmem.cursor_visible);
    if (dir()->Exists("H_dat")) DosDelete("H_dat");
  }
}

TEST_F(LifecycleTest, ExitPathReleasesTheStoreAndWaits) {
  g_store.store_ready = true;
  g_store.working_area.assign(16, 0);
  uint32_t before = g_headless.clock;
  RunOutcome out = RunScreen(ExitPath);
  EXPECT_EQ(out.kind, RunOutcome::kEnded);
  EXPECT_TRUE(g_store.working_area.empty());
  EXPECT_GT(g_headless.clock - before, 50u);  // the half-second wait
}

TEST_F(LifecycleTest, UndeletableTemporaryFileIsARunTimeErrorAndKeepsTheRest) {
  dir()->Write("INT.ZEK", "a");
  dir()->Write("ZEIG", "b");
  g_dos_fault = DosFault{DosOp::kDelete, 0, kDosAccessDenied};
  VideoMemory before = g_vmem;
  RunOutcome out = RunScreen(ExitPath);
  ASSERT_EQ(out.kind, RunOutcome::kEnded);
  EXPECT_TRUE(out.runtime_error);
  EXPECT_EQ(out.exit_code, kDosAccessDenied);
  EXPECT_TRUE(dir()->Exists("INT.ZEK"));
  EXPECT_TRUE(dir()->Exists("ZEIG"));
  EXPECT_TRUE(SameCells(before, g_vmem));  // no clean-up, screen left as it was
}

TEST_F(LifecycleTest, SingleEditionCommandLineHintOnlyWithoutParameter) {
  UseEdition(kSingleEdition);
  for (bool with_issue : {false, true}) {
    SCOPED_TRACE(with_issue);
    InstallHeadless();
    g_shell = ShellState{7, with_issue};
    RunOutcome out = RunScreen(ExitPath);
    if (with_issue) {
      EXPECT_EQ(out.kind, RunOutcome::kEnded);
      EXPECT_EQ(out.exit_code, 0);
      continue;
    }
    ASSERT_EQ(out.kind, RunOutcome::kWaitingForKey);
    EXPECT_EQ(TextAt(22, 10, 39), "Sie können Ihre gewünschte Ausgabe beim");
    EXPECT_EQ(TextAt(22, 11, 39), "Programm-Start gleich mit angeben, z.B.");
    EXPECT_EQ(TextAt(22, 13, 39), "C:\\WIRLO\\AUSGABEN> ewirlo 1997-01  <──┘");
    EXPECT_EQ(AttrAt(22, 10), 26);
    EXPECT_EQ(AttrAt(22, 13), 27);
    EXPECT_EQ(AttrAt(1, 1), 26);
    EXPECT_EQ(TextAt(36, 20, 9), " ▼  ▼  ▼ ");
    EXPECT_EQ(AttrAt(37, 20), 31);
    PushKeys("x");
    out = RunScreen(ExitPath);
    EXPECT_EQ(out.kind, RunOutcome::kEnded);
    EXPECT_TRUE(ScreenCleared(7));
  }
}

// E-WIRLO, started: the Windows notice (only under Windows), the XT check,
// the version notes; then the screen is cleared in 31.
TEST_F(LifecycleTest, MultiEditionStartUpNotices) {
  g_console.attr = 0x07;
  g_viewer.invert_flag = true;
  SetDigitsOnlyInput();
  KeyReadLog log;
  PushKeys("x");
  RunOutcome out = RunScreen([] { RunLifecycle(CommandLine{false, {}}); });
  ASSERT_GE(log.screens.size(), 1u);
  const VideoMemory& notes = log.screens[0];
  EXPECT_EQ(notes.cells[0][28].ch, ' ');  // "  E-WIRLO  Version 2.0  " at (29, 1)
  EXPECT_EQ(notes.cells[0][30].ch, 'E');
  EXPECT_EQ(notes.cells[0][28].attr, 113);
  EXPECT_EQ(notes.cells[0][1].ch, 218);  // frame (2, 1)-(79, 25)
  EXPECT_EQ(notes.cells[2][3].ch, 'E');  // first paragraph at (4, 3)
  EXPECT_EQ(notes.cells[2][3].attr, 112);
  EXPECT_EQ(notes.cells[24][36].ch, 31);  // marker at (36, 25)
  EXPECT_FALSE(notes.cursor_visible);
  EXPECT_EQ(g_shell.start_attribute, 0x07);
  EXPECT_EQ(out.kind, RunOutcome::kWaitingForKey);
  // Set once for the whole run.
  EXPECT_TRUE(g_criteria.note_flag);
  EXPECT_FALSE(g_viewer.invert_flag);
  EXPECT_FALSE(g_toolkit.digits_only);
}

TEST_F(LifecycleTest, SingleEditionStartNotesThenTitleScreen) {
  UseEdition(kSingleEdition);
  KeyReadLog log;
  PushKeys(ExtKey(80) + "x");  // an extended key on page 1 takes both bytes
  RunOutcome out = RunScreen([] { RunLifecycle(CommandLine{false, {}}); });
  ASSERT_EQ(out.kind, RunOutcome::kWaitingForKey);
  ASSERT_EQ(log.screens.size(), 4u);
  const VideoMemory& page1 = log.screens[0];
  const VideoMemory& page2 = log.screens[2];
  EXPECT_EQ(page1.cells[1][3].ch, 'E');  // (4, 2)
  EXPECT_EQ(page1.cells[1][3].attr, 31);
  EXPECT_EQ(page1.cells[0][0].attr, 31);
  EXPECT_EQ(page1.cells[24][36].ch, 31);
  EXPECT_FALSE(page1.cursor_visible);
  EXPECT_EQ(page2.cells[2][3].ch, 'E');  // (4, 3)
  EXPECT_EQ(page2.cells[2][3].attr, 15);
  EXPECT_EQ(page2.cells[0][0].attr, 15);
  EXPECT_EQ(page2.cells[24][37].attr, 15);
  EXPECT_TRUE(ShowsTitleMenu());
}

// A name from the command line: EWIRLO still draws the title screen, reads
// no menu key and opens the files at once; a missing file is the run-time
// error report with code 2, and earlier temporary files stay.
TEST_F(LifecycleTest, SingleEditionNamedIssueWithMissingFiles) {
  UseEdition(kSingleEdition);
  struct Case {
    bool dbf, dbt;
  } cases[] = {{false, false}, {true, false}, {false, true}};
  for (Case c : cases) {
    SCOPED_TRACE(testing::Message() << c.dbf << c.dbt);
    InstallHeadless();
    ScratchDir scratch;
    scratch.Write("ZEIG", "lines");
    if (c.dbf) scratch.Write("1997-01.DBF", "x");
    if (c.dbt) scratch.Write("1997-01.DBT", "x");
    g_shell.started_with_issue = true;
    g_issue.current_issue_name = "1997-01";
    PushKeys("9");
    RunOutcome out = RunScreen(MainLoop);
    ASSERT_EQ(out.kind, RunOutcome::kEnded);
    EXPECT_TRUE(out.runtime_error);
    EXPECT_EQ(out.exit_code, kDosFileNotFound);
    EXPECT_TRUE(ShowsTitleMenu());
    EXPECT_EQ(g_headless.keys.size(), 1u);  // the 9 was never read
    EXPECT_TRUE(scratch.Exists("ZEIG"));
  }
}

// The issue's memo file is closed once the table of contents leaves with
// menu key 9, and the title menu comes back.
TEST_F(LifecycleTest, SingleEditionKeepsMemoFileOpenDuringTheIssue) {
  UseEdition(kSingleEdition);
  SamplePost post;
  post.text = "Text\r\n";
  ASSERT_TRUE(WriteIssue("1997-01", BuildIssue({post})));
  g_issue.current_issue_name = "1997-01";
  g_shell.started_with_issue = true;
  // The table of contents drops typed-ahead keys; this ESC comes after that.
  // The start notes have read keys before (the analysis looks at the last).
  g_platform.flush_keyboard = [] {};
  g_console.last_key_byte = 'x';
  PushKeys("\x1b");  // leaves the table of contents
  RunOutcome out = RunScreen(MainLoop);
  ASSERT_EQ(out.kind, RunOutcome::kWaitingForKey);
  EXPECT_TRUE(ShowsTitleMenu());
  EXPECT_LT(g_issue.memo_file.fd, 0);
  EXPECT_TRUE(g_issue.current_issue_name.empty());
}

// Wait counts only the hundredths of the clock, across their wrap at 99.
TEST_F(LifecycleTest, WaitCountsAcrossTheHundredthsWrap) {
  for (uint32_t start : {12u * 360000u, 12u * 360000u + 90u}) {
    g_headless.clock = start;
    Wait(50);
    uint32_t waited = g_headless.clock - start;
    EXPECT_GT(waited, 50u);
    EXPECT_LT(waited, 60u);
  }
}

}  // namespace

namespace {

class MultiStartTest : public ScreenTest {};

// E-WIRLO named an issue: no title menu, no issue choice; the analysis
// starts at once. With files missing it ends in the run-time error report 2.
TEST_F(MultiStartTest, NamedIssueSkipsTheTitleMenu) {
  dir()->Write("INT.ZEK", "earlier work");
  KeyReadLog log;
  PushKeys("x");  // the version notes
  RunOutcome out = RunScreen([] { RunLifecycle(CommandLine{true, "1997-01"}); });
  ASSERT_EQ(out.kind, RunOutcome::kEnded);
  EXPECT_TRUE(out.runtime_error);
  EXPECT_EQ(out.exit_code, kDosFileNotFound);
  EXPECT_EQ(log.screens.size(), 1u);
  EXPECT_TRUE(dir()->Exists("INT.ZEK"));
  EXPECT_EQ(g_issue.issue_list[1], "1997-01");
}

// Without the store a named issue is dropped: the user has seen why in the
// error box of the store set-up, and the title menu follows.
TEST_F(MultiStartTest, NamedIssueWithoutStoreGoesToTheTitleMenu) {
  g_xms_settings.installed = false;
  PushKeys("x");   // the version notes
  PushKeys("y");   // the error box of the store set-up
  RunOutcome out = RunScreen([] { RunLifecycle(CommandLine{true, "1997-01"}); });
  XmsReset();
  ASSERT_EQ(out.kind, RunOutcome::kWaitingForKey);
  EXPECT_FALSE(g_store.store_ready);
  EXPECT_TRUE(TextAt(34, 14, 14) == "1    S T A R T");
  EXPECT_TRUE(g_issue.current_issue_name.empty());
  EXPECT_EQ(g_issue.loaded_issue_count, 0);
}

// A named issue that is there: analysed, its table of contents shown, and
// after ESC there the title menu.
TEST_F(MultiStartTest, NamedIssueThenTitleMenuAfterEscape) {
  SamplePost post;
  post.text = "Text\r\n";
  ASSERT_TRUE(WriteIssue("1997-01", BuildIssue({post})));
  KeyReadLog log;
  PushKeys("x");     // the version notes
  PushKeys("m");     // the memory report after the analysis
  PushKeys("\x1b");  // leaves the table of contents
  RunOutcome out = RunScreen([] { RunLifecycle(CommandLine{true, "1997-01"}); });
  ASSERT_EQ(out.kind, RunOutcome::kWaitingForKey);
  EXPECT_TRUE(TextAt(34, 14, 14) == "1    S T A R T");
  ASSERT_EQ(log.screens.size(), 4u);
  auto row = [&](std::size_t i, int y) {
    std::string s;
    for (const Cell& c : log.screens[i].cells[y - 1]) s.push_back(static_cast<char>(c.ch));
    return Utf8FromCp437(s);
  };
  EXPECT_NE(row(2, 2).find("1997-01  Der Inhalt"), std::string::npos);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(row(i, 14).find("S T A R T"), std::string::npos) << i;
  EXPECT_TRUE(g_issue.current_issue_name.empty());
}

}  // namespace

namespace {

class RefusedIssueTest : public ScreenTest {};

// An issue whose .DBF is too short to be one is refused in its error box;
// both editions then go back to the title menu instead of showing an empty
// table of contents, and the single-issue reader closes the memo file.
TEST_F(RefusedIssueTest, BackToTheTitleMenu) {
  for (const Edition* e : kBoth) {
    SCOPED_TRACE(e->program_name);
    InstallHeadless();
    ScratchDir scratch;
    ResetIssueState();
    XmsReset();
    UseEdition(*e);
    scratch.Write("1997-01.DBF", "x");
    scratch.Write("1997-01.DBT", std::string(512, '\0'));
    g_console.last_key_byte = 'x';
    PushKeys("x");  // the notice before the issue (version notes or start notes page 1)
    if (!e->multi_issue) PushKeys("x");  // start notes page 2
    PushKeys("y");  // the error box of the refusal
    RunOutcome out = RunScreen([] { RunLifecycle(CommandLine{true, "1997-01"}); });
    ASSERT_EQ(out.kind, RunOutcome::kWaitingForKey);
    EXPECT_EQ(TextAt(34, 14, 14), "1    S T A R T");
    EXPECT_TRUE(g_headless.keys.empty());
    EXPECT_LT(g_issue.memo_file.fd, 0);
  }
}

}  // namespace
