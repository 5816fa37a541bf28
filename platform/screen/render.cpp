// The screen update: row shifts found and scrolled (in the scroll region
// the terminal already has, where that serves), differing cells painted with
// the fewest style changes and the shortest cursor moves, every byte shown as
// its code page 437 glyph so that no byte of an issue file reaches the
// terminal as a control code. Works only on the RenderState it is given.
#include "platform/screen/render.h"

#include <cstring>
#include <string_view>

#include "platform/text/cp437.h"

namespace {

constexpr CellStyle kPlain{.fg = kDefaultColour, .bg = kDefaultColour};

CellStyle rnd_StyleOf(uint8_t attr, const TermCaps& caps) {
  if (caps.colours == ColourModel::kMonochrome) {
    CellStyle s = MonochromeStyle(attr);
    return s.invisible ? kPlain : s;
  }
  return ColourStyle(attr, caps.colours);
}

bool rnd_Invisible(uint8_t attr, const TermCaps& caps) {
  return caps.colours == ColourModel::kMonochrome && MonochromeStyle(attr).invisible;
}

// A colour's SGR parameters: base is 30 for the foreground, 40 for the
// background.
void rnd_ColourParam(std::string& p, TermColour c, int base) {
  if (!p.empty()) p += ';';
  if (c == kDefaultColour) {
    p += std::to_string(base + 9);
  } else if (c & kDirectColour) {
    p += std::to_string(base + 8) + ";2;" + std::to_string((c >> 16) & 0xFF) + ";" + std::to_string((c >> 8) & 0xFF) +
         ";" + std::to_string(c & 0xFF);
  } else if (c < 8) {
    p += std::to_string(base + static_cast<int>(c));
  } else if (c < 16) {
    p += std::to_string(base + 60 + static_cast<int>(c) - 8);
  } else {
    p += std::to_string(base + 8) + ";5;" + std::to_string(c);
  }
}

void rnd_Param(std::string& p, const char* v) {
  if (!p.empty()) p += ';';
  p += v;
}

// The VGA's colours go to terminals that follow ECMA-48's SGR (256 colours,
// direct colour, xterm): every change of style in one sequence, with only
// what changed, and attributes switched off one by one.
void rnd_SetSgrStyle(RenderState& st, std::string& out, const CellStyle& want) {
  CellStyle cur = st.sgr;
  std::string p;
  if (!st.sgr_known) {
    rnd_Param(p, "0");
    cur = kPlain;
  }
  if (want.bold != cur.bold) rnd_Param(p, want.bold ? "1" : "22");
  if (want.underline != cur.underline) rnd_Param(p, want.underline ? "4" : "24");
  if (want.blink != cur.blink) rnd_Param(p, want.blink ? "5" : "25");
  if (want.reverse != cur.reverse) rnd_Param(p, want.reverse ? "7" : "27");
  if (want.fg != cur.fg) rnd_ColourParam(p, want.fg, 30);
  if (want.bg != cur.bg) rnd_ColourParam(p, want.bg, 40);
  out += "\x1b[" + p + "m";
  st.sgr = want;
  st.sgr_known = true;
}

void rnd_SetStyle(RenderState& st, std::string& out, const CellStyle& want, const TermCaps& caps) {
  if (st.sgr_known && st.sgr == want) return;
  if (caps.colours == ColourModel::kVga256 || caps.colours == ColourModel::kVgaDirect) {
    rnd_SetSgrStyle(st, out, want);
    return;
  }
  CellStyle cur = st.sgr;
  // Attributes can only be switched off all together, and so can a colour
  // that should go back to the terminal's own.
  bool reset = !st.sgr_known || (cur.bold && !want.bold) || (cur.blink && !want.blink) ||
               (cur.underline && !want.underline) || (cur.reverse && !want.reverse) ||
               (cur.fg != kDefaultColour && want.fg == kDefaultColour) ||
               (cur.bg != kDefaultColour && want.bg == kDefaultColour);
  if (reset) {
    out += caps.sgr0;
    cur = kPlain;
    st.acs_on = -1;  // sgr0 may switch the line-drawing set off (xterm's does)
  }
  if (want.bold && !cur.bold) out += caps.bold;
  if (want.blink && !cur.blink) out += caps.blink;
  if (want.underline && !cur.underline) out += caps.underline;
  if (want.reverse && !cur.reverse) out += caps.reverse;
  if (want.fg != cur.fg && want.fg != kDefaultColour) out += caps.setaf(static_cast<int>(want.fg));
  if (want.bg != cur.bg && want.bg != kDefaultColour) out += caps.setab(static_cast<int>(want.bg));
  st.sgr = want;
  st.sgr_known = true;
}

// Whether one row up with cuu1 is a plain move from row cy: at the top of
// the scroll region it would scroll (RI) or stay (CUU).
bool rnd_UpIsSafe(const RenderState& st, int cy) {
  return cy > 0 && st.region_top >= 0 && cy != st.region_top;
}

void rnd_Shorter(std::string& best, std::string candidate) {
  if (candidate.size() < best.size()) best = std::move(candidate);
}

// The cheapest way there: the absolute move, or from where the cursor is a
// carriage return, a column move, a few columns left, or one row up and
// then across. From the end of a row, where the cursor waits to wrap, only a
// carriage return is sure to go where it should: the short moves start
// after one.
void rnd_MoveTo(RenderState& st, std::string& out, int x, int y, const TermCaps& caps) {
  if (st.cur_x == x && st.cur_y == y) return;
  std::string best = caps.cup(y, x);
  int cx = st.cur_x, cy = st.cur_y;
  std::string lead;
  if (cx >= st.term_cols && cy >= 0) {
    lead = caps.cr;
    cx = lead.empty() ? -1 : 0;
  }
  if (cx >= 0 && cy >= 0) {
    std::string across;
    bool can_across = true;
    if (x == cx)
      across.clear();
    else if (x == 0 && !caps.cr.empty())
      across = caps.cr;
    else if (caps.hpa != nullptr)
      across = caps.hpa(x);
    else
      can_across = false;
    if (can_across && y == cy) rnd_Shorter(best, lead + across);
    // A few columns left, as a typed text's backspaces.
    if (y == cy && x < cx && cx - x <= 4 && !caps.cub1.empty()) {
      std::string back = lead;
      for (int i = x; i < cx; ++i) back += caps.cub1;
      rnd_Shorter(best, back);
    }
    if (can_across && y == cy - 1 && !caps.cuu1.empty() && rnd_UpIsSafe(st, cy))
      rnd_Shorter(best, lead + caps.cuu1 + across);
  }
  out += best;
  st.cur_x = x;
  st.cur_y = y;
}

bool rnd_SameCell(const Cell& a, const Cell& b) { return a.ch == b.ch && a.attr == b.attr; }

bool rnd_SameRow(const Cell* a, const Cell* b) { return std::memcmp(a, b, sizeof(Cell) * kScreenCols) == 0; }

// Whether the cells from x to the row's end are blanks that an erase to the
// end of the line can draw in the style of cell x.
bool rnd_BlankTail(const Cell* row, int x, const TermCaps& caps, const RenderState& st) {
  if (caps.el.empty()) return false;
  CellStyle s = rnd_StyleOf(row[x].attr, caps);
  if (s.underline || s.reverse) return false;
  bool default_bg = s.bg == kDefaultColour;
  // On a wider terminal the erase would also reach the black border right
  // of the screen; without bce it uses the terminal's own background.
  if (st.term_cols != kScreenCols) return false;
  if (!default_bg && !caps.bce) return false;
  for (int i = x; i < kScreenCols; ++i) {
    bool blank = row[i].ch == ' ' || row[i].ch == 0 || rnd_Invisible(row[i].attr, caps);
    if (!blank || !(rnd_StyleOf(row[i].attr, caps) == s)) return false;
  }
  return true;
}

// The line-drawing set on or off, where the terminal has one.
void rnd_Acs(RenderState& st, std::string& out, bool on, const TermCaps& caps) {
  if (st.acs_on == (on ? 1 : 0)) return;
  if (on) {
    out += caps.smacs;
  } else {
    if (caps.rmacs.empty()) return;
    out += caps.rmacs;
  }
  st.acs_on = on ? 1 : 0;
}

// One cell's byte: its glyph in UTF-8, else the byte of the terminal's
// charset or of its line-drawing set.
void rnd_PutGlyph(RenderState& st, std::string& out, uint8_t ch, const TermCaps& caps) {
  if (caps.utf8) {
    AppendUtf8(out, kCp437Glyph[ch]);
    return;
  }
  const NarrowGlyph& g = caps.narrow[ch];
  rnd_Acs(st, out, g.acs, caps);
  out += g.byte;
}

// Paints columns x0 .. x1 of row y.
void rnd_Paint(RenderState& st, std::string& out, const VideoMemory& vm, int y, int x0, int x1,
               const TermCaps& caps) {
  const Cell* row = vm.cells[y];
  for (int x = x0; x <= x1; ++x) {
    if (st.skip_last_cell && y == st.term_rows - 1 && x == st.term_cols - 1) {
      st.shown[y][x] = row[x];
      continue;
    }
    if (x1 == kScreenCols - 1 && x < x1 && rnd_BlankTail(row, x, caps, st)) {
      rnd_MoveTo(st, out, x, y, caps);
      rnd_SetStyle(st, out, rnd_StyleOf(row[x].attr, caps), caps);
      out += caps.el;
      for (int i = x; i < kScreenCols; ++i) st.shown[y][i] = row[i];
      return;
    }
    rnd_MoveTo(st, out, x, y, caps);
    rnd_SetStyle(st, out, rnd_StyleOf(row[x].attr, caps), caps);
    rnd_PutGlyph(st, out, rnd_Invisible(row[x].attr, caps) ? uint8_t{' '} : row[x].ch, caps);
    st.shown[y][x] = row[x];
    // In the last column the cursor waits to wrap, or stays there without
    // auto margins: a carriage return brings it to the row's start. Where a
    // terminal wraps at once, it is on the next row or has scrolled.
    if (x + 1 >= st.term_cols && st.wraps_at_once)
      st.cur_x = st.cur_y = -1;
    else
      ++st.cur_x;
  }
}

// Whether a cell looks like a blank the terminal drew in style b.
bool rnd_LooksBlank(const Cell& c, const CellStyle& b, const TermCaps& caps) {
  bool blank = c.ch == ' ' || c.ch == 0 || rnd_Invisible(c.attr, caps);
  if (!blank) return false;
  CellStyle s = rnd_StyleOf(c.attr, caps);
  return s.bg == b.bg && !s.reverse && !s.underline;
}

void rnd_PaintRow(RenderState& st, std::string& out, const VideoMemory& vm, int y, const TermCaps& caps) {
  const Cell* want = vm.cells[y];
  if (!st.row_known[y] && st.row_blank[y]) {
    // A row the scroll uncovered: what looks as the terminal's blanks is
    // already there.
    for (int x = 0; x < kScreenCols; ++x)
      st.shown[y][x] = rnd_LooksBlank(want[x], st.blank_style[y], caps)
                           ? want[x]
                           : Cell{static_cast<uint8_t>(want[x].ch ^ 1), want[x].attr};
    st.row_known[y] = true;
    st.row_blank[y] = false;
  }
  if (!st.row_known[y]) {
    rnd_Paint(st, out, vm, y, 0, kScreenCols - 1, caps);
    st.row_known[y] = true;
    return;
  }
  // A short run of unchanged cells between changes is cheaper to send again
  // than a cursor move over it, unless it needs a style of its own: two
  // style changes cost more than the move.
  constexpr int kMaxGap = 5;
  auto gap_fits = [&](int from, int to) {
    CellStyle s = rnd_StyleOf(want[from].attr, caps);
    for (int i = from + 1; i <= to; ++i)
      if (!(rnd_StyleOf(want[i].attr, caps) == s)) return false;
    return s == rnd_StyleOf(want[from - 1].attr, caps) || s == rnd_StyleOf(want[to + 1].attr, caps);
  };
  int x = 0;
  while (x < kScreenCols) {
    if (rnd_SameCell(want[x], st.shown[y][x])) {
      ++x;
      continue;
    }
    int start = x, end = x, gap = 0;
    for (int i = x + 1; i < kScreenCols; ++i) {
      if (rnd_SameCell(want[i], st.shown[y][i])) {
        if (++gap > kMaxGap) break;
      } else if (gap > 0 && !gap_fits(end + 1, i - 1)) {
        break;
      } else {
        end = i;
        gap = 0;
      }
    }
    // A few cells between the cursor and the change, in the change's style:
    // sending them again is shorter than any cursor move.
    constexpr int kMaxResend = 3;
    if (st.cur_y == y && st.cur_x >= 0 && st.cur_x < start && start - st.cur_x <= kMaxResend) {
      CellStyle style = rnd_StyleOf(want[start].attr, caps);
      bool same = true;
      for (int i = st.cur_x; i < start; ++i) same = same && rnd_StyleOf(want[i].attr, caps) == style;
      if (same) start = st.cur_x;
    }
    rnd_Paint(st, out, vm, y, start, end, caps);
    x = end + 1;
  }
}

struct rnd_Shift {
  int k = 0;                // rows moved; positive: up
  int top = 0, bottom = 0;  // the scroll region
  int gain = 0;             // rows that are right after the scroll and were not
                            // before, less those that were right and are not
};

bool rnd_RowRight(const RenderState& st, const VideoMemory& vm, int y, int from) {
  return from >= 0 && from < kScreenRows && st.row_known[from] && rnd_SameRow(vm.cells[y], st.shown[from]);
}

// What a scroll of the region by k rows gains: the rows it brings to their
// place, less the rows shown right now that it moves away or uncovers.
int rnd_RegionGain(const RenderState& st, const VideoMemory& vm, int top, int bottom, int k) {
  int gain = 0;
  for (int y = top; y <= bottom; ++y) {
    int from = y + k;
    bool after = from >= top && from <= bottom && rnd_RowRight(st, vm, y, from);
    bool now = rnd_RowRight(st, vm, y, y);
    gain += (after && !now) - (now && !after);
  }
  return gain;
}

// The best block of rows that the new screen has at a vertical offset from
// where the terminal shows them, as a scroll region and a distance.
rnd_Shift rnd_FindShift(const RenderState& st, const VideoMemory& vm) {
  rnd_Shift best;
  for (int k = -(kScreenRows - 1); k < kScreenRows; ++k) {
    if (k == 0) continue;
    int y = 0;
    while (y < kScreenRows) {
      int a = y;
      while (y < kScreenRows && rnd_RowRight(st, vm, y, y + k)) ++y;
      if (y > a) {
        int top = k > 0 ? a : a + k, bottom = k > 0 ? y - 1 + k : y - 1;
        int gain = rnd_RegionGain(st, vm, top, bottom, k);
        if (gain > best.gain) best = rnd_Shift{k, top, bottom, gain};
      }
      if (y == a) ++y;
    }
  }
  return best;
}

// The same for the scroll region the terminal has now: scrolling in it
// again costs no change of region.
rnd_Shift rnd_FindShiftInRegion(const RenderState& st, const VideoMemory& vm) {
  rnd_Shift best;
  int top = st.region_top, bottom = st.region_bottom;
  if (top < 0 || bottom >= kScreenRows || top >= bottom) return best;
  for (int k = -(bottom - top); k <= bottom - top; ++k) {
    if (k == 0) continue;
    int gain = rnd_RegionGain(st, vm, top, bottom, k);
    if (gain > best.gain) best = rnd_Shift{k, top, bottom, gain};
  }
  return best;
}

// Moves what is known of rows src .. src+n-1 to dst .. dst+n-1.
void rnd_MoveRows(RenderState& st, int dst, int src, int n) {
  std::memmove(st.shown[dst], st.shown[src], sizeof(Cell) * kScreenCols * n);
  std::memmove(&st.row_known[dst], &st.row_known[src], sizeof(bool) * n);
  std::memmove(&st.row_blank[dst], &st.row_blank[src], sizeof(bool) * n);
  std::memmove(&st.blank_style[dst], &st.blank_style[src], sizeof(CellStyle) * n);
}

void rnd_Scroll(RenderState& st, std::string& out, const VideoMemory& vm, const rnd_Shift& s,
                const TermCaps& caps) {
  int k = s.k > 0 ? s.k : -s.k;
  int top = s.top, bottom = s.bottom;
  if (st.region_top != top || st.region_bottom != bottom) {
    out += caps.csr(top, bottom);
    st.region_top = top;
    st.region_bottom = bottom;
    // Setting the scroll region homes the cursor on most terminals.
    st.cur_x = st.cur_y = -1;
  }
  int first_new = s.k > 0 ? bottom - k + 1 : top;
  // The uncovered rows come blank: in the terminal's own colours, or with
  // bce in the current ones; then choose those of the new rows' background.
  if (caps.bce) {
    CellStyle want = rnd_StyleOf(vm.cells[first_new][kScreenCols - 1].attr, caps);
    if (!want.reverse && !want.underline) rnd_SetStyle(st, out, want, caps);
  }
  CellStyle blank = caps.bce ? st.sgr : kPlain;
  bool blank_known = !caps.bce || (st.sgr_known && !st.sgr.reverse && !st.sgr.underline);
  if (s.k > 0) {
    rnd_MoveTo(st, out, 0, bottom, caps);
    for (int i = 0; i < k; ++i) out += caps.ind;
    rnd_MoveRows(st, top, top + k, bottom - top + 1 - k);
  } else {
    rnd_MoveTo(st, out, 0, top, caps);
    for (int i = 0; i < k; ++i) out += caps.ri;
    rnd_MoveRows(st, top + k, top, bottom - top + 1 - k);
  }
  // The scroll leaves the cursor where it was, in column 0.
  for (int y = first_new; y < first_new + k; ++y) {
    st.row_known[y] = false;
    st.row_blank[y] = blank_known;
    st.blank_style[y] = blank;
    st.border_due[y] = true;  // the row came blank right of the screen too
  }
  if (st.wraps_at_once) {
    // Writing the region's last cell would scroll it: give the whole screen
    // back to the terminal's scrolling at once.
    out += caps.csr(0, st.term_rows - 1);
    st.region_top = 0;
    st.region_bottom = st.term_rows - 1;
    st.cur_x = st.cur_y = -1;
  }
}

// The black border of a terminal larger than 80 x 25, where it is due:
// right of the screen's rows and the rows below it, by erasing in black
// where the terminal erases in the current colour (bce), else with blanks.
void rnd_PaintBorder(RenderState& st, std::string& out, const TermCaps& caps) {
  const CellStyle black = rnd_StyleOf(0x00, caps);
  auto blanks = [&](int y, int from) {
    int n = st.term_cols - from;
    // The last cell of the terminal would scroll it on one that wraps at once.
    if (st.wraps_at_once && y == st.term_rows - 1) --n;
    rnd_Acs(st, out, false, caps);
    out.append(static_cast<std::size_t>(n), ' ');
    if (st.wraps_at_once || n < st.term_cols - from)
      st.cur_x = st.cur_y = -1;
    else
      st.cur_x = st.term_cols;
  };
  if (st.term_cols > kScreenCols)
    for (int y = 0; y < kScreenRows && y < st.term_rows; ++y) {
      if (!st.border_due[y]) continue;
      st.border_due[y] = false;
      rnd_MoveTo(st, out, kScreenCols, y, caps);
      rnd_SetStyle(st, out, black, caps);
      if (caps.bce && !caps.el.empty())
        out += caps.el;
      else
        blanks(y, kScreenCols);
    }
  for (bool& b : st.border_due) b = false;
  if (!st.below_due) return;
  st.below_due = false;
  if (st.term_rows <= kScreenRows) return;
  rnd_MoveTo(st, out, 0, kScreenRows, caps);
  rnd_SetStyle(st, out, black, caps);
  if (caps.bce && !caps.ed.empty()) {
    out += caps.ed;
    return;
  }
  for (int y = kScreenRows; y < st.term_rows; ++y) {
    rnd_MoveTo(st, out, 0, y, caps);
    blanks(y, 0);
  }
}

}  // namespace

