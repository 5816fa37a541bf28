#include "platform/screen/console.h"
#include "platform/platform.h"
#include "screen/toolkit.h"
#include "shell/lifecycle.h"
#include "shell/screens.h"
#include "shell_test_support.h"
#include "support/screen_test.h"

namespace {

class WindowsNoticeTest : public ScreenTest {};

TEST_F(WindowsNoticeTest, ShownOnlyWhileWindowsRuns) {
  struct Case {
    uint8_t al_1600, al_4680;
    bool running;
  } cases[] = {
      {0x00, 0x80, false},  // plain DOS
      {0x80, 0x80, false},  // the other "no enhanced mode" answer of 1600h
      {0x04, 0x80, true},   // Windows 95 in enhanced mode; 4680h is not asked
      {0x03, 0x80, true},   // Windows 3.x enhanced mode
      {0x00, 0x00, true},   // Windows in real or standard mode
      {0x80, 0x00, true},
  };
  for (Case c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.al_1600) << "/" << int(c.al_4680));
    InstallHeadless();
    g_machine.windows_al_1600 = c.al_1600;
    g_machine.windows_al_4680 = c.al_4680;
    EXPECT_EQ(IsWindowsRunning(), c.running);
    RunOutcome out = RunScreen(WindowsNotice);
    EXPECT_EQ(out.kind, c.running ? RunOutcome::kWaitingForKey : RunOutcome::kReturned);
    EXPECT_EQ(TextAt(10, 3, 27) == "Sehr geehrte/r Anwender/in,", c.running);
  }
}

// The three screens, stepped through with ↑ (H) and lower-case letters;
// keys other than the two offered are ignored on every screen.
TEST_F(WindowsNoticeTest, ScreensKeysAndTheWayOn) {
  g_machine.windows_al_1600 = 0x04;
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) VideoCell(x, y) = Cell{static_cast<uint8_t>('a' + x % 26), 0x07};
  VideoMemory before = g_vmem;
  KeyReadLog log;
  PushKeys("xZ\r" + ExtKey(72) + "z" + ExtKey(75) + "h" + "hH" + ExtKey(80));
  RunOutcome out = RunScreen(WindowsNotice);
  ASSERT_EQ(out.kind, RunOutcome::kReturned);
  ASSERT_EQ(log.screens.size(), 13u);

  const VideoMemory& first = log.screens[0];
  auto text = [](const VideoMemory& m, int x, int y, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(m.cells[y - 1][x - 1 + i].ch));
    return Utf8FromCp437(s);
  };
  auto attr = [](const VideoMemory& m, int x, int y) { return m.cells[y - 1][x - 1].attr; };
  EXPECT_EQ(attr(first, 1, 1), 31);
  EXPECT_EQ(text(first, 10, 20, 61), "Starten Sie dann Ihr System neu im reinen DOS-Modus  (WIN-95)");
  EXPECT_EQ(text(first, 10, 21, 59), "bzw beenden Sie WINDOWS und kehren zu DOS zurück (WIN-3.x).");
  EXPECT_EQ(text(first, 10, 24, 17), " P rogramm-Start ");
  EXPECT_EQ(attr(first, 10, 24), 127);
  EXPECT_EQ(attr(first, 13, 24), 118);
  EXPECT_EQ(text(first, 33, 24, 38), " H inweise zum Neu-Start im DOS-Modus ");
  EXPECT_EQ(attr(first, 35, 24), 127);
  EXPECT_EQ(attr(first, 36, 24), 118);

  const VideoMemory& second = log.screens[5];  // after x, Z, Enter and ↑
  EXPECT_EQ(text(second, 15, 2, 51), "Hinweise zum System-Start im DOS-Modus (WINDOWS 95)");
  EXPECT_EQ(text(second, 29, 15, 11), "1. Standard");
  EXPECT_EQ(attr(second, 29, 15), 127);
  EXPECT_EQ(text(second, 29, 17, 26), "5. Nur Eingabeaufforderung");
  EXPECT_EQ(attr(second, 29, 17), 7);
  EXPECT_EQ(attr(second, 23, 14), 15);
  EXPECT_EQ(attr(second, 57, 20), 15);
  EXPECT_EQ(attr(second, 58, 20), 31);
  EXPECT_EQ(text(second, 6, 17, 15), "interessiert >>");
  EXPECT_EQ(text(second, 5, 22, 35), "danach die Taste  Enter  oder  ◄──┘");
  EXPECT_EQ(text(second, 8, 25, 17), " P rogramm-Start ");
  EXPECT_EQ(text(second, 30, 25, 43), " H inweise zum Programm-Start im DOS-Modus ");

  const VideoMemory& third = log.screens[9];  // after z, ← and h
  EXPECT_EQ(text(third, 20, 2, 40), "Hinweise zum Programm-Start im DOS-Modus");
  EXPECT_EQ(text(third, 20, 24, 17), " P rogramm-Start ");
  EXPECT_EQ(text(third, 42, 24, 20), " Z urück zu Windows ");
  EXPECT_EQ(attr(third, 42, 24), 127);
  EXPECT_EQ(attr(third, 45, 24), 118);

  // ↓ is P: the screen as it was before the notice.
  EXPECT_TRUE(SameCells(before, g_vmem));
}

