#include "browse/viewer.h"

#include <cstring>
#include <string>
#include <vector>

#include "browse/chains.h"
#include "issue/dbf.h"
#include "issue/issue_state.h"
#include "issue/prepare_text.h"
#include "issue/store.h"
#include "platform/screen/console.h"
#include "platform/files/dosfile.h"
#include "platform/print/printer.h"
#include "platform/files/temp_files.h"
#include "search/criteria.h"
#include "support/post_fixture.h"
#include "support/screen_test.h"

namespace {

// Lines "Zeile 1" .. "Zeile n" joined by CR LF, as the issue files hold a
// text. The viewer shows line i as "Zeile i", in E-WIRLO behind the line
// feed in column 2.
std::string Numbered(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += (i > 1 ? "\r\n" : "") + std::string("Zeile ") + std::to_string(i);
  return s + "\x1a";
}

class ViewerTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    g_store.working_area.assign(kWorkingAreaBytes, 0);
  }

  // Issue 1997-01 with one post per text (post i: number 14 + i), its
  // memo blocks one text after the other.
  void Issue(const std::vector<std::string>& texts, std::vector<PostHeader> posts = {}) {
    for (std::size_t i = posts.size(); i < texts.size(); ++i)
      posts.push_back(
          MakePost('F', 1000, static_cast<uint16_t>(14 + i), "Hans Dampf", "Wohin mit dem Text?"));
    InstallIssueTexts(*dir(), "1997-01", texts, posts);
  }

  RunOutcome View(uint16_t post, const std::string& keys = "") {
    PushKeys(keys);
    return RunScreen([&] { ShowPostText(post); });
  }

  // The text of row y, columns 2 to 80, without the blank that shows the
  // line feed E-WIRLO keeps in column 2 of every line after the first.
  static std::string TextOfRow(int y) {
    std::string s = TextAt(2, y, 79);
    if (s.rfind(' ', 0) == 0) s = s.substr(1);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
};

std::string Down(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += ExtKey(80);
  return s;
}

TEST_F(ViewerTest, HeaderAndFrame) {
  Issue({"Text\x1a", "Text\x1a"},
        {MakePost('F', 1000, 14, "Hans Dampf", "Wohin mit dem Text?"), MakePost('A', 1000, 15, "Erna", "")});
  Post(1).topic[0] = '\0';  // no topic: the post's issue, category and number instead
  ASSERT_EQ(View(0).kind, RunOutcome::kWaitingForKey);
  EXPECT_EQ(TextAt(1, 1, 5), " ESC ");
  EXPECT_TRUE(AttrRun(1, 1, 5, 127));
  EXPECT_EQ(TextAt(7, 1, 36), "Wohin mit dem Text?                 ");
  EXPECT_TRUE(AttrRun(7, 1, 47, 10));  // title and " Frage von "
  EXPECT_EQ(TextAt(43, 1, 11), " Frage von ");
  EXPECT_EQ(TextAt(54, 1, 10), "Hans Dampf");
  EXPECT_EQ(AttrAt(54, 1), 15);
  EXPECT_EQ(AttrAt(6, 1), 15);
  EXPECT_TRUE(AttrRun(1, 2, 80, 63));  // row 2 stays empty
  EXPECT_EQ(RowText(2), std::string(80, ' '));
  EXPECT_EQ(TextAt(1, 3, 6), " Text ");
  EXPECT_TRUE(AttrRun(1, 3, 80, 63));
  EXPECT_TRUE(AttrRun(1, 24, 80, 63));

  g_machine.equipment_word = 0x0036;  // monochrome: 15 for 127 and 10
  ASSERT_EQ(View(1, "\x1b").kind, RunOutcome::kReturned);
  EXPECT_EQ(TextAt(7, 1, 53), "1997-01-1000-015" + std::string(21, ' ') + "Antwort von Erna");
  EXPECT_TRUE(AttrRun(1, 1, 80, 15));
}

