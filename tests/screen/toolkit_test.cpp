/*
 * Checks the shared screen helpers against an emulated video memory: frames with their saved
 * background, the error box, key reading, text padding, row marks, cursor shape and sounds. Tests
 * that restore a background fill the screen with a pattern, copy the video memory and compare the
 * cells afterwards. Keys come from a queue, and what is left in it shows how many bytes a helper
 * took. Window, attribute and save buffer are global, so what one helper leaves behind is part of
 * what is checked.
 */
#include "screen/toolkit.h"

#include "platform/platform.h"
#include "support/screen_test.h"

namespace {

class ToolkitTest : public ScreenTest {};

// Letter and attribute both depend on the position, so a cell put back in the wrong place is
// likely to show: (1, 1) gets C with attribute 8, (2, 1) gets D with 15.
void FillScreen() {
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x)
      VideoCell(x, y) = Cell{static_cast<uint8_t>('A' + (x + y) % 26), static_cast<uint8_t>((x * 7 + y) & 0x7F)};
}

TEST_F(ToolkitTest, FrameSetsAndRestore) {
  FillScreen();
  VideoMemory before = g_vmem;
  // The code 218 selects the single-line set, 201 the double one and 32 blanks; the two attributes
  // are for the border and the inside. Columns 10 to 20 make the 11 characters read below.
  OpenFrame(10, 5, 20, 8, 218, 0x1F, 0x2E);
  EXPECT_EQ(TextAt(10, 5, 11), "┌─────────┐");
  EXPECT_EQ(TextAt(10, 6, 11), "│         │");
  EXPECT_EQ(TextAt(10, 8, 11), "└─────────┘");
  EXPECT_EQ(AttrAt(10, 6), 0x1F);
  EXPECT_EQ(AttrAt(11, 6), 0x2E);
  RestoreArea(10, 5, 20, 8);
  EXPECT_EQ(0, std::memcmp(before.cells, g_vmem.cells, sizeof before.cells));

  OpenFrame(1, 1, 80, 25, 201, 7, 7);
  EXPECT_EQ(TextAt(1, 1, 2), "╔═");
  EXPECT_EQ(TextAt(80, 25, 1), "╝");
  RestoreArea(1, 1, 80, 25);
  EXPECT_EQ(0, std::memcmp(before.cells, g_vmem.cells, sizeof before.cells));

  OpenFrame(3, 3, 6, 4, 32, 0x40, 0x40);  // borderless box: border cells carry frame_attr
  EXPECT_EQ(TextAt(3, 3, 4), "    ");
  EXPECT_EQ(AttrAt(3, 3), 0x40);
}

TEST_F(ToolkitTest, SecondFrameOverwritesTheSaveBuffer) {
  FillScreen();
  VideoMemory before = g_vmem;
  // There is one save buffer, so the second frame replaces what the first had saved. Both
  // rectangles are 10 by 3 cells, hence (1, 1) receives the cell from column 20, row 10, which is
  // cells[9][19] counted from zero. A caller that nests frames cannot get the outer background
  // back this way.
  OpenFrame(1, 1, 10, 3, 218, 1, 1);
  OpenFrame(20, 10, 29, 12, 218, 2, 2);
  RestoreArea(1, 1, 10, 3);  // B's saved cells land in A's rectangle
  EXPECT_EQ(VideoCell(1, 1).ch, before.cells[9][19].ch);
  EXPECT_EQ(VideoCell(1, 1).attr, before.cells[9][19].attr);
}

TEST_F(ToolkitTest, ErrorBoxRestoresItsRowsAndWindow) {
  FillScreen();
  OpenFrame(5, 14, 75, 20, 218, 0x1F, 0x1F);
  // A smaller window is set so that the change shows: ShowError puts the cells back, but leaves
  // the window at the full screen and the attribute at 10.
  SetWindow(5, 5, 40, 10);
  VideoMemory before = g_vmem;
  PushKeys(ExtKey(72));  // an extended key: both bytes are taken
  ShowError("Keine  *.DBF  im aktuellen Verzeichnis gefunden!");
  EXPECT_EQ(0, std::memcmp(before.cells, g_vmem.cells, sizeof before.cells));
  EXPECT_TRUE(g_headless.keys.empty());
  EXPECT_EQ(g_console.win_x1, 1);
  EXPECT_EQ(g_console.win_y2, 25);
  EXPECT_EQ(g_console.attr, 10);
  EXPECT_EQ(SirenCount(), 1);
}

