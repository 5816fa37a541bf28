/*
 * Checks the screen that reports how much memory the host and the issue store hold. The fixture
 * points the host figures at a meminfo file in the test's own directory, and each test clears the
 * screen and runs ShowMemoryReport through RunScreen. With no key queued the run stops at
 * kWaitingForKey, and the finished screen is then read back by position. The store row needs
 * SetUpMemory to have run first; the failure test leaves it out, since no table appears there.
 */
#include "issue/memory_report.h"

#include <cerrno>
#include <cstdio>

#include "issue/issue_state.h"
#include "issue/store.h"
#include "platform/screen/console.h"
#include "platform/memory/hostmem.h"
#include "platform/platform.h"
#include "support/screen_test.h"

namespace {

const char kMeminfo[] =
    "MemTotal:       16384000 kB\n"
    "MemFree:         1000000 kB\n"
    "MemAvailable:    6000000 kB\n"
    "SwapTotal:       2097148 kB\n"
    "SwapFree:        2097148 kB\n";

class MemoryReportTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Driver state is global. Without a reset on both sides, slots taken by SetUpMemory in one
    // test would shrink what the next one finds.
    XmsReset();
    saved_path_ = g_hostmem.meminfo_path;
    g_hostmem.meminfo_path = dir()->path() + "/meminfo";
  }
  void TearDown() override {
    g_hostmem.meminfo_path = saved_path_;
    XmsReset();
    ScreenTest::TearDown();
  }
  // The screen the analysis leaves before the report.
  static void ClearedIn26() {
    g_console.attr = 26;
    ClearWindow();
  }
  static void ExpectSurroundingLines() {
    EXPECT_EQ(TextAt(5, 2, 21), "Falls es interesiert;");
    EXPECT_EQ(TextAt(5, 3, 69), "so sieht gemäß DOS MEM.EXE der Speicher-Zustand in diesem Moment aus:");
    EXPECT_EQ(TextAt(36, 25, 9), " ▼  ▼  ▼ ");
    EXPECT_EQ(AttrAt(36, 25), 30);
  }

 private:
  std::string saved_path_;
};

TEST_F(MemoryReportTest, TableOfHostMemoryAndTheStore) {
  dir()->Write("meminfo", kMeminfo);
  ASSERT_EQ(RunScreen(SetUpMemory).kind, RunOutcome::kReturned);
  g_issue.loaded_issue_count = 3;
  ClearedIn26();
  EXPECT_EQ(RunScreen(ShowMemoryReport).kind, RunOutcome::kWaitingForKey);

  ExpectSurroundingLines();
  EXPECT_EQ(RowText(4).substr(0, 70),
            "    Speichertyp                     Gesamt        Belegt          Frei");
  // Used memory is the total less MemAvailable, not less MemFree: 16.384.000 - 6.000.000 =
  // 10.384.000.
  EXPECT_EQ(RowText(6).substr(0, 70),
            "    Arbeitsspeicher (RAM)      16.384.000K   10.384.000K    6.000.000K");
  EXPECT_EQ(RowText(7).substr(0, 70),
            "    Auslagerungsspeicher        2.097.148K            0K    2.097.148K");
  // 17 slots held, the 64 KB left free.
  EXPECT_EQ(RowText(8).substr(0, 70),
            "    Erweitert (XMS)                 6.864K        6.800K           64K");
  EXPECT_EQ(TextAt(5, 10, 71), "Ausgaben-Speicher: 17 Blöcke zu je 400 KB, davon 3 mit Ausgaben belegt.");
  EXPECT_TRUE(AttrRun(1, 6, 80, 26));
  // The failure text starts on row 12, so a blank row shows that the table did not come with it.
  EXPECT_EQ(RowText(12), std::string(80, ' '));

  PushKeys(" ");
  EXPECT_EQ(RunScreen(ShowMemoryReport).kind, RunOutcome::kReturned);
}

TEST_F(MemoryReportTest, AllExtendedMemoryTakenIsNoConflictHere) {
  dir()->Write("meminfo", kMeminfo);
  ASSERT_EQ(RunScreen(SetUpMemory).kind, RunOutcome::kReturned);
  // Lowered only after set-up holds its 17 slots. Set before, 6800 KB less the 64 KB margin would
  // give just 16 slots.
  g_xms_settings.capacity_kb = 17 * 400;  // another program took the 64 KB left
  g_issue.loaded_issue_count = 1;
  ClearedIn26();
  EXPECT_EQ(RunScreen(ShowMemoryReport).kind, RunOutcome::kWaitingForKey);
  EXPECT_EQ(RowText(8).substr(0, 70),
            "    Erweitert (XMS)                 6.800K        6.800K            0K");
  EXPECT_EQ(TextAt(5, 10, 76), "Ausgaben-Speicher: 17 Blöcke zu je 400 KB, davon 1 mit einer Ausgabe belegt.");
}

TEST_F(MemoryReportTest, WithoutHostFiguresTheFailureLines) {
  struct Case {
    const char* what;
    const char* content;  // nullptr: no file
  } cases[] = {
      {"missing", nullptr},
      {"not a summary", "hello\nMemTotal: lots\n"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the file of the case before. In the first case there is none, so ENOENT is accepted
    // too.
    ASSERT_TRUE(std::remove((dir()->path() + "/meminfo").c_str()) == 0 || errno == ENOENT);
    if (c.content != nullptr) dir()->Write("meminfo", c.content);
    // The failure message quotes this version, which is where the 7.10 on row 17 comes from.
    g_machine.dos_major = 7;
    g_machine.dos_minor = 10;
    ClearedIn26();
    // Something left on row 4 is cleared as the failure is reported.
    MoveCursor(1, 4);
    WriteText("leftover");
    EXPECT_EQ(RunScreen(ShowMemoryReport).kind, RunOutcome::kWaitingForKey);
    ExpectSurroundingLines();
    EXPECT_EQ(RowText(4), std::string(80, ' '));
    EXPECT_EQ(TextAt(5, 12, 71), "Das freie konventionelle RAM reicht nicht für ein zusätzliches Programm");
    EXPECT_EQ(TextAt(5, 14, 62), "oder es wurde keine DOS-versionsverträgliche Version gefunden.");
    EXPECT_EQ(TextAt(5, 17, 52), "MEM.EXE  für DOS 7.10 konnte nicht gestartet werden!");
    EXPECT_EQ(AttrAt(5, 17), 26);
    EXPECT_EQ(TextAt(5, 20, 65), "Nur keine Aufregung - das laufende Programm wird nicht behindert.");
    EXPECT_EQ(AttrAt(5, 20), 27);
  }
}

}  // namespace