TEST_F(ViewerTest, StatusAndCursorHintByLength) {
  struct Case {
    int lines;
    std::string keys;
    std::string status;  // at (2, 25), 18 columns
    std::string hint;    // at (36, 25), 10 columns
    int top;             // the line in row 3
  };
  const std::string none(18, ' ');
  for (const Case& c :
       {Case{22, "", none, "          ", 1}, Case{23, "", none, "Cursor ↓  ", 1},
        Case{23, Down(1), none, "Cursor ↑  ", 2}, Case{100, "", "Zeile   22 von 100", "Cursor ↓  ", 1},
        Case{100, Down(1), "Zeile   23 von 100", "Cursor ↓ ↑", 2},
        Case{100, Down(80), "Zeile  100 von 100", "Cursor ↑  ", 79},
        Case{1000, Down(3), "Zeile   25 von 1000", "Cursor ↓ ↑", 4}}) {
    Issue({Numbered(c.lines)});
    ASSERT_EQ(View(0, c.keys).kind, RunOutcome::kWaitingForKey);
    EXPECT_EQ(TextAt(2, 25, static_cast<int>(c.status.size())), c.status) << c.lines;
    EXPECT_EQ(TextAt(36, 25, 10), c.hint) << c.lines << " lines, " << c.keys.size() / 2 << " down";
    EXPECT_TRUE(AttrRun(1, 25, 69, 15));
    EXPECT_EQ(TextOfRow(3), "Zeile " + std::to_string(c.top));
    const int bottom = std::min(c.lines, c.top + 21);
    EXPECT_EQ(TextOfRow(3 + bottom - c.top), "Zeile " + std::to_string(bottom));
    if (bottom - c.top < 21) {
      EXPECT_EQ(TextOfRow(4 + bottom - c.top), "");
    }
  }
}

TEST_F(ViewerTest, ControlBytesOfTheTextAreGlyphs) {
  // The line feed of every CR LF stands in column 2 of the next line and
  // shows as a blank; a line feed anywhere else, a tab and a bell are text
  // and show their glyphs. None of them may act on the screen.
  Issue({"eins\r\nzwei\tdrei\a\r\nvier\nfünf\r\n\r\n\n\x1a"_cp});
  ASSERT_EQ(View(0).kind, RunOutcome::kWaitingForKey);
  EXPECT_EQ(TextAt(1, 3, 6), " eins ");
  EXPECT_EQ(TextAt(1, 4, 16), "  zwei○drei•    ");
  EXPECT_EQ(TextAt(1, 5, 12), "  vier◙fünf ");
  EXPECT_EQ(TextAt(1, 6, 3), "   ");
  EXPECT_EQ(TextAt(1, 7, 4), "  ◙ ");  // the second line feed of the line is text
  // The line file keeps every byte: line 5 (82 bytes each) is blank, the
  // line feed of its CR LF, the other line feed.
  const std::string lines = dir()->Read(TempFilePath(TempFile::kLineFile));
  ASSERT_GE(lines.size(), 5u * 82);
  EXPECT_EQ(lines.substr(4 * 82, 3), " \n\n");
  EXPECT_TRUE(g_headless.tones.empty());
}

TEST_F(ViewerTest, ScrollingMovesRowsAndDrawsOneLine) {
  Issue({Numbered(30)});
  // Lower-case p and h scroll like the arrows; up at the first line and
  // down at the last do nothing.
  ASSERT_EQ(View(0, ExtKey(72) + "ppp" + ExtKey(80) + "h").kind, RunOutcome::kWaitingForKey);
  EXPECT_EQ(g_viewer.top_line, 3);
  EXPECT_EQ(g_viewer.bottom_line, 24);
  EXPECT_EQ(TextOfRow(3), "Zeile 4");
  EXPECT_EQ(TextOfRow(24), "Zeile 25");
  for (int y = 3; y <= 24; ++y) EXPECT_TRUE(AttrRun(1, y, 80, 63)) << y;
  EXPECT_EQ(TextAt(1, 1, 5), " ESC ");  // the header does not move
  EXPECT_EQ(RowText(2), std::string(80, ' '));
  ASSERT_EQ(View(0, Down(20)).kind, RunOutcome::kWaitingForKey);
  EXPECT_EQ(g_viewer.bottom_line, 29);
  EXPECT_EQ(TextOfRow(24), "Zeile 30");
  EXPECT_EQ(TextOfRow(3), "Zeile 9");
}