void RenderReset(RenderState& st, int term_cols, int term_rows) {
  std::memset(st.shown, 0, sizeof st.shown);
  for (bool& k : st.row_known) k = false;
  st.need_clear = true;
  st.term_cols = term_cols;
  st.term_rows = term_rows;
  st.cur_x = st.cur_y = -1;
  st.sgr = kPlain;
  st.sgr_known = false;
  st.cursor_on = -1;
  // How the terminal wraps stays; whether the last cell matters depends on the size.
  st.skip_last_cell = st.wraps_at_once && term_cols == kScreenCols && term_rows == kScreenRows;
  st.region_top = st.region_bottom = -1;
  for (bool& b : st.row_blank) b = false;
  st.scrolls = 0;
  st.acs_on = -1;
  for (bool& b : st.border_due) b = false;
  st.below_due = false;
}

std::string RenderUpdate(RenderState& st, const VideoMemory& vm, const TermCaps& caps) {
  std::string out;
  if (st.need_clear) {
    out += caps.sgr0;
    out += caps.clear;
    st.sgr = kPlain;
    st.sgr_known = true;
    st.cur_x = st.cur_y = -1;
    for (bool& k : st.row_known) k = false;
    for (bool& b : st.row_blank) b = false;
    st.need_clear = false;
    st.acs_on = -1;
    // The clear leaves the terminal's own background around the screen.
    for (bool& b : st.border_due) b = st.term_cols > kScreenCols;
    st.below_due = st.term_rows > kScreenRows;
  }
  st.scrolls = 0;
  if (caps.csr != nullptr && !caps.ind.empty() && !caps.ri.empty()) {
    // A scroll in a new region costs about three cursor moves: three rows it
    // saves are worth it. In the region the terminal has now, one row is.
    for (int round = 0; round < 3; ++round) {
      rnd_Shift s = rnd_FindShift(st, vm);
      rnd_Shift kept = rnd_FindShiftInRegion(st, vm);
      if (s.gain < 3 || kept.gain >= s.gain) s = kept;
      if (s.gain < 1) break;
      // The row the cursor is on, outside the region the terminal keeps
      // (a status row): painted first, from where the cursor is, saves the
      // move back to it after the scroll.
      bool region_kept = st.region_top == s.top && st.region_bottom == s.bottom;
      if (region_kept && st.cur_x >= 0 && st.cur_y >= 0 && (st.cur_y < s.top || st.cur_y > s.bottom))
        rnd_PaintRow(st, out, vm, st.cur_y, caps);
      rnd_Scroll(st, out, vm, s, caps);
      ++st.scrolls;
    }
  }
  for (int y = 0; y < kScreenRows; ++y) rnd_PaintRow(st, out, vm, y, caps);
  rnd_PaintBorder(st, out, caps);

  bool want_cursor = vm.cursor_visible && vm.cursor_x >= 1 && vm.cursor_x <= kScreenCols &&
                     vm.cursor_y >= 1 && vm.cursor_y <= kScreenRows;
  if (want_cursor) {
    rnd_MoveTo(st, out, vm.cursor_x - 1, vm.cursor_y - 1, caps);
    if (st.cursor_on != 1) out += caps.cnorm;
    st.cursor_on = 1;
  } else if (st.cursor_on != 0) {
    out += caps.civis;
    st.cursor_on = 0;
  }
  return out;
}