TEST_F(ToolkitTest, ErrorBoxLayout) {
  PushKeys("x");
  RunOutcome out = RunScreen([] {
    // Throwing at the first key read stops ShowError before it restores the rows, so the box is
    // still there to be inspected.
    g_platform.read_key_byte = [] () -> uint8_t { throw KeysExhausted{}; };
    ShowError("Meldung");
  });
  EXPECT_EQ(out.kind, RunOutcome::kWaitingForKey);
  // Columns 11 to 69 hold two corners and 57 strokes. A stroke is several bytes in UTF-8, so it
  // has to be repeated as a string and not as a char.
  EXPECT_EQ(TextAt(11, 15, 59), "╔" + std::string() + [] {
    std::string s;
    for (int i = 0; i < 57; ++i) s += "═";
    return s;
  }() + "╗");
  EXPECT_EQ(TextAt(17, 16, 7), "Meldung");
  EXPECT_EQ(AttrAt(17, 16), 14);
  EXPECT_EQ(TextAt(12, 17, 3), "≈≈≈");
  EXPECT_EQ(TextAt(12, 18, 17), "     ►► Fehler ◄◄");
  EXPECT_EQ(AttrAt(19, 18), 12);
  EXPECT_EQ(TextAt(34, 18, 30), "▼  irgendeine Taste drücken  ▼");
  EXPECT_EQ(AttrAt(34, 18), 10);
  EXPECT_EQ(AttrAt(10, 15), 15);
}

TEST_F(ToolkitTest, SingleEditionErrorBoxLeavesGreen) {
  UseEdition(kSingleEdition);
  PushKeys("a");
  ShowError("x");
  EXPECT_EQ(g_console.attr, 2);
}

TEST_F(ToolkitTest, ReadYesNoKeys) {
  struct Case {
    std::string keys;
    bool yes;
  };
  // The last script shows that other keys are read and skipped until an answer comes, extended
  // ones with both their bytes.
  for (const Case& c : {Case{"j", true}, Case{"J", true}, Case{"y", true}, Case{"Y", true}, Case{"\r", true},
                        Case{"n", false}, Case{"N", false}, Case{"\x1b", false},
                        Case{ExtKey(72) + "q" + ExtKey(80) + "j", true}}) {
    PushKeys(c.keys);
    EXPECT_EQ(ReadYesNo(), c.yes) << c.keys;
    EXPECT_TRUE(g_headless.keys.empty()) << c.keys;
  }
}

