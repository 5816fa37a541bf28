#include "platform/screen/render.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/text/cp437.h"

namespace {

// The sequences of an xterm-like terminal, written out by hand.
std::string Cup(int r, int c) { return "\x1b[" + std::to_string(r + 1) + ";" + std::to_string(c + 1) + "H"; }
std::string Csr(int t, int b) { return "\x1b[" + std::to_string(t + 1) + ";" + std::to_string(b + 1) + "r"; }
std::string Setaf(int c) {
  return c < 8 ? "\x1b[3" + std::to_string(c) + "m" : "\x1b[9" + std::to_string(c - 8) + "m";
}
std::string Setab(int c) { return "\x1b[4" + std::to_string(c) + "m"; }
std::string Hpa(int c) { return "\x1b[" + std::to_string(c + 1) + "G"; }

TermCaps Caps(ColourModel colours, bool bce = false) {
  TermCaps c{};
  c.sgr0 = "\x1b[0m";
  c.bold = "\x1b[1m";
  c.blink = "\x1b[5m";
  c.underline = "\x1b[4m";
  c.reverse = "\x1b[7m";
  c.cnorm = "\x1b[?25h";
  c.civis = "\x1b[?25l";
  c.clear = "\x1b[H\x1b[2J";
  c.el = "\x1b[K";
  c.ind = "\n";
  c.ri = "\x1bM";
  c.bce = bce;
  c.colours = colours;
  c.cup = Cup;
  c.csr = Csr;
  c.setaf = Setaf;
  c.setab = Setab;
  c.cr = "\r";
  c.cuu1 = "\x1bM";  // as tmux has it: scrolls at the top of the region
  c.cub1 = "\b";
  c.hpa = Hpa;
  return c;
}

constexpr CellStyle kPlain{.fg = kDefaultColour, .bg = kDefaultColour};

// A small terminal that understands exactly these sequences and fails the
// test on any other control byte: what a real one would show.
struct Emulator {
  struct Shown {
    char32_t glyph = U' ';
    CellStyle style = kPlain;
  };
  int cols, rows;
  std::vector<Shown> cells;
  int x = 0, y = 0, top = 0, bottom;
  CellStyle style = kPlain;
  bool cursor_on = true;
  bool bce;
  // After a row's last cell the cursor waits to wrap (deferred wrap); only a
  // carriage return or an absolute move are sure to end the wait.
  bool waiting = false;

  Emulator(int c, int r, bool b)
      : cols(c), rows(r), cells(static_cast<size_t>(c) * static_cast<size_t>(r)), bottom(r - 1), bce(b) {}
  Shown& At(int cx, int cy) { return cells[static_cast<size_t>(cy) * static_cast<size_t>(cols) + static_cast<size_t>(cx)]; }

  void ScrollUp() {
    for (int r = top; r < bottom; ++r)
      for (int c = 0; c < cols; ++c) At(c, r) = At(c, r + 1);
    for (int c = 0; c < cols; ++c) At(c, bottom) = Shown{U' ', bce ? style : kPlain};
  }
  void ScrollDown() {
    for (int r = bottom; r > top; --r)
      for (int c = 0; c < cols; ++c) At(c, r) = At(c, r - 1);
    for (int c = 0; c < cols; ++c) At(c, top) = Shown{U' ', bce ? style : kPlain};
  }

  // The SGR parameters of the terminals the renderer knows: ANSI colours,
  // the 256-colour palette and direct colour, attributes on and off.
  void Sgr(const std::vector<int>& ps) {
    for (size_t i = 0; i < ps.size(); ++i) {
      int p = ps[i];
      if (p == 0)
        style = kPlain;
      else if (p == 1 || p == 22)
        style.bold = p == 1;
      else if (p == 4 || p == 24)
        style.underline = p == 4;
      else if (p == 5 || p == 25)
        style.blink = p == 5;
      else if (p == 7 || p == 27)
        style.reverse = p == 7;
      else if (p >= 30 && p <= 37)
        style.fg = static_cast<uint8_t>(p - 30);
      else if (p >= 90 && p <= 97)
        style.fg = static_cast<uint8_t>(p - 90 + 8);
      else if (p >= 40 && p <= 47)
        style.bg = static_cast<uint8_t>(p - 40);
      else if (p == 39)
        style.fg = kDefaultColour;
      else if (p == 49)
        style.bg = kDefaultColour;
      else if ((p == 38 || p == 48) && i + 2 < ps.size() && ps[i + 1] == 5) {
        (p == 38 ? style.fg : style.bg) = static_cast<TermColour>(ps[i + 2]);
        i += 2;
      } else if ((p == 38 || p == 48) && i + 4 < ps.size() && ps[i + 1] == 2) {
        (p == 38 ? style.fg : style.bg) =
            kDirectColour | static_cast<TermColour>(ps[i + 2] << 16 | ps[i + 3] << 8 | ps[i + 4]);
        i += 4;
      } else
        ADD_FAILURE() << "SGR " << p;
    }
  }

