// Golden screens of every information screen, as the user sees them while
// the screen waits for its key.
#include <functional>

#include "platform/screen/console.h"
#include "platform/platform.h"
#include "shell/lifecycle.h"
#include "shell/screens.h"
#include "support/screen_test.h"

namespace {

class InfoScreensTest : public ScreenTest {};

TEST_F(InfoScreensTest, GoldenScreens) {
  // Sets the attribute before clearing, so that the blank cells around a screen's text take it
  // too.
  auto cleared = [](uint8_t attr) {
    g_console.attr = attr;
    ClearWindow();
  };
  struct Case {
    const char* golden;
    const Edition* edition;
    // Keys read before the golden screen stands: with "hh" the Windows notice moves on twice, and
    // its third read finds no key left, which freezes page 3.
    std::string keys;
    std::function<void()> run;
  } cases[] = {
      {"version_notes", &kMultiEdition, "", ShowVersionNotes},
      {"start_notes_1", &kSingleEdition, "", [&] { cleared(31); ShowStartNotes(); }},
      {"start_notes_2", &kSingleEdition, "x", [&] { cleared(31); ShowStartNotes(); }},
      {"program_note_multi", &kMultiEdition, "", [] { ShowTitleScreen(); ShowProgramNote(); }},
      {"program_note_single", &kSingleEdition, "", [] { ShowTitleScreen(); ShowProgramNote(); }},
      {"windows_notice_1", &kMultiEdition, "", WindowsNotice},
      {"windows_notice_2", &kMultiEdition, "h", WindowsNotice},
      {"windows_notice_3", &kMultiEdition, "hh", WindowsNotice},
      {"xt_notice", &kMultiEdition, "", [&] { cleared(7); XtNotice(); }},
      {"command_line_hint", &kSingleEdition, "", ExitPath},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    InstallHeadless();
    UseEdition(*c.edition);
    // These two machine values put the Windows and XT notices on the screen.
    g_machine.windows_al_1600 = 0x04;
    g_machine.keyboard_extended_bios = false;
    // With false for a start without an issue name, ExitPath shows EWIRLO's command-line hint and
    // waits; with true it would end.
    g_shell = ShellState{7, false};
    PushKeys(c.keys);
    // A case that ends instead of waiting stops the whole test here, leaving the later screens
    // unchecked.
    ASSERT_EQ(RunScreen(c.run).kind, RunOutcome::kWaitingForKey);
    ExpectScreen(c.golden);
  }
}

}  // namespace
