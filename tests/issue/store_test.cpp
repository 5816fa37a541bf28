/*
 * Checks the store that keeps issue images in XMS slots and copies them to and from one working
 * area. SetUpMemory takes the slots from a simulated driver, blanks them and records their handles
 * in a file; StoreSlot and FetchSlot then move images, and ReleaseStore gives the blocks back. The
 * tests steer the driver through g_xms_settings and compare the store's own slot count with the
 * driver's block count. Driver, store and screen are global state, so cases that loop over set-ups
 * must reset what they reuse.
 */
#include "issue/store.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "issue/issue_state.h"
#include "platform/screen/console.h"
#include "platform/files/dosfile.h"
#include "platform/platform.h"
#include "support/screen_test.h"

namespace {

const char kNotReady[] = "XMS-Speicher  konnte nicht bereitgestellt werden !";

class StoreTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    XmsReset();
  }
  void TearDown() override {
    XmsReset();
    ScreenTest::TearDown();
  }

  static bool AllPlacesBlank() {
    const PostHeader blank = BlankPostHeader();
    for (unsigned i = 0; i < g_issue.max_posts; ++i)
      if (!(Post(i) == blank)) return false;
    return true;
  }
  // The error box's message row.
  static std::string ErrorBoxText() {
    // Trailing blanks are cut. On an empty row find_last_not_of gives npos, and npos + 1 wraps to
    // 0, so the result is an empty string.
    std::string s = TextAt(17, 16, 52);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
};

// A slot is 400 KB and 64 KB must stay free, so each one needs a largest block of at least 464 KB.
// With 864 KB the first leaves 464, the second leaves 64: two slots. With 863 KB the first leaves
// 463, too little for another, and a single slot is not kept. The count stops at 17 however much
// there is, and the spare count is one less than the slots.
TEST_F(StoreTest, TakesSlotsWhileTheLargestBlockLess64KbHoldsOne) {
  struct Case {
    uint32_t capacity_kb;
    int slots;
    int spare;
    bool ready;
  } cases[] = {
      {3 * 1024, 7, 6, true},
      {kXmsDefaultCapacityKb, 17, 16, true},
      {40000, 17, 16, true},
      {863, 0, 0, false},  // one block only, given back at once
      {864, 2, 1, true},
      {463, 0, 0, false},
      {464, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity_kb);
    XmsReset();
    // Goes together with XmsReset: the driver has dropped its blocks, so handles kept here from
    // the last case would refer to nothing.
    g_store = StoreState{};
    ResetVideoMemory();
    ResetConsole();
    g_xms_settings.capacity_kb = c.capacity_kb;
    RunOutcome out = RunScreen(SetUpMemory);
    EXPECT_EQ(g_store.store_ready, c.ready);
    EXPECT_EQ(ObtainedSlotCount(), c.slots);
    EXPECT_EQ(XmsAllocatedBlocks(), c.slots);
    EXPECT_EQ(g_store.spare_slot_count, c.spare);
    // The version box stays behind; the error box waits for a key when the
    // store is not ready.
    EXPECT_EQ(TextAt(29, 13, 24), "XMS-Versionsnummer: 3.00");
    if (c.ready) {
      EXPECT_EQ(out.kind, RunOutcome::kReturned);
    } else {
      EXPECT_EQ(out.kind, RunOutcome::kWaitingForKey);
      EXPECT_EQ(ErrorBoxText(), kNotReady);
    }
  }
}

// Each hex digit is one decimal digit, so 0395h reads 3.95. In these cases the box shows the
// higher of the two numbers: version 0300h over revision 0100h, but revision 0395h over version
// 0300h.
TEST_F(StoreTest, VersionIsReadAsPackedDecimal) {
  struct Case {
    uint16_t version, revision;
    const char* shown;
  } cases[] = {
      {0x0300, 0x0100, "3.00"},
      {0x0300, 0x0395, "3.95"},  // not 3.149, nor 4.49
      {0x0200, 0x0206, "2.06"},
  };
  for (const Case& c : cases) {
    XmsReset();
    g_store = StoreState{};
    g_xms_settings.version = c.version;
    g_xms_settings.revision = c.revision;
    ASSERT_EQ(RunScreen(SetUpMemory).kind, RunOutcome::kReturned);
    EXPECT_EQ(TextAt(29, 13, 24), std::string("XMS-Versionsnummer: ") + c.shown);
    EXPECT_EQ(AttrAt(29, 13), 31);
    // The box corners in code page 437: top left at column 27, row 12, bottom right at column 54,
    // row 14.
    EXPECT_EQ(CharAt(27, 12), 218);
    EXPECT_EQ(CharAt(54, 14), 217);
  }
}