  void Feed(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
      auto b = static_cast<unsigned char>(s[i]);
      if (b == 0x1B) {
        if (i + 1 < s.size() && s[i + 1] == 'M') {
          EXPECT_FALSE(waiting) << "reverse index at a row's end, at " << i;
          if (y == top)
            ScrollDown();
          else if (y > 0)
            --y;
          i += 2;
          continue;
        }
        ASSERT_TRUE(i + 1 < s.size() && s[i + 1] == '[') << "escape at " << i;
        size_t j = i + 2;
        bool priv = j < s.size() && s[j] == '?';
        if (priv) ++j;
        std::vector<int> ps{0};
        while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == ';')) {
          if (s[j] == ';')
            ps.push_back(0);
          else
            ps.back() = ps.back() * 10 + (s[j] - '0');
          ++j;
        }
        ASSERT_LT(j, s.size());
        char f = s[j];
        i = j + 1;
        if (f == 'H' || f == 'r' || f == 'G') waiting = false;
        if (priv && ps[0] == 25) {
          cursor_on = f == 'h';
          continue;
        }
        ASSERT_FALSE(priv);
        switch (f) {
          case 'H':
            y = (ps.size() > 0 && ps[0] > 0 ? ps[0] : 1) - 1;
            x = (ps.size() > 1 ? ps[1] : 1) - 1;
            break;
          case 'r':
            top = ps[0] - 1;
            bottom = ps[1] - 1;
            x = y = 0;
            break;
          case 'G':
            x = (ps[0] > 0 ? ps[0] : 1) - 1;
            break;
          case 'm':
            Sgr(ps);
            break;
          case 'K':
            for (int c = x; c < cols; ++c) At(c, y) = Shown{U' ', bce ? style : kPlain};
            break;
          case 'J':  // 2: all of it; 0: from the cursor on
            for (int k = ps[0] == 2 ? 0 : y * cols + x; k < cols * rows; ++k)
              cells[static_cast<size_t>(k)] = Shown{U' ', bce ? style : kPlain};
            break;
          default:
            ADD_FAILURE() << "CSI " << f;
        }
        continue;
      }
      if (b == '\r') {
        waiting = false;
        x = 0;
        ++i;
        continue;
      }
      if (b == '\b') {
        EXPECT_FALSE(waiting) << "backspace at a row's end, at " << i;
        if (x > 0) --x;
        ++i;
        continue;
      }
      if (b == '\n') {
        EXPECT_FALSE(waiting) << "line feed at a row's end, at " << i;
        if (y == bottom)
          ScrollUp();
        else
          ++y;
        ++i;
        continue;
      }
      ASSERT_GE(b, 0x20) << "control byte " << int(b) << " reached the terminal";
      ASSERT_NE(b, 0x7F);
      // One UTF-8 character.
      char32_t c = b;
      size_t n = 1;
      if (b >= 0xF0) {
        c = b & 7u;
        n = 4;
      } else if (b >= 0xE0) {
        c = b & 15u;
        n = 3;
      } else if (b >= 0xC0) {
        c = b & 31u;
        n = 2;
      }
      for (size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
      i += n;
      ASSERT_LT(x, cols);
      ASSERT_FALSE(waiting) << "a character past the row's end, at " << i;
      At(x, y) = Shown{c, style};
      if (x < cols - 1)
        ++x;
      else
        waiting = true;
    }
  }

  // The emulated screen shows vm: every glyph, and its style where a glyph
  // is visible (a blank only shows its background).
  void ExpectShows(const VideoMemory& vm, ColourModel colours) {
    for (int r = 0; r < kScreenRows; ++r)
      for (int c = 0; c < kScreenCols; ++c) {
        Cell cell = vm.cells[r][c];
        CellStyle want =
            colours == ColourModel::kMonochrome ? MonochromeStyle(cell.attr) : ColourStyle(cell.attr, colours);
        char32_t glyph = want.invisible ? U' ' : kCp437Glyph[cell.ch];
        if (want.invisible) want = kPlain;
        const Shown& got = At(c, r);
        ASSERT_EQ(got.glyph, glyph) << "at " << c + 1 << "," << r + 1;
        if (glyph == U' ') {
          ASSERT_EQ(got.style.bg, want.bg) << "at " << c + 1 << "," << r + 1;
          ASSERT_EQ(got.style.reverse, want.reverse) << "at " << c + 1 << "," << r + 1;
        } else {
          ASSERT_EQ(got.style, want) << "at " << c + 1 << "," << r + 1;
        }
      }
  }
};

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(&vm, 0, sizeof vm);
    Fill(0x07);
    vm.cursor_visible = false;
    Start(Caps(ColourModel::kVga256));
  }
  void Fill(uint8_t attr) {
    for (auto& row : vm.cells)
      for (auto& c : row) c = Cell{' ', attr};
  }
  void Text(int x, int y, const std::string& s, uint8_t attr) {
    for (size_t i = 0; i < s.size(); ++i)
      vm.cells[y - 1][x - 1 + static_cast<int>(i)] = Cell{static_cast<uint8_t>(s[i]), attr};
  }
  // One update, applied to the emulator; returns its size in bytes.
  size_t Update() {
    std::string out = RenderUpdate(st, vm, caps);
    emu.Feed(out);
    emu.ExpectShows(vm, caps.colours);
    return out.size();
  }
  void Start(const TermCaps& c, int cols = 80, int rows = 25) {
    caps = c;
    emu = Emulator(cols, rows, c.bce);
    RenderReset(st, cols, rows);
  }

  VideoMemory vm;
  TermCaps caps = Caps(ColourModel::kVga256);
  RenderState st{};
  Emulator emu{80, 25, false};
};