TEST_F(ToolkitTest, ReadKeyRules) {
  // By default letters keep their case and both 0 and 224 announce a scan code; with e0_extended
  // off, 224 is an ordinary key and only 0 still leads.
  const KeyRule plain{}, upper{.upper_case = true}, zero_only{.e0_extended = false},
      upper_zero_only{.upper_case = true, .e0_extended = false};
  struct Case {
    const char* name;
    KeyRule rule;
    std::string keys;
    uint8_t code;
    std::size_t left;  // key bytes still waiting afterwards
  } cases[] = {
      {"a plain letter as it is", plain, "ax", 'a', 1},
      {"upper-cased", upper, "a", 'A', 0},
      {"umlauts and signs stay", upper, "\x84<", 0x84, 1},
      {"the scan code after 0", plain, ExtKey(72), 72, 0},
      {"the scan code after 224", plain, std::string("\xE0") + "P", 'P', 0},
      // Ctrl+Left is 115, the code of s: a scan code is never upper-cased.
      {"a scan code in the letter range", upper, ExtKey(115), 115, 0},
      {"224 as a key byte", zero_only, std::string("\xE0") + "P", 0xE0, 1},
      {"0 still leads a scan code", zero_only, ExtKey(80), 80, 0},
      {"224 is not a letter", upper_zero_only, "\xE0", 0xE0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Some cases leave a byte waiting on purpose, which would otherwise be read by the next one.
    g_headless.keys.clear();
    PushKeys(c.keys);
    EXPECT_EQ(ReadKey(c.rule), c.code);
    EXPECT_EQ(g_headless.keys.size(), c.left);
  }

  // With the flush, keys typed ahead are gone and the next one counts.
  g_headless.keys.clear();
  PushKeys("abc");
  // The hook stands in for a flush followed by a fresh key: Z can only come out if the flush runs
  // before the read.
  g_platform.flush_keyboard = [] {
    g_headless.keys.clear();
    PushKeys("z");
  };
  EXPECT_EQ(ReadKey({.upper_case = true, .flush_first = true}), 'Z');
  EXPECT_TRUE(g_headless.keys.empty());
}

TEST_F(ToolkitTest, TextFunctions) {
  EXPECT_EQ(ZeroPad(0, 3), "000");
  EXPECT_EQ(ZeroPad(7, 3), "007");
  EXPECT_EQ(ZeroPad(42, 4), "0042");
  EXPECT_EQ(ZeroPad(123, 2), "123");
  EXPECT_EQ(ZeroPad(10000, 4), "1000");
  EXPECT_EQ(PadRight("ab  ", 5), "ab   ");
  EXPECT_EQ(PadRight("", 3), "   ");
  EXPECT_EQ(PadRight("sechse", 3), "sechse");
  // Code page 437 has no capital ß, so it stays as it is.
  EXPECT_EQ(UpperCaseGerman("Müller-Straße"_cp), "MÜLLER-STRAßE"_cp);
  EXPECT_EQ(UpperCaseGerman("äöü"_cp), "ÄÖÜ"_cp);
  EXPECT_EQ(RightAligned(5, 3), "  5");
  EXPECT_EQ(RightAligned(12345, 3), "12345");
}

TEST_F(ToolkitTest, MarksAndMonochrome) {
  MarkRow(4, false);
  EXPECT_EQ(TextAt(1, 4, 1), "►");
  EXPECT_EQ(TextAt(54, 4, 1), "☼");
  EXPECT_EQ(TextAt(80, 4, 1), "◄");
  EXPECT_EQ(AttrAt(80, 4), 31);
  MarkRow(25, true);  // the last cell of the screen: no scrolling
  EXPECT_EQ(AttrAt(80, 25), 63);
  // Had writing to column 80 of row 25 scrolled the screen, this mark would now be in row 3.
  EXPECT_EQ(TextAt(1, 4, 1), "►");
  UnmarkRow(4, false);
  EXPECT_EQ(TextAt(1, 4, 1), " ");

  EXPECT_FALSE(IsMonochrome());
  SetCursorVisible(true);
  EXPECT_EQ(g_vmem.cursor_start, 6);
  g_machine.equipment_word = 0x0036;
  EXPECT_TRUE(IsMonochrome());
  SetCursorVisible(true);
  EXPECT_EQ(g_vmem.cursor_start, 12);
  EXPECT_EQ(g_vmem.cursor_end, 13);
  SetCursorVisible(false);
  EXPECT_FALSE(g_vmem.cursor_visible);
}

TEST_F(ToolkitTest, SoundsAndMarker) {
  RefusalSound();
  EXPECT_EQ(RefusalCount(), 1);
  EXPECT_EQ(SirenCount(), 0);
  // Tones recorded so far are dropped so that the 3003 below are the siren's alone.
  g_headless.tones.clear();
  SirenSound();
  EXPECT_EQ(g_headless.tones.size(), 3003u);
  ShowContinueMarker(36, 23, 31);
  EXPECT_EQ(TextAt(36, 23, 9), " ▼  ▼  ▼ ");
  EXPECT_EQ(AttrAt(40, 23), 31);
}

}  // namespace