TEST_F(StoreTest, WorkingAreaHoldsTheIssueLayoutAndEverySlotStartsBlank) {
  g_xms_settings.capacity_kb = 3 * 1024;
  ASSERT_EQ(RunScreen(SetUpMemory).kind, RunOutcome::kReturned);
  EXPECT_EQ(g_issue.max_posts, 4000);
  // The post table lies inside the working area, 232 bytes in, with 96 bytes a post. 4000 posts
  // therefore end at byte 232 + 96 * 4000 = 384232.
  EXPECT_EQ(reinterpret_cast<uint8_t*>(&Post(0)), g_store.working_area.data() + 232);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(&Post(3999)), g_store.working_area.data() + 232 + 96 * 3999);
  EXPECT_TRUE(AllPlacesBlank());

  for (int k = 0; k <= g_store.spare_slot_count; ++k) {
    // Overwrites the area first, so blank headers seen afterwards can only have come from the
    // slot.
    std::memset(g_store.working_area.data(), 0xA5, kWorkingAreaBytes);
    FetchSlot(k, 400);
    EXPECT_TRUE(AllPlacesBlank()) << "slot " << k;
  }
}

// Fills the working area with a pattern of its own per seed, up to the last byte.
void Fill(uint8_t seed) {
  // The i >> 10 term shifts the pattern from one KB to the next, so a piece copied to a
  // neighbouring KB is noticed. The seed changes every byte, which tells the images apart.
  for (uint32_t i = 0; i < kWorkingAreaBytes; ++i)
    g_store.working_area[i] = static_cast<uint8_t>((i >> 10) * 31 + i * 7 + seed);
}

bool Holds(uint8_t seed) {
  for (uint32_t i = 0; i < kWorkingAreaBytes; ++i)
    if (g_store.working_area[i] != static_cast<uint8_t>((i >> 10) * 31 + i * 7 + seed)) return false;
  return true;
}

TEST_F(StoreTest, SlotsKeepTheirImagesAcrossStoresAndFetches) {
  ASSERT_EQ(RunScreen(SetUpMemory).kind, RunOutcome::kReturned);
  // The first two slots and the last of the 17, each with its own seed of k + 1. Slot 2 stays
  // untouched and must still be blank below.
  for (int k : {0, 1, 16}) {
    Fill(static_cast<uint8_t>(k + 1));
    StoreSlot(k, 400);
  }
  Fill(99);  // the viewer's lines
  FetchSlot(1, 400);
  EXPECT_TRUE(Holds(2));
  FetchSlot(16, 400);
  EXPECT_TRUE(Holds(17));
  FetchSlot(0, 400);
  EXPECT_TRUE(Holds(1));
  FetchSlot(2, 400);
  EXPECT_TRUE(AllPlacesBlank());

  // A shorter copy moves only its first KBs: 100 KB are one and a half pieces.
  Fill(7);
  StoreSlot(3, 100);
  // Clears away the stored pattern, so the fetch has to bring it back.
  std::memset(g_store.working_area.data(), 0x5A, kWorkingAreaBytes);
  FetchSlot(3, 400);
  std::vector<uint8_t> first(g_store.working_area.begin(), g_store.working_area.begin() + 102400);
  Fill(7);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), g_store.working_area.begin()));
  FetchSlot(3, 400);
  // 102400 is the first byte behind the 100 KB stored. It still holds the zero set-up wrote, so
  // the short store left the rest of the slot alone.
  EXPECT_EQ(g_store.working_area[102400], 0);
  EXPECT_EQ(g_store.working_area[kWorkingAreaBytes - 1], 0);
}

TEST_F(StoreTest, WithoutAStoreSlotsAreOrdinaryBuffers) {
  // Before set-up there is nothing to copy: no harm done.
  StoreSlot(0, 400);
  FetchSlot(0, 400);

  g_xms_settings.installed = false;
  // Answers the error box, so that set-up returns instead of waiting.
  PushKeys(" ");
  ASSERT_EQ(RunScreen(SetUpMemory).kind, RunOutcome::kReturned);
  ASSERT_FALSE(g_store.store_ready);
  // An issue named at start-up: the post list stores and fetches around the viewer.
  Fill(5);
  StoreSlot(0, 400);
  Fill(6);
  FetchSlot(0, 400);
  EXPECT_TRUE(Holds(5));
  // Never stored before, yet it must read as an empty issue and not as the pattern left in the
  // working area.
  FetchSlot(3, 400);
  EXPECT_TRUE(AllPlacesBlank());
  // One index below and one above the valid places. Nothing is compared; the calls only have to
  // return.
  StoreSlot(-1, 400);
  FetchSlot(kStorePlaces, 400);
  ReleaseStore();
  FreeWorkingArea();
  // The table pointed into the working area, so it must not outlive it. The store call after this
  // runs with no area at all.
  EXPECT_EQ(g_issue.post_table, nullptr);
  StoreSlot(0, 400);
}

