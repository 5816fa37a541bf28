/*
 * Feeds scripted key strings to the line editor on a headless screen and checks the returned text,
 * the number of refused keys and the cells of the field. A script that ends with Enter or ESC lets
 * the editor return; one that runs out of keys stops it with the field as it looks during editing.
 * The digits-only mode is set outside the editor and outlives a call, so the tests have to put it
 * back.
 */
#include "screen/edit_line.h"

#include "screen/toolkit.h"
#include "support/screen_test.h"

namespace {

class EditLineTest : public ScreenTest {};

// These are std::string values because an extended key starts with a zero byte, which would end a
// C string when scripts are joined.
const std::string kLeft = ExtKey(75), kRight = ExtKey(77), kHome = ExtKey(71), kEnd = ExtKey(79),
                  kIns = ExtKey(82), kDel = ExtKey(83);

// A field of five places at (10, 5); every script ends with Enter or ESC.
TEST_F(EditLineTest, KeyScripts) {
  // refusals counts the keys turned down: with ABCDEFG in five places F and G are refused, which
  // makes 2.
  struct Case {
    const char* what;
    bool digits;
    std::string keys;
    std::string result;
    int refusals;
  } cases[] = {
      {"Enter at once", false, "\r", "", 0},
      {"ESC after typing", false, "AB\x1b", kEscapeResult, 0},
      {"gap by moving right", false, "A" + kRight + kRight + "B\r", "A  B", 0},
      {"typed trailing blanks dropped, inner kept", false, "A B  \r", "A B", 0},
      {"underscores: inner blank, trailing dropped", false, "_A_\r", " A", 0},
      {"every character from 32 up", false, "\x81\xE1~ \r", "\x81\xE1~", 0},
      {"overwrite mode", false, "ABC" + kHome + "x\r", "xBC", 0},
      {"backspace leaves an empty place", false, "ABC" + kLeft + "\b\r", "A C", 0},
      {"backspace moves nothing on its right", false, "ABC" + kLeft + kLeft + "\b\r", " BC", 0},
      {"insert opens a place, the last one falls off", false, "ABCDE" + kHome + kIns + "X\r", "XABCD", 0},
      {"delete closes up", false, "ABCDE" + kHome + kRight + kDel + "\r", "ACDE", 0},
      {"insert and delete on the last place do nothing", false, "ABCD" + kIns + kDel + "E\r", "ABCDE", 0},
      {"full field refuses further characters", false, "ABCDEFG\r", "ABCDE", 2},
      {"end on a full field goes to the last place", false, "ABCDE" + kHome + kEnd + "X\r", "ABCDX", 0},
      {"end on an empty field goes to place 1", false, kRight + kRight + kEnd + "A\r", "A", 0},
      {"end goes behind the last character", false, "AB" + kHome + kEnd + "C\r", "ABC", 0},
      {"end behind the field does nothing", false, "ABCDE" + kEnd + "Z\r", "ABCDE", 1},
      {"backspace and left on place 1 do nothing", false, "\b" + kLeft + "A\r", "A", 0},
      {"right stops behind the field", false, kRight + kRight + kRight + kRight + kRight + kRight + kRight + "A\r",
       "", 1},
      {"other control bytes and scan codes are refused", false, "\t" + ExtKey(59) + ExtKey(72) + "A\r", "A", 3},
      {"digits only refuses letters, punctuation, controls", true, "1a2.3\x01 \r", "123", 4},
      {"digits only keeps the editing keys", true, "12" + kLeft + "\b" + kEnd + kIns + kDel + "9\r", " 29", 0},
      {"digits only, ESC", true, "12\x1b", kEscapeResult, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Refusals are compared as exact numbers, so each script needs a count that starts at zero.
    InstallHeadless();
    if (c.digits) SetDigitsOnlyInput();
    else SetFreeTextInput();
    PushKeys(c.keys);
    std::string got;
    RunOutcome out = RunScreen([&] { got = EditLine(10, 5, 5, "", 0x1E); });
    ASSERT_EQ(out.kind, RunOutcome::kReturned);
    // An empty queue shows that the editor read up to the closing key and did not stop early.
    EXPECT_TRUE(g_headless.keys.empty());
    EXPECT_EQ(got, c.result);
    EXPECT_EQ(RefusalCount(), c.refusals);
    // Afterwards the field shows the result over six columns in done_attr.
    std::string shown = c.result == kEscapeResult ? "" : c.result;
    // The sixth column is the place behind the field: "A B" is padded to three characters and
    // three blanks. After ESC all six are blank, as the escape marker is a return value and not
    // text to show.
    shown.resize(6, ' ');
    EXPECT_EQ(TextAt(10, 5, 6), Utf8FromCp437(shown));
    EXPECT_TRUE(AttrRun(10, 5, 6, 0x1E));
    EXPECT_EQ(g_console.attr, 0x1E);
  }
  SetFreeTextInput();
}

// While editing: underscores for empty places in 15, the block cursor in 112,
// and the place behind the field only once the cursor gets there.
TEST_F(EditLineTest, FieldCellsWhileEditing) {
  // Column 10 + 5 = 15 is the place behind the field; the dot there reveals whether the editor has
  // written to it.
  VideoCell(15, 5) = Cell{'.', 0x07};
  PushKeys("AB");
  ASSERT_EQ(RunScreen([] { EditLine(10, 5, 5, "", 0x1E); }).kind, RunOutcome::kWaitingForKey);
  EXPECT_EQ(TextAt(10, 5, 6), "AB___.");
  EXPECT_TRUE(AttrRun(10, 5, 2, 15));
  EXPECT_EQ(AttrAt(12, 5), 112);
  EXPECT_TRUE(AttrRun(13, 5, 2, 15));
  EXPECT_EQ(AttrAt(15, 5), 0x07);
  // Two characters typed from column 10 put the cursor on 12.
  EXPECT_EQ(g_vmem.cursor_x, 12);

  InstallHeadless();
  VideoCell(15, 5) = Cell{'.', 0x07};
  PushKeys("ABCDE");
  // The fifth character moves the cursor to column 15, so the dot gives way to a blank in the
  // cursor's attribute.
  ASSERT_EQ(RunScreen([] { EditLine(10, 5, 5, "", 0x1E); }).kind, RunOutcome::kWaitingForKey);
  EXPECT_EQ(TextAt(10, 5, 6), "ABCDE ");
  EXPECT_TRUE(AttrRun(10, 5, 5, 15));
  EXPECT_EQ(AttrAt(15, 5), 112);

  // Moving left leaves one block cursor only.
  InstallHeadless();
  // Two steps left from column 15 reach 13; columns 14 and 15 must fall back from 112 to 15.
  PushKeys("ABCDE" + kLeft + kLeft);
  ASSERT_EQ(RunScreen([] { EditLine(10, 5, 5, "", 0x1E); }).kind, RunOutcome::kWaitingForKey);
  EXPECT_TRUE(AttrRun(10, 5, 3, 15));
  EXPECT_EQ(AttrAt(13, 5), 112);
  EXPECT_TRUE(AttrRun(14, 5, 2, 15));
}

TEST_F(EditLineTest, InitialTextIsEditable) {
  // End goes behind the two given characters, so C lands in the third place.
  PushKeys(kEnd + "C\r");
  std::string got;
  ASSERT_EQ(RunScreen([&] { got = EditLine(10, 5, 5, "AB", 0x1E); }).kind, RunOutcome::kReturned);
  EXPECT_EQ(got, "ABC");
}

// A field whose place behind it is column 80 of row 25: reaching it and
// the final display must not scroll the screen.
TEST_F(EditLineTest, FieldAtTheScreenCornerDoesNotScroll) {
  // One scroll would lift this X from row 24 to row 23.
  VideoCell(1, 24) = Cell{'X', 0x07};
  PushKeys("ABCDE\r");
  std::string got;
  ASSERT_EQ(RunScreen([&] { got = EditLine(75, 25, 5, "", 0x1E); }).kind, RunOutcome::kReturned);
  EXPECT_EQ(got, "ABCDE");
  EXPECT_EQ(CharAt(1, 24), 'X');
  EXPECT_EQ(TextAt(75, 25, 6), "ABCDE ");
  EXPECT_TRUE(AttrRun(75, 25, 6, 0x1E));
}

}  // namespace