TEST_F(ViewerTest, SearchWordMarks) {
  const std::string x76(76, 'x');
  const std::string pad(60, '.');
  Issue(
      {"kein Treffer\r"
       "das Wort hier\r"
       "weiter\r" +
       pad +
       " am Ende ein Wort\r"  // the word in columns 60 to 79 ...
       "ohne\r"               // ... does not mark the next line again
       "WORT anders geschrieben\r" +
       x76 +
       "Wo\r"  // "Wo" in columns 78 and 79, "rt" from column 2
       "rt weiter\r" +
       x76 +
       "W \r"  // a blank between the parts
       "ort\r" +
       std::string(76, 'y') +
       "Wor"  // "r" in column 80, which the line store leaves out
       "t\r"
       "Wort\r"
       "Wort\x1a"});
  struct Case {
    std::string word;
    std::vector<int> marked;  // 1-based lines with █
  };
  for (const Case& c : {Case{"Wort", {2, 4, 8, 13, 14}}, Case{"", {}}, Case{"anders", {6}}}) {
    g_criteria.word = c.word;
    g_text.prepared_post = g_edition->no_post_prepared;
    ASSERT_EQ(View(0).kind, RunOutcome::kWaitingForKey);
    for (int line = 1; line <= 14; ++line) {
      const bool want = std::find(c.marked.begin(), c.marked.end(), line) != c.marked.end();
      EXPECT_EQ(CharAt(1, 2 + line), want ? 219 : ' ') << "word '" << c.word << "' line " << line;
    }
  }
}

TEST_F(ViewerTest, InvertTogglesAndIsKeptForTheNextPost) {
  Issue({Numbered(30), Numbered(5)});
  ASSERT_EQ(View(0).kind, RunOutcome::kWaitingForKey);
  EXPECT_EQ(TextAt(70, 25, 9), " I nvert ");
  EXPECT_TRUE(AttrRun(70, 25, 3, 112));
  EXPECT_TRUE(AttrRun(73, 25, 6, 127));
  EXPECT_EQ(TextAt(47, 25, 20), std::string(20, ' '));  // no D and E outside a chain walk

  ASSERT_EQ(View(0, "i").kind, RunOutcome::kWaitingForKey);
  for (int y = 3; y <= 24; ++y) EXPECT_TRUE(AttrRun(1, y, 80, 48)) << y;
  EXPECT_TRUE(AttrRun(1, 2, 80, 63));
  EXPECT_EQ(AttrAt(1, 1), 127);
  EXPECT_TRUE(AttrRun(70, 25, 3, 127));
  EXPECT_TRUE(AttrRun(73, 25, 6, 112));
  EXPECT_TRUE(g_viewer.invert_flag);
  // The flag outlives the viewer: the next post opens inverted; its rows
  // below the text keep the frame's 63. PgUp toggles back.
  ASSERT_EQ(View(1, "\x1b").kind, RunOutcome::kReturned);
  ASSERT_EQ(View(1).kind, RunOutcome::kWaitingForKey);
  EXPECT_TRUE(AttrRun(1, 7, 80, 48));
  EXPECT_TRUE(AttrRun(1, 8, 80, 63));
  ASSERT_EQ(View(1, ExtKey(73) + ExtKey(80)).kind, RunOutcome::kWaitingForKey);
  EXPECT_TRUE(AttrRun(1, 3, 80, 63));
  EXPECT_FALSE(g_viewer.invert_flag);
}

