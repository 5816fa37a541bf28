// Bringing a terminal up to date with the video memory: only the cells that
// differ from what was sent last are sent again, and rows that moved as a
// block are scrolled on the terminal instead of being repainted. Pure: the
// escape sequences come in a TermCaps record (from terminfo in the program,
// written out by hand in tests) and the output is returned as bytes.
#pragma once
#include <cstdint>
#include <string>

#include "platform/screen/colour_map.h"
#include "platform/text/narrow_glyphs.h"
#include "platform/screen/vmem.h"

struct TermCaps {
  std::string sgr0, bold, blink, underline, reverse;
  std::string cnorm, civis, clear, el;
  std::string ind, ri;  // scroll the scroll region up / down by one row
  bool bce;             // erasing fills with the current background colour
  ColourModel colours;  // how the PC's colours reach the terminal
  // Parameterised sequences, rows and columns 0-based. csr may be null when
  // the terminal has no scroll region; then rows are repainted.
  std::string (*cup)(int row, int col);
  std::string (*csr)(int top, int bottom);
  std::string (*setaf)(int colour);
  std::string (*setab)(int colour);
  // Short cursor moves, empty or null where the terminal lacks them: carriage
  // return, one row up (it may scroll at the top of the scroll region), one
  // column left, and to a column of the same row.
  std::string cr, cuu1, cub1;
  std::string (*hpa)(int col);
  // A terminal in UTF-8 gets each cell as its glyph; any other gets the
  // byte of narrow[] (platform/text/narrow_glyphs.h), those of the line-drawing
  // set between smacs and rmacs.
  bool utf8 = true;
  NarrowGlyph narrow[256];
  std::string smacs, rmacs;
  std::string ed;  // erase to the end of the screen, for the border of a larger one
};

struct RenderState {
  Cell shown[kScreenRows][kScreenCols];  // what the terminal shows, where row_known
  bool row_known[kScreenRows];
  bool need_clear;  // the terminal holds something else: clear, then paint all
  int term_cols, term_rows;
  // The terminal's cursor, 0-based; -1 when not known; cur_x is term_cols
  // when the cursor waits at the end of row cur_y after its last cell.
  int cur_x, cur_y;
  CellStyle sgr;     // the terminal's current style, when sgr_known
  bool sgr_known;
  int cursor_on;  // -1 not known, 0 hidden, 1 shown
  // The terminal's scroll region, kept while scrolls with the same region
  // follow each other; -1 when not known.
  int region_top, region_bottom;
  // Rows a scroll has just uncovered: not known cell by cell, but blank in
  // this style (the terminal's own colours, or the current ones with bce).
  bool row_blank[kScreenRows];
  CellStyle blank_style[kScreenRows];
  bool skip_last_cell;  // writing the bottom-right cell would scroll the terminal
  // Writing a row's last cell moves the cursor on at once (auto margins
  // without the deferred wrap): in a kept scroll region that would scroll.
  bool wraps_at_once;
  int scrolls;  // scrolls the last update made (for the log)
  int acs_on;   // the line-drawing set: -1 not known, 0 off, 1 on
  // A terminal larger than 80 x 25 shows black around the screen, as a
  // PC monitor's border: the rows whose part right of column 80 needs it.
  bool border_due[kScreenRows];
  bool below_due;  // the rows below row 25
};

// Forgets what the terminal shows; the next update clears it and paints all.
void RenderReset(RenderState& st, int term_cols, int term_rows);

// The bytes that make the terminal show vm (cells, cursor). Updates st.
std::string RenderUpdate(RenderState& st, const VideoMemory& vm, const TermCaps& caps);

// The screen shown while the terminal is smaller than 80 x 25: what it has
// and what the program needs. Leaves st reset, so the next update repaints.
std::string RenderSizeScreen(RenderState& st, const TermCaps& caps, const char* program, int cols, int rows);