// A viewer-like screen: a header row, 21 rows of text, two footer rows.
void DrawViewer(RenderTest& t, VideoMemory& vm, int first_line) {
  (void)t;
  for (auto& row : vm.cells)
    for (auto& c : row) c = Cell{' ', 0x1F};
  auto put = [&](int x, int y, const std::string& s, uint8_t a) {
    for (size_t i = 0; i < s.size(); ++i)
      vm.cells[y - 1][x - 1 + static_cast<int>(i)] = Cell{static_cast<uint8_t>(s[i]), a};
  };
  put(1, 1, " Beitrag 3300-048                                              ", 0x70);
  static const char* const kWords[] = {"Leser", "fragen",    "nach",      "dem",     "Drucker,",
                                       "die",   "Redaktion", "antwortet", "schnell", "und",
                                       "gern;", "Beitraege", "aus",       "allen"};
  for (int y = 2; y <= 22; ++y) {
    std::string line;
    int n = first_line + y;
    unsigned seed = static_cast<unsigned>(n) * 2654435761u;
    while (line.size() < 70) {
      seed = seed * 1103515245u + 12345u;
      line += std::string(kWords[(seed >> 16) % 14]) + " ";
    }
    put(1, y, line.substr(0, 72), 0x1F);
  }
  char foot[40];
  std::snprintf(foot, sizeof foot, " Zeile %4d ", first_line + 2);
  put(1, 24, foot, 0x3F);
  put(20, 25, " ESC=Ende  F1=Hilfe ", 0x5E);
}

TEST_F(RenderTest, FirstUpdatePaintsAllThenOnlyChanges) {
  for (int b = 0; b < 256; ++b)
    vm.cells[b / 80][b % 80] = Cell{static_cast<uint8_t>(b), static_cast<uint8_t>(b)};
  Text(1, 25, "Ende", 0x4E);
  Update();  // every byte as its glyph, no control byte reaches the terminal
  EXPECT_EQ(Update(), 0u);
  Text(40, 12, "X", 0x1E);
  Text(44, 12, "Y", 0x1E);
  size_t n = Update();
  EXPECT_LT(n, 50u);  // one cursor move, two cells and the three between, with their styles
}