TEST_F(ViewerTest, KeysThatCloseAndKeysThatDoNothing) {
  Issue({Numbered(30)});
  for (const std::string& close : {std::string("\x1b"), ExtKey(77), std::string("m")}) {
    ASSERT_EQ(View(0, close).kind, RunOutcome::kReturned);
    EXPECT_TRUE(AttrRun(1, 25, 80, 15));
    EXPECT_EQ(RowText(25), std::string(80, ' '));
    EXPECT_EQ(TextOfRow(3), "Zeile 1");  // the screen stays as it was for the caller
  }
  // D, F10 and E do nothing outside a chain walk; other keys are dropped.
  VideoMemory before{};
  ASSERT_EQ(View(0).kind, RunOutcome::kWaitingForKey);
  before = g_vmem;
  ASSERT_EQ(View(0, "dDe" + ExtKey(68) + "xq\r" + ExtKey(59) + ExtKey(81)).kind, RunOutcome::kWaitingForKey);
  EXPECT_EQ(0, std::memcmp(before.cells, g_vmem.cells, sizeof before.cells));
  EXPECT_EQ(RefusalCount() + SirenCount(), 0);
}

TEST_F(ViewerTest, ChainWalkShowsTheInfoBoxAndOffersPrintAndExport) {
  // The post table lies in the working area, as in E-WIRLO: the box is
  // drawn after the line store overwrote it, from the copied header. The
  // reference's century comes from the issue shown: year 89 in 1997-01 is 1989.
  Issue({Numbered(30)}, {MakeAnswer(1000, 15, "Erna", 89, 1, 1000, 8)});
  PostPlace* table = reinterpret_cast<PostPlace*>(g_store.working_area.data() + kPostTableOffset);
  const PostHeader answer = Post(0);
  table[0].h = answer;
  g_issue.post_table = table;
  g_chain.chain_mode = true;
  ASSERT_EQ(View(0).kind, RunOutcome::kWaitingForKey);
  EXPECT_EQ(TextAt(26, 18, 29), "┌───────────────────────────┐");
  EXPECT_EQ(TextAt(28, 19, 25), "Antwort  1997-01-1000-015");
  EXPECT_EQ(TextAt(28, 20, 25), "Bezug    1989-01-1000-008");
  EXPECT_EQ(TextAt(26, 21, 1), "└");
  EXPECT_EQ(AttrAt(30, 19), 31);
  const uint16_t number_now = table[0].h.post_number;
  EXPECT_NE(number_now, 15);  // the line store has taken the table's place

  table[0].h = answer;  // the caller fetches the table back after the viewer
  g_text.prepared_post = g_edition->no_post_prepared;
  ASSERT_EQ(View(0, "x").kind, RunOutcome::kWaitingForKey);
  EXPECT_EQ(TextOfRow(19), "Zeile 17");
  EXPECT_EQ(TextAt(47, 25, 32), " D rucken    E xport    I nvert ");
  EXPECT_EQ(AttrAt(47, 25), 127);
  EXPECT_EQ(AttrAt(50, 25), 118);
  EXPECT_EQ(AttrAt(59, 25), 127);
  EXPECT_EQ(AttrAt(62, 25), 118);
}

