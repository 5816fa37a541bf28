// Start-up, main loop and exit path of both programs. Owns g_shell; resets
// the run-wide flags of the search (g_criteria), the viewer (g_viewer) and the
// chain walks (g_chain), sets g_issue's current issue from the command line,
// and keeps EWIRLO's memo file in g_issue.memo_file while an issue is open.
#include "shell/lifecycle.h"

#include <string>

#include "browse/chains.h"
#include "browse/toc.h"
#include "browse/viewer.h"
#include "issue/analysis.h"
#include "issue/issue_state.h"
#include "issue/select.h"
#include "issue/store.h"
#include "output/print.h"
#include "platform/text/cp437.h"
#include "platform/files/dosfile.h"
#include "platform/program_end.h"
#include "platform/files/temp_files.h"
#include "screen/edition.h"
#include "screen/toolkit.h"
#include "search/criteria.h"
#include "shell/screens.h"

ShellState g_shell{};

namespace {

// The title menu: 1 returns (the work starts), 2 shows the note and waits
// for the next key, 9 ends the program. Every other key is ignored; the 0 of
// an extended key counts as a key of its own, so its scan code is read as
// the next one.
void lc_TitleMenu() {
  for (;;) {
    int key = ReadKeyCode() - 48;
    if (key != 1 && key != 2 && key != 9) continue;
    g_toc.menu_key = key;
    if (key == 1) return;
    if (key == 2) ShowProgramNote();
    if (key == 9) ExitPath();
  }
}

// The table of contents returns after each visit of a post list and is
// called again, until ESC leaves the menu key 9 behind.
void lc_TableOfContentsLoop() {
  do {
    TableOfContents();
  } while (g_toc.menu_key != 9);
}

// Deletes a temporary file if it is there. A file that cannot be opened is
// taken as absent; one that opens but will not go away is a run-time error.
void lc_DeleteTemporary(const std::string& name) {
  DosFile f;
  if (DosOpenRead(name, &f) != kDosOk) return;
  DosCheck(DosClose(f));
  DosCheck(DosDelete(name));
}

void lc_CloseMemoFile() {
  if (g_issue.memo_file.fd >= 0) DosCheck(DosClose(g_issue.memo_file));
}

void lc_RestoreScreen() {
  SetWindow(1, 1, 80, 25);
  ClearWindow(g_shell.start_attribute);
}

[[noreturn]] void lc_RunMulti(const CommandLine& cmd) {
  g_shell.start_attribute = g_console.attr;
  g_store.store_ready = false;
  SetCursorVisible(false);
  g_criteria.note_flag = true;
  g_viewer.invert_flag = false;
  SetFreeTextInput();

  WindowsNotice();
  XtNotice();
  g_print.printed_line_total = 0;
  ShowVersionNotes();
  ClearWindow(0x1F);

  if (cmd.has_issue) {
    g_issue.current_issue_name = cmd.issue_name;
    g_issue.issue_list[1] = cmd.issue_name;
    g_issue.loaded_issue_count = 1;
  } else {
    g_issue.current_issue_name.clear();
  }
  // The store's conflict end restores the attribute the program found.
  g_store.start_attribute = g_shell.start_attribute;
  SetUpMemory();
  // Without the store no issue can be chosen from the menu, and the tables
  // of contents, lists and viewer of a named issue could not keep their
  // data either: the name is dropped (the store set-up has already said why)
  // and the program goes on with its title menu.
  if (!g_store.store_ready && cmd.has_issue) {
    g_issue.current_issue_name.clear();
    g_issue.issue_list[1].clear();
    g_issue.loaded_issue_count = 0;
  }
  MainLoop();
}

[[noreturn]] void lc_MainLoopMulti() {
  for (;;) {
    ResetRememberedPosition();
    g_chain.chain_mode = false;
    if (g_issue.current_issue_name.empty()) {
      ShowTitleScreen();
      lc_TitleMenu();
      SelectIssues();
    }
    // When every chosen issue was refused (damaged files), there is no table
    // of contents to show: back to the title menu.
    if (g_issue.loaded_issue_count > 0 && AnalyseIssues()) lc_TableOfContentsLoop();
    g_issue.current_issue_name.clear();
  }
}

[[noreturn]] void lc_RunSingle(const CommandLine& cmd) {
  g_shell.start_attribute = g_console.attr;
  ClearWindow(0x1F);
  SetCursorVisible(false);
  SetFreeTextInput();
  g_viewer.invert_flag = false;
  ShowStartNotes();
  g_issue.current_issue_name = cmd.has_issue ? cmd.issue_name : std::string();
  MainLoop();
}

[[noreturn]] void lc_MainLoopSingle() {
  for (;;) {
    ShowTitleScreen();
    ResetRememberedPosition();
    if (g_issue.current_issue_name.empty()) {
      lc_TitleMenu();
      ChooseIssue();
      if (g_issue.current_issue_name.empty()) continue;
    }
    // A name from the command line is not tested beforehand: missing files
    // end the program here with the run-time error report.
    const std::string& name = g_issue.current_issue_name;
    DosFile data;
    DosCheck(DosOpenRead(name + ".dbf", &data));
    DosCheck(DosClose(data));
    DosCheck(DosOpenRead(name + ".dbt", &g_issue.memo_file));

    // A refused issue (damaged files) has said why in its error box; the
    // title menu comes back.
    if (AnalyseIssue()) lc_TableOfContentsLoop();
    lc_CloseMemoFile();

    g_issue.current_issue_name.clear();
    FreeIssueMemory();
  }
}

}  // namespace

void RunLifecycle(const CommandLine& cmd) {
  g_shell.started_with_issue = cmd.has_issue;
  if (g_edition->multi_issue) lc_RunMulti(cmd);
  lc_RunSingle(cmd);
}

void MainLoop() {
  if (g_edition->multi_issue) lc_MainLoopMulti();
  lc_MainLoopSingle();
}

void ExitPath() {
  // EWIRLO has no store, so no store code file of its own to delete.
  for (const TempFileEntry& t : TempFiles())
    if (g_edition->multi_issue || t.file != TempFile::kStoreCode) lc_DeleteTemporary(TempFilePath(t.file));
  if (g_edition->multi_issue) {
    lc_RestoreScreen();
    if (g_store.store_ready) {
      ReleaseStore();
      Wait(50);
    }
    FreeWorkingArea();
  } else {
    lc_CloseMemoFile();
    if (!g_shell.started_with_issue) {
      SetWindow(1, 1, 80, 25);
      ClearWindow(0x1A);
      WriteAt(22, 10, "Sie können Ihre gewünschte Ausgabe beim"_cp);
      WriteAt(22, 11, "Programm-Start gleich mit angeben, z.B."_cp);
      WriteAt(22, 13, 0x1B, "C:\\WIRLO\\AUSGABEN> ewirlo 1997-01  <──┘"_cp);
      ShowContinueMarker(36, 20, 0x1F);
      ReadKeyCode();
    }
    FreeIssueMemory();
  }
  lc_RestoreScreen();
  SetCursorVisible(true);
  EndProgram(0);
}

void Wait(unsigned n) {
  // Only the hundredths field of the clock counts, as on the PC: it runs
  // from 0 to 99 and starts again, and each wrap adds 100. Between the
  // readings the time is slept away rather than spun.
  unsigned h0 = ClockHundredths() % 100;
  unsigned total = 0;
  while (total <= n) {
    Pause(10);
    unsigned h = ClockHundredths() % 100;
    total += h >= h0 ? h - h0 : h + 100 - h0;
    h0 = h;
  }
}