TEST_F(RenderTest, MonochromeShowsTheAdapterMeanings) {
  Start(Caps(ColourModel::kMonochrome));
  Text(1, 1, "normal", 0x07);
  Text(1, 2, "bright", 0x0F);
  Text(1, 3, "under", 0x01);
  Text(1, 4, "reverse", 0x70);
  Text(1, 5, "hidden", 0x00);
  Text(1, 6, "blue", 0x1F);
  Update();
  EXPECT_EQ(emu.At(0, 4).glyph, U' ');
  EXPECT_TRUE(emu.At(0, 3).style.reverse);
  EXPECT_TRUE(emu.At(0, 2).style.underline);
  EXPECT_EQ(emu.At(0, 5).style.bg, kDefaultColour);
}

// With the VGA's colours a change of style is one sequence that holds only
// what changed: yellow on blue after the clear, blink on, then white on light
// grey with blink off, then the blue background alone.
TEST_F(RenderTest, VgaColoursChangeOnlyWhatChangedInOneSequence) {
  struct Case {
    ColourModel model;
    std::string want;
  };
  const Case cases[] = {
      {ColourModel::kVga256,
       "\x1b[38;5;227;48;5;19mY\x1b[5mB\x1b[25;38;5;231;48;5;248mG\x1b[48;5;19m "},
      {ColourModel::kVgaDirect,
       "\x1b[38;2;255;255;85;48;2;0;0;170mY\x1b[5mB\x1b[25;38;2;255;255;255;48;2;170;170;170mG\x1b[48;2;0;0;170m "},
  };
  for (const Case& c : cases) {
    Start(Caps(c.model));
    Fill(0x1F);
    Text(1, 1, "Y", 0x1E);
    Text(2, 1, "B", 0x9E);
    Text(3, 1, "G", 0x7F);
    std::string out = RenderUpdate(st, vm, caps);
    emu.Feed(out);
    emu.ExpectShows(vm, caps.colours);
    EXPECT_NE(out.find(c.want), std::string::npos) << out.substr(0, 120);
  }
}

TEST_F(RenderTest, EightColoursShowBrightAsBold) {
  Start(Caps(ColourModel::kAnsi8, true));
  Fill(0x1F);
  Text(3, 3, "hell", 0x1E);
  Text(3, 4, "dunkel", 0x17);
  Update();
  EXPECT_TRUE(emu.At(2, 2).style.bold);
  EXPECT_FALSE(emu.At(2, 3).style.bold);
}

TEST_F(RenderTest, ScrollingTextCostsAboutOneLine) {
  for (bool bce : {false, true}) {
    Start(Caps(ColourModel::kVga256, bce));
    DrawViewer(*this, vm, 100);
    Update();
    // Down by one line: the text rows move up, one new row and the footer.
    DrawViewer(*this, vm, 101);
    size_t down = Update();
    EXPECT_LE(down, 180u) << "bce " << bce;
    // Up by one line; a page down by 21 rows is all new text.
    DrawViewer(*this, vm, 100);
    EXPECT_LE(Update(), 180u) << "bce " << bce;
    DrawViewer(*this, vm, 121);
    size_t page = Update();
    EXPECT_GT(page, 10 * down) << "bce " << bce;
  }
}

// How many scroll region settings the bytes hold.
int RegionSettings(const std::string& out) {
  int n = 0;
  for (size_t i = out.find("\x1b["); i != std::string::npos; i = out.find("\x1b[", i + 1)) {
    size_t j = i + 2;
    while (j < out.size() && (std::isdigit(static_cast<unsigned char>(out[j])) || out[j] == ';')) ++j;
    if (j < out.size() && out[j] == 'r') ++n;
  }
  return n;
}