std::string RenderSizeScreen(RenderState& st, const TermCaps& caps, const char* program, int cols, int rows) {
  const std::string name(program);
  const std::string have = std::to_string(cols) + " × " + std::to_string(rows);
  std::string lines[4] = {
      name + " braucht ein Fenster von 80 × 25 Zeichen:",
      "vorhanden " + have + ", nötig 80 × 25",
      "Bitte das Fenster vergrößern.",
      "Strg+C beendet " + name + ", andere Tasten werden solange verworfen.",
  };
  std::string out = caps.sgr0 + caps.civis + caps.clear;
  if (!caps.utf8) {
    // Outside UTF-8 the letters of the terminal's charset, x for ×.
    out += caps.rmacs;
    for (std::string& line : lines) {
      for (std::size_t at; (at = line.find("×")) != std::string::npos;) line.replace(at, std::strlen("×"), "x");
      std::string narrow;
      for (char c : Cp437FromUtf8(line)) narrow += caps.narrow[static_cast<uint8_t>(c)].byte;
      line = narrow;
    }
  }
  for (int i = 0; i < 4 && i < rows; ++i) {
    // Cut to the width, counting characters rather than bytes (× is two in
    // UTF-8).
    std::string cut;
    int n = 0;
    for (char c : lines[i]) {
      bool lead = !caps.utf8 || (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      if (lead && n == cols) break;
      if (lead) ++n;
      cut.push_back(c);
    }
    out += caps.cup(i, 0);
    out += cut;
  }
  RenderReset(st, cols, rows);
  st.cursor_on = 0;
  return out;
}