// D and E during a walk print and export the post shown, from the copied
// header (the table is overwritten by then) and the lines already prepared;
// the text stays on the screen and the viewer open.
TEST_F(ViewerTest, ChainWalkPrintsAndExportsTheShownPost) {
  Issue({Numbered(30)}, {MakeAnswer(1000, 15, "Erna", 97, 1, 1000, 8)});
  PostPlace* table = reinterpret_cast<PostPlace*>(g_store.working_area.data() + kPostTableOffset);
  table[0].h = Post(0);
  g_issue.post_table = table;
  g_chain.chain_mode = true;
  ASSERT_EQ(View(0, "xEJ DN").kind, RunOutcome::kWaitingForKey);
  const std::string lines = dir()->Read("ZEIG");
  EXPECT_EQ(lines.size(), 30u * 82);
  EXPECT_EQ(dir()->Read("01971000.015"), lines);
  EXPECT_EQ(g_headless_printer.bytes, " ZEK 1997-01-1000-015  Erna" + std::string(20, ' ') +
                                          "   Antwort zu:  1997-01-1000-008\r\n Thema:  " +
                                          std::string(50, ' ') + "\n\r\n" + lines + "\n\n\r\n");
  EXPECT_EQ(TextOfRow(3), "Zeile 1");
  EXPECT_EQ(TextAt(47, 25, 32), " D rucken    E xport    I nvert ");
}

TEST_F(ViewerTest, LineStoreInTheWorkingArea) {
  Issue({Numbered(40)});
  g_criteria.word = "Zeile 3";
  ASSERT_EQ(View(0).kind, RunOutcome::kWaitingForKey);
  const uint8_t* area = g_store.working_area.data();
  // Place k at byte 80 k: length 79, then columns 1 to 79 of line k.
  EXPECT_EQ(area[80 * 2], 79);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(area + 80 * 2 + 1), 11), "\xdb\nZeile 3  ");
  EXPECT_EQ(area[80 * 4000], 79);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(area + 80 * 4000 + 1), 79), std::string(79, ' '));
}

TEST_F(ViewerTest, MultiEditionTextLongerThanItsStore) {
  Issue({Numbered(4100)});
  ASSERT_EQ(View(0).kind, RunOutcome::kWaitingForKey);
  EXPECT_EQ(TextAt(2, 25, 31), "Zeile   22 von 4100 (max. 4001)");
  ASSERT_EQ(View(0, Down(3979)).kind, RunOutcome::kWaitingForKey);  // the notice waits for its key
  EXPECT_EQ(TextAt(30, 7, 21), " Ein trauriger Fall! ");
  EXPECT_EQ(TextAt(15, 9, 51), "Dieser Text besteht aus mehr als 4001 Zeilen; davon");
  EXPECT_EQ(g_viewer.bottom_line, 4000);
  ASSERT_EQ(View(0, Down(3979) + "x").kind, RunOutcome::kWaitingForKey);
  EXPECT_EQ(TextOfRow(24), "Zeile 4001");
  EXPECT_EQ(TextAt(36, 25, 10), "Cursor ↑  ");
  // Only ↓ brings the notice back; I at the same place does not.
  ASSERT_EQ(View(0, Down(3979) + "xi").kind, RunOutcome::kWaitingForKey);
  EXPECT_EQ(TextOfRow(24), "Zeile 4001");
  EXPECT_EQ(AttrAt(1, 24), 48);
  EXPECT_EQ(TextOfRow(7), "Zeile 3984");
}