TEST_F(RenderTest, ScrollsInARowKeepTheRegionAndSendTheNewLine) {
  struct Case {
    const char* what;
    TermCaps caps;
    bool wraps_at_once;
    size_t new_line;  // what the new text row needs at the least
    size_t colours;   // what its two colour changes take beyond the ANSI colours' 10 bytes
  };
  const Case cases[] = {
      // Without bce a scrolled-in row has the terminal's own background: all
      // 80 cells of the blue row go out.
      {"colours", Caps(ColourModel::kVga256), false, 80, 10},
      // With bce it comes in blue, and monochrome has no background colour:
      // only the 72 characters of text.
      {"colours with bce", Caps(ColourModel::kVga256, true), false, 72, 10},
      {"monochrome", Caps(ColourModel::kMonochrome), false, 72, 0},
      {"16 ANSI colours", Caps(ColourModel::kAnsi16), false, 80, 0},
      {"direct colour with bce", Caps(ColourModel::kVgaDirect, true), false, 72, 20},
      // Auto margins that wrap at once: the region goes back after each scroll.
      {"wraps at once", Caps(ColourModel::kVga256), true, 80, 10},
  };
  for (const Case& c : cases) {
    Start(c.caps);
    st.wraps_at_once = c.wraps_at_once;
    DrawViewer(*this, vm, 100);
    Update();
    for (int step = 1; step <= 6; ++step) {
      DrawViewer(*this, vm, 100 + step);
      std::string out = RenderUpdate(st, vm, caps);
      emu.Feed(out);
      emu.ExpectShows(vm, caps.colours);
      EXPECT_EQ(st.scrolls, 1) << c.what;
      int want_regions = c.wraps_at_once ? 2 : (step == 1 ? 1 : 0);
      EXPECT_EQ(RegionSettings(out), want_regions) << c.what << " step " << step;
      // The cursor moves, the scroll, the colours and the changed digit of
      // the line number in the footer.
      size_t overhead = c.wraps_at_once ? 55 : step == 1 ? 40 : 32;
      EXPECT_LE(out.size(), c.new_line + c.colours + overhead) << c.what << " step " << step;
    }
    // Back up by one: the other direction in the same region.
    DrawViewer(*this, vm, 105);
    std::string out = RenderUpdate(st, vm, caps);
    emu.Feed(out);
    emu.ExpectShows(vm, caps.colours);
    EXPECT_EQ(RegionSettings(out), c.wraps_at_once ? 2 : 0) << c.what;
    // After a reset the region is set again before the next scroll.
    RenderReset(st, 80, 25);
    st.skip_last_cell = false;  // the emulator's last cell does not wrap
    emu = Emulator(80, 25, caps.bce);
    Update();
    DrawViewer(*this, vm, 106);
    out = RenderUpdate(st, vm, caps);
    emu.Feed(out);
    emu.ExpectShows(vm, caps.colours);
    EXPECT_GE(RegionSettings(out), 1) << c.what;
  }
}

TEST_F(RenderTest, ShortCursorMovesNeverScroll) {
  // The region of rows 2 to 22 stays set after a scroll; one row up from its
  // top row must not be the reverse index that tmux's cuu1 is.
  DrawViewer(*this, vm, 0);
  Update();
  DrawViewer(*this, vm, 1);
  Update();
  Text(11, 2, "A", 0x1E);
  Update();
  Text(12, 1, "B", 0x70);
  EXPECT_LT(Update(), 30u);  // the move, both colours (19 bytes in the palette's form), the cell
  // A carriage return and a column move on the same row, one row up inside
  // the region.
  Text(1, 10, "C", 0x1E);
  Text(30, 10, "D", 0x1E);
  Text(5, 9, "E", 0x1E);
  Update();
}

TEST_F(RenderTest, ScrollsOnATallerWiderTerminalAndWithoutScrollRegion) {
  Start(Caps(ColourModel::kVga256), 100, 40);
  DrawViewer(*this, vm, 0);
  Update();
  DrawViewer(*this, vm, 3);
  // The scroll, and the black border right of the three rows it uncovered.
  EXPECT_LE(Update(), 520u);

  TermCaps no_csr = Caps(ColourModel::kVga256);
  no_csr.csr = nullptr;
  Start(no_csr);
  DrawViewer(*this, vm, 0);
  Update();
  DrawViewer(*this, vm, 1);
  EXPECT_GT(Update(), 1000u);  // painted row by row, still right
}

TEST_F(RenderTest, BlockShiftsOfPartialRowsAndMixedChanges) {
  // Rows that move within a window while other cells change as well.
  DrawViewer(*this, vm, 0);
  Update();
  for (int step = 1; step <= 6; ++step) {
    DrawViewer(*this, vm, step % 2 == 0 ? step * 2 : step);
    Text(60, 10, "Treffer", static_cast<uint8_t>(0x4F + step));
    Text(1, 24, "row 24", 0x2A);
    Update();
  }
}

TEST_F(RenderTest, CursorFollowsTheVideoMemory) {
  Update();
  vm.cursor_visible = true;
  vm.cursor_x = 10;
  vm.cursor_y = 5;
  std::string out = RenderUpdate(st, vm, caps);
  EXPECT_EQ(out, Cup(4, 9) + caps.cnorm);
  vm.cursor_visible = false;
  EXPECT_EQ(RenderUpdate(st, vm, caps), caps.civis);
  EXPECT_EQ(RenderUpdate(st, vm, caps), "");
}