// Z on the third screen ends the program at once: exit code 0, cursor
// visible, the screen cleared in the attribute found at start.
TEST_F(WindowsNoticeTest, BackToWindowsEndsAtOnce) {
  g_machine.windows_al_1600 = 0x04;
  g_console.attr = 0x1E;
  dir()->Write("INT.ZEK", "kept: the exit path does not run");
  PushKeys("hhz");
  RunOutcome out = RunScreen([] { RunLifecycle(CommandLine{false, {}}); });
  ASSERT_EQ(out.kind, RunOutcome::kEnded);
  EXPECT_EQ(out.exit_code, 0);
  EXPECT_FALSE(out.runtime_error);
  EXPECT_TRUE(g_vmem.cursor_visible);
  for (int y = 1; y <= 25; ++y) {
    EXPECT_TRUE(AttrRun(1, y, 80, 0x1E)) << y;
    EXPECT_EQ(RowText(y), std::string(80, ' ')) << y;
  }
  EXPECT_TRUE(dir()->Exists("INT.ZEK"));
}

// Without an AT keyboard BIOS: the XT notice over the screen, a key, and the
// exit path (temporary files deleted, exit code 0).
TEST_F(WindowsNoticeTest, XtNoticeEndsThroughTheExitPath) {
  g_machine.keyboard_extended_bios = false;
  dir()->Write("ZEIG", "old lines");
  KeyReadLog log;
  PushKeys(ExtKey(72));  // any key, both bytes taken
  RunOutcome out = RunScreen([] { RunLifecycle(CommandLine{false, {}}); });
  ASSERT_EQ(out.kind, RunOutcome::kEnded);
  EXPECT_EQ(out.exit_code, 0);
  EXPECT_FALSE(dir()->Exists("ZEIG"));
  EXPECT_TRUE(g_vmem.cursor_visible);
  EXPECT_TRUE(g_headless.keys.empty());
  ASSERT_EQ(log.screens.size(), 2u);
  const VideoMemory& notice = log.screens[0];
  auto text = [&](int x, int y, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(notice.cells[y - 1][x - 1 + i].ch));
    return Utf8FromCp437(s);
  };
  EXPECT_EQ(text(8, 7, 59), "Sehr geehrte/r Programm-Interessent/in, hallo ZEK-Leser/in,");
  EXPECT_EQ(text(8, 16, 67), "Sie können jeweils mit nur  einer frei wählbaren  Ausgabe arbeiten.");
  EXPECT_EQ(text(36, 20, 9), " ▼  ▼  ▼ ");
  EXPECT_EQ(notice.cells[19][36].attr, 31);
  EXPECT_EQ(notice.cells[6][7].attr, 0x07);  // the attribute the program found
}

TEST_F(WindowsNoticeTest, AtMachineHasNoXtNotice) {
  EXPECT_EQ(RunScreen(XtNotice).kind, RunOutcome::kReturned);
  EXPECT_EQ(RowText(7), std::string(80, ' '));
}

}  // namespace