// The DOS version and a look for HIMEM.SYS choose the advice. Version 3 is told its DOS is too old
// even with the file present; the later ones get the CONFIG.SYS lines if it is found, in any mix
// of case, and a directory of that name does not count.
TEST_F(StoreTest, NoDriverGivesAdviceThenTheErrorBox) {
  struct Case {
    uint8_t dos_major;
    const char* entry;  // in the current directory; "" none, ending in / a directory
    const char* lines[4][2];
  } cases[] = {
      {3, "HIMEM.SYS",
       {{"17,10", "Sie Arbeiten mit einer etwas älteren Dos-Version,"},
        {"17,12", "daher ist der Speicher über 640 KB nicht nutzbar."}}},
      {6, "HiMem.Sys",
       {{"10,7", "Fügen Sie bitte die folgende Zeile in Ihre  CONFIG.SYS  ein:"},
        {"25,9", "DEVICE=HIMEM.SYS"},
        {"11,12", "und es kann nicht schaden, wenn Sie  darunter  ergänzen:"},
        {"25,13", "DOS=HIGH"}}},
      {4, "",
       {{"20,7", "Die Datei  HIMEM.SYS  ist nicht auffindbar !"},
        {"14,9", "Fügen Sie bitte folgende Zeile in ihre CONFIG.SYS  ein:"},
        {"20,11", "DEVICE = [Pfad Ihrer HIMEM.SYS] \\HIMEM.SYS"}}},
      {7, "himem.sys/",
       {{"20,7", "Die Datei  HIMEM.SYS  ist nicht auffindbar !"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    ScratchDir scratch;
    std::string entry = c.entry;
    if (!entry.empty() && entry.back() == '/') {
      std::filesystem::create_directory(entry.substr(0, entry.size() - 1));
    } else if (!entry.empty()) {
      scratch.Write(entry, "driver");
    }
    g_store = StoreState{};
    ResetVideoMemory();
    ResetConsole();
    g_xms_settings.installed = false;
    g_machine.dos_major = c.dos_major;
    g_machine.dos_minor = 30;

    EXPECT_EQ(RunScreen(SetUpMemory).kind, RunOutcome::kWaitingForKey);
    EXPECT_EQ(ErrorBoxText(), kNotReady);
    EXPECT_EQ(TextAt(24, 2, 33), "HIMEM.SYS ist nicht installiert !");
    EXPECT_EQ(AttrAt(24, 2), 15);
    EXPECT_EQ(TextAt(5, 4, 71), "Damit fehlt die Zugriffsmöglichkeit auf den Speicher oberhalb von 1 MB.");
    EXPECT_EQ(AttrAt(1, 25), 15);  // the whole screen cleared in white on black
    for (const auto& line : c.lines) {
      // Unused rows of the table are null pointers and end the list.
      if (line[0] == nullptr) break;
      int x = 0, y = 0;
      ASSERT_EQ(std::sscanf(line[0], "%d,%d", &x, &y), 2) << line[0];
      std::string want = line[1];
      // The width is counted in code page 437 characters, one per screen column. The UTF-8 length
      // would be too long: "Fügen" has 6 bytes but 5 columns.
      EXPECT_EQ(TextAt(x, y, static_cast<int>(Cp437FromUtf8(want).size())), want);
    }
    EXPECT_FALSE(scratch.Exists("H_DAT"));
  }
}

// fail_after is the number of calls that still succeed: with 3, the fourth query for function 08h
// fails, when three slots are already held.
TEST_F(StoreTest, DriverErrorsEndTheProgramWithTheConflictBox) {
  struct Case {
    int function;
    int after;
    uint8_t code;
    bool ends;
  } cases[] = {
      {0x08, 0, 0xA0, true},  // all memory taken on the first query
      {0x08, 3, 0xA0, true},  // three slots already taken
      {0x09, 5, 0xA1, true},
      {0x0B, 450, 0xA7, true},  // while the slots are filled with blank headers
      {0x0B, 0, 0x7F, false},   // below 80h is no error
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    // The first pass has no key and stops at the conflict box to read it. The second repeats the
    // set-up with a key and follows it to the program's end.
    for (bool with_key : {false, true}) {
      XmsReset();
      g_store = StoreState{};
      g_store.start_attribute = 0x1E;
      ResetVideoMemory();
      ResetConsole();
      g_xms_settings.fail_function = c.function;
      g_xms_settings.fail_after = c.after;
      g_xms_settings.fail_code = c.code;
      if (with_key) PushKeys(" ");
      RunOutcome out = RunScreen(SetUpMemory);
      if (!c.ends) {
        EXPECT_EQ(out.kind, RunOutcome::kReturned);
        EXPECT_TRUE(g_store.store_ready);
        break;
      }
      if (!with_key) {
        ASSERT_EQ(out.kind, RunOutcome::kWaitingForKey);
        // The code is shown in decimal, so A0h appears as 160.
        EXPECT_EQ(ErrorBoxText(), "Es besteht ein XMS-Speicherkonflikt, Fehler " + std::to_string(c.code));
        continue;
      }
      ASSERT_EQ(out.kind, RunOutcome::kEnded);
      EXPECT_EQ(out.exit_code, 5);
      EXPECT_FALSE(out.runtime_error);
      EXPECT_TRUE(g_vmem.cursor_visible);
      // The end leaves row 13 blank in the colour the program was started with, not in that of the
      // box.
      EXPECT_TRUE(AttrRun(1, 13, 80, 0x1E));
      EXPECT_EQ(RowText(13), std::string(80, ' '));
      EXPECT_EQ(XmsAllocatedBlocks(), 0);  // every slot taken so far given back
    }
  }
}

TEST_F(StoreTest, AFailingReleaseEndsOnceWithTheConflict) {
  ASSERT_EQ(RunScreen(SetUpMemory).kind, RunOutcome::kReturned);
  g_xms_settings.fail_function = 0x0A;
  g_xms_settings.fail_after = 1;
  g_xms_settings.fail_code = 0xA2;
  PushKeys(" ");
  RunOutcome out = RunScreen(ReleaseStore);
  EXPECT_EQ(out.kind, RunOutcome::kEnded);
  EXPECT_EQ(out.exit_code, 5);
  // The store forgets its handles even where the driver refuses to free them, so its count is 0
  // while 17 - 1 = 16 blocks remain with the driver.
  EXPECT_EQ(ObtainedSlotCount(), 0);
  // The first free went through; the driver refused all the others, and
  // the error end did not start a second one over them.
  EXPECT_EQ(XmsAllocatedBlocks(), 16);
}

TEST_F(StoreTest, ReleaseGivesEverySlotBack) {
  ASSERT_EQ(RunScreen(SetUpMemory).kind, RunOutcome::kReturned);
  ASSERT_EQ(XmsAllocatedBlocks(), 17);
  ReleaseStore();
  EXPECT_EQ(XmsAllocatedBlocks(), 0);
}

TEST_F(StoreTest, HandleFileHoldsTheHandlesAndReplacesALink) {
  dir()->Write("target", "keep me");
  // The handle file's name is already taken by a link. Set-up must put a regular file in its place
  // and not write through to the target.
  ASSERT_EQ(symlink("target", "h_dat"), 0);
  g_xms_settings.capacity_kb = 3 * 1024;
  ASSERT_EQ(RunScreen(SetUpMemory).kind, RunOutcome::kReturned);

  EXPECT_EQ(dir()->Read("target"), "keep me");
  std::error_code ec;
  EXPECT_FALSE(std::filesystem::is_symlink("h_dat", ec));
  std::string rec = dir()->Read("h_dat");
  ASSERT_EQ(rec.size(), 38u);
  for (int i = 0; i < kStorePlaces; ++i) {
    // Handles are stored low byte first. The casts to uint8_t matter because a signed char from
    // 80h up would spill ones into the high byte.
    uint16_t h = static_cast<uint16_t>(static_cast<uint8_t>(rec[2 * i]) | static_cast<uint8_t>(rec[2 * i + 1]) << 8);
    EXPECT_EQ(h, g_store.handles[i]) << i;
    // 3072 KB gives seven slots, so places 0 to 6 have a handle and the others hold zero.
    EXPECT_EQ(h != 0, i < 7) << i;
  }
  EXPECT_EQ(rec.substr(34), std::string(4, '\0'));
}

TEST_F(StoreTest, HandleFileThatCannotBeWrittenIsARunTimeError) {
  // A skip of 0 makes the first write fail, and that is the write of the handle file during
  // set-up.
  g_dos_fault = DosFault{DosOp::kWrite, 0, kDosDiskWriteError};
  RunOutcome out = RunScreen(SetUpMemory);
  EXPECT_EQ(out.kind, RunOutcome::kEnded);
  EXPECT_TRUE(out.runtime_error);
  EXPECT_EQ(out.exit_code, kDosDiskWriteError);
}

}  // namespace