TEST_F(ViewerTest, SingleEditionShowsAtMost250Lines) {
  UseEdition(kSingleEdition);
  Issue({Numbered(300)});
  ASSERT_EQ(View(0).kind, RunOutcome::kWaitingForKey);
  EXPECT_EQ(TextAt(2, 25, 30), "Zeile   22 von 300 (max. 250) ");
  EXPECT_EQ(TextOfRow(3), "Zeile 1");  // the line feed is left out in EWIRLO
  EXPECT_EQ(TextAt(1, 4, 3), " Ze");
  EXPECT_EQ(TextAt(60, 25, 21), std::string(21, ' '));  // no invert pair
  EXPECT_TRUE(AttrRun(1, 3, 80, 63));

  // Down to line 250: the notice, and again at every further ↓.
  ASSERT_EQ(View(0, Down(227)).kind, RunOutcome::kWaitingForKey);
  EXPECT_EQ(g_viewer.bottom_line, 248);
  EXPECT_NE(TextAt(30, 7, 21), " Ein trauriger Fall! ");
  ASSERT_EQ(View(0, Down(228)).kind, RunOutcome::kWaitingForKey);
  EXPECT_EQ(TextAt(30, 7, 21), " Ein trauriger Fall! ");
  EXPECT_EQ(TextAt(15, 16, 50), "EWIRLO wird auch sehr lange Texte anzeigen können.");
  EXPECT_EQ(TextAt(2, 25, 29), "Zeile  250 von 300 (max. 250)");
  ASSERT_EQ(View(0, Down(228) + "x").kind, RunOutcome::kWaitingForKey);
  EXPECT_EQ(TextOfRow(9), "Zeile 235");  // the notice is gone
  ASSERT_EQ(View(0, Down(228) + "x" + ExtKey(72)).kind, RunOutcome::kWaitingForKey);
  EXPECT_NE(TextAt(30, 7, 21), " Ein trauriger Fall! ");
  ASSERT_EQ(View(0, Down(228) + "x" + ExtKey(80)).kind, RunOutcome::kWaitingForKey);
  EXPECT_EQ(TextAt(30, 7, 21), " Ein trauriger Fall! ");

  // I and PgUp are not keys here; closing clears the screen in 31.
  ASSERT_EQ(View(0, "i" + ExtKey(73) + "\x1b").kind, RunOutcome::kReturned);
  EXPECT_FALSE(g_viewer.invert_flag);
  for (int y = 1; y <= 25; ++y) EXPECT_TRUE(AttrRun(1, y, 80, 31)) << y;
  EXPECT_EQ(RowText(3), std::string(80, ' '));
}

TEST_F(ViewerTest, LongPostOpensInAFewLargeReads) {
  // 5000 lines of ordinary prose: what the first page costs is counted in
  // file calls. Preparing it reads each memo block twice at most (copied,
  // then broken into lines) and writes the work copy and the line file in
  // large pieces; a prepared text is read from its line file in runs of 400
  // records and nothing is written.
  std::string text;
  for (int i = 0; i < 5000; ++i)
    text += "Eine Zeile Text mit ein paar Worten, Nummer " + std::to_string(i) + "\r\n";
  Issue({text + "\x1a"});
  const auto calls = [](DosOp op) { return g_dos_counts.calls[static_cast<int>(op)]; };
  g_dos_counts = DosCallCounts{};
  ASSERT_EQ(View(0, "\x1b").kind, RunOutcome::kReturned);
  EXPECT_EQ(g_text.line_count, 5001);
  const int blocks = static_cast<int>((text.size() + 1 + 511) / 512);
  EXPECT_LE(calls(DosOp::kRead), 2 * blocks + 4);
  EXPECT_LE(calls(DosOp::kWrite), 40);

  g_dos_counts = DosCallCounts{};
  ASSERT_EQ(View(0).kind, RunOutcome::kWaitingForKey);
  EXPECT_EQ(calls(DosOp::kRead), (4001 + 399) / 400);
  EXPECT_EQ(calls(DosOp::kWrite), 0);
  EXPECT_EQ(calls(DosOp::kOpen), 1);
  EXPECT_EQ(TextAt(2, 25, 31), "Zeile   22 von 5001 (max. 4001)");
}

TEST_F(ViewerTest, LineFileErrorsEndTheProgram) {
  Issue({Numbered(3)});
  g_dos_fault =
      DosFault{DosOp::kOpen, 2, kDosAccessDenied};  // memo file and work copy open, the line file not
  RunOutcome r = View(0);
  EXPECT_EQ(r.kind, RunOutcome::kEnded);
  EXPECT_TRUE(r.runtime_error);
  EXPECT_EQ(r.exit_code, kDosAccessDenied);
}

}  // namespace
