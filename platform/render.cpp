// The screen update: row shifts found and scrolled, differing cells painted
// with the fewest style changes, every byte shown as its code page 437 glyph
// so that no byte of an issue file reaches the terminal as a control code.
// Works only on the RenderState it is given.
#include "platform/render.h"

#include <cstring>
#include <string_view>

#include "platform/cp437.h"

namespace {

constexpr CellStyle kPlain{kDefaultColour, kDefaultColour, false, false, false, false, false};

CellStyle rnd_StyleOf(uint8_t attr, const TermCaps& caps) {
  if (caps.colours == 0) {
    CellStyle s = MonochromeStyle(attr);
    return s.invisible ? kPlain : s;
  }
  return ColourStyle(attr, caps.colours);
}

bool rnd_Invisible(uint8_t attr, const TermCaps& caps) {
  return caps.colours == 0 && MonochromeStyle(attr).invisible;
}

void rnd_SetStyle(RenderState& st, std::string& out, const CellStyle& want, const TermCaps& caps) {
  if (st.sgr_known && st.sgr == want) return;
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
  }
  if (want.bold && !cur.bold) out += caps.bold;
  if (want.blink && !cur.blink) out += caps.blink;
  if (want.underline && !cur.underline) out += caps.underline;
  if (want.reverse && !cur.reverse) out += caps.reverse;
  if (want.fg != cur.fg && want.fg != kDefaultColour) out += caps.setaf(want.fg);
  if (want.bg != cur.bg && want.bg != kDefaultColour) out += caps.setab(want.bg);
  st.sgr = want;
  st.sgr_known = true;
}

void rnd_MoveTo(RenderState& st, std::string& out, int x, int y, const TermCaps& caps) {
  if (st.cur_x == x && st.cur_y == y) return;
  out += caps.cup(y, x);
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
  // Without bce the erase uses the terminal's own background; on a wider
  // terminal it would also colour the columns right of the screen.
  if (!default_bg && !(caps.bce && st.term_cols == kScreenCols)) return false;
  for (int i = x; i < kScreenCols; ++i) {
    bool blank = row[i].ch == ' ' || row[i].ch == 0 || rnd_Invisible(row[i].attr, caps);
    if (!blank || !(rnd_StyleOf(row[i].attr, caps) == s)) return false;
  }
  return true;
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
    AppendUtf8(out, rnd_Invisible(row[x].attr, caps) ? U' ' : kCp437Glyph[row[x].ch]);
    st.shown[y][x] = row[x];
    // In the last column the cursor waits to wrap; where it then is depends
    // on the terminal.
    if (x + 1 >= st.term_cols)
      st.cur_x = st.cur_y = -1;
    else
      ++st.cur_x;
  }
}

void rnd_PaintRow(RenderState& st, std::string& out, const VideoMemory& vm, int y, const TermCaps& caps) {
  const Cell* want = vm.cells[y];
  if (!st.row_known[y]) {
    rnd_Paint(st, out, vm, y, 0, kScreenCols - 1, caps);
    st.row_known[y] = true;
    return;
  }
  // A short run of unchanged cells between changes is cheaper to send again
  // than a cursor move over it.
  constexpr int kMaxGap = 5;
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
      } else {
        end = i;
        gap = 0;
      }
    }
    rnd_Paint(st, out, vm, y, start, end, caps);
    x = end + 1;
  }
}

struct rnd_Shift {
  int k = 0;         // rows moved; positive: up
  int a = 0, b = 0;  // the rows of the new screen that the shift supplies
  int gain = 0;      // of them, rows that differ where they are now, less the
                     // rows shown right now that the scroll would uncover
};

// The best block of rows that the new screen has at a vertical offset from
// where the terminal shows them.
rnd_Shift rnd_FindShift(const RenderState& st, const VideoMemory& vm) {
  rnd_Shift best;
  for (int k = -(kScreenRows - 1); k < kScreenRows; ++k) {
    if (k == 0) continue;
    int y = 0;
    while (y < kScreenRows) {
      int from = y + k;
      int a = y, gain = 0;
      while (y < kScreenRows && from >= 0 && from < kScreenRows && st.row_known[from] &&
             rnd_SameRow(vm.cells[y], st.shown[from])) {
        if (!st.row_known[y] || !rnd_SameRow(vm.cells[y], st.shown[y])) ++gain;
        ++y;
        ++from;
      }
      if (gain > best.gain) {
        // The rows the scroll uncovers are lost: count those that were right.
        int lo = k > 0 ? y : a + k, hi = k > 0 ? y - 1 + k : a - 1;
        for (int r = lo; r <= hi; ++r)
          if (st.row_known[r] && rnd_SameRow(vm.cells[r], st.shown[r])) --gain;
        if (gain > best.gain) best = rnd_Shift{k, a, y - 1, gain};
      }
      if (y == a) ++y;
    }
  }
  return best;
}

void rnd_Scroll(RenderState& st, std::string& out, const rnd_Shift& s, const TermCaps& caps) {
  int k = s.k > 0 ? s.k : -s.k;
  int top = s.k > 0 ? s.a : s.a - k;
  int bottom = s.k > 0 ? s.b + k : s.b;
  out += caps.csr(top, bottom);
  if (s.k > 0) {
    out += caps.cup(bottom, 0);
    for (int i = 0; i < k; ++i) out += caps.ind;
    std::memmove(st.shown[top], st.shown[top + k], sizeof(Cell) * kScreenCols * (bottom - top + 1 - k));
    for (int y = s.a; y <= s.b; ++y) st.row_known[y] = true;
    for (int y = bottom - k + 1; y <= bottom; ++y) st.row_known[y] = false;
  } else {
    out += caps.cup(top, 0);
    for (int i = 0; i < k; ++i) out += caps.ri;
    std::memmove(st.shown[top + k], st.shown[top], sizeof(Cell) * kScreenCols * (bottom - top + 1 - k));
    for (int y = s.a; y <= s.b; ++y) st.row_known[y] = true;
    for (int y = top; y < top + k; ++y) st.row_known[y] = false;
  }
  out += caps.csr(0, st.term_rows - 1);
  // Setting the scroll region homes the cursor on most terminals.
  st.cur_x = st.cur_y = -1;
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
  st.skip_last_cell = false;
  st.scrolls = 0;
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
    st.need_clear = false;
  }
  st.scrolls = 0;
  if (caps.csr != nullptr && !caps.ind.empty() && !caps.ri.empty()) {
    // A scroll costs about three cursor moves; three rows it saves are worth it.
    for (int round = 0; round < 3; ++round) {
      rnd_Shift s = rnd_FindShift(st, vm);
      if (s.gain < 3) break;
      rnd_Scroll(st, out, s, caps);
      ++st.scrolls;
    }
  }
  for (int y = 0; y < kScreenRows; ++y) rnd_PaintRow(st, out, vm, y, caps);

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
  std::string lines[3] = {
      std::string(program) + " shows a screen of 80 × 25 characters:",
      "have " + std::to_string(cols) + " × " + std::to_string(rows) + ", need 80 × 25",
      "Please make the window larger.",
  };
  std::string out = caps.sgr0 + caps.civis + caps.clear;
  for (int i = 0; i < 3 && i < rows; ++i) {
    // Cut to the width, counting characters rather than bytes (× is two).
    std::string cut;
    int n = 0;
    for (char c : lines[i]) {
      bool lead = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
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