TEST_F(RenderTest, SizeScreenThenFullRepaint) {
  Update();
  std::string s = RenderSizeScreen(st, caps, "EWIRLO", 80, 24);
  EXPECT_NE(s.find("vorhanden 80 × 24, nötig 80 × 25"), std::string::npos);
  EXPECT_NE(s.find("Strg+C beendet EWIRLO, andere Tasten werden solange verworfen."), std::string::npos);
  std::string narrow = RenderSizeScreen(st, caps, "EWIRLO", 12, 3);
  EXPECT_EQ(narrow.find("nötig"), std::string::npos);  // cut to twelve columns
  // Outside UTF-8: the charset's letters, x for the sign.
  TermCaps latin1 = caps;
  latin1.utf8 = false;
  BuildNarrowGlyphs("ISO-8859-1", CharsetKind::kEightBit, "", latin1.narrow);
  s = RenderSizeScreen(st, latin1, "EWIRLO", 80, 24);
  EXPECT_NE(s.find("vorhanden 80 x 24, n\xf6tig 80 x 25"), std::string::npos);
  EXPECT_NE(s.find("vergr\xf6\xdf" "ern"), std::string::npos);
  emu = Emulator(80, 25, false);
  RenderReset(st, 80, 25);
  Update();  // everything again, on a cleared terminal
}

// A terminal larger than 80 x 25: black around the screen, as a PC
// monitor's border, after the first paint and after scrolls, which uncover
// rows right of the screen in the terminal's own colours (or the current
// ones with bce).
TEST_F(RenderTest, ALargerTerminalShowsABlackBorder) {
  for (bool bce : {false, true}) {
    SCOPED_TRACE(bce ? "bce" : "no bce");
    TermCaps c = Caps(ColourModel::kVga256, bce);
    c.ed = "\x1b[J";
    Start(c, 100, 40);
    const TermColour black = TermColourOf(0, ColourModel::kVga256);
    auto border_black = [&] {
      for (int y = 0; y < 40; ++y)
        for (int x = y < 25 ? 80 : 0; x < 100; ++x)
          if (emu.At(x, y).style.bg != black) return testing::AssertionFailure() << "cell " << x << "," << y;
      return testing::AssertionSuccess();
    };
    DrawViewer(*this, vm, 0);
    Update();
    EXPECT_TRUE(border_black());
    for (int step = 1; step <= 3; ++step) {
      DrawViewer(*this, vm, step);
      Update();
      EXPECT_GE(st.scrolls, 1);
      EXPECT_TRUE(border_black()) << "step " << step;
    }
  }
}

// Outside UTF-8: the frames from the line-drawing set, the letters of the
// charset, never a byte from 80h to 9Fh.
TEST_F(RenderTest, OutsideUtf8TheFramesComeFromTheLineDrawingSet) {
  TermCaps c = Caps(ColourModel::kVga256);
  c.utf8 = false;
  c.smacs = "\x1b(0";
  c.rmacs = "\x1b(B";
  BuildNarrowGlyphs("ISO-8859-1", CharsetKind::kEightBit, "jjkkllmmqqxx", c.narrow);
  RenderState rs{};
  rs.wraps_at_once = false;
  RenderReset(rs, 80, 25);
  VideoMemory v{};
  for (auto& row : v.cells)
    for (Cell& cell : row) cell = Cell{' ', 0x1F};
  const std::string line = "\xda\xc4\xbf \x84\x94\x81\x8e\x99\x9a\xe1 \xc9\xcd\xbb";  // ┌─┐ äöüÄÖÜß ╔═╗
  for (std::size_t i = 0; i < line.size(); ++i) v.cells[0][i] = Cell{static_cast<uint8_t>(line[i]), 0x1F};
  const std::string out = RenderUpdate(rs, v, c);
  EXPECT_NE(out.find("\x1b(0lqk\x1b(B \xe4\xf6\xfc\xc4\xd6\xdc\xdf \x1b(0lqk\x1b(B"), std::string::npos);
  for (char ch : out) {
    const auto b = static_cast<unsigned char>(ch);
    EXPECT_FALSE(b >= 0x80 && b < 0xA0) << int(b);
  }
}

}  // namespace
