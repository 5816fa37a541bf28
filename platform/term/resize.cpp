// The terminal's size: asked at start and after every SIGWINCH. A terminal
// smaller than 80 x 25 gets the size screen instead of the program's until it
// is large enough; a larger one shows the screen at its top left. Writes
// g_term (size, render state, the restore sequence).
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/term/term_state.h"

void ResizeQuery() {
  struct winsize ws {};
  int cols = 0, rows = 0;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0) {
    cols = ws.ws_col;
    rows = ws.ws_row;
  }
  // Some terminals (a serial line) do not know their size: take terminfo's.
  if (cols <= 0 || rows <= 0) {
    cols = CapsNumber("cols");
    rows = CapsNumber("lines");
  }
  if (cols <= 0) cols = 80;
  if (rows <= 0) rows = 24;
  g_term.cols = cols;
  g_term.rows = rows;
  g_term.size_ok = cols >= kScreenCols && rows >= kScreenRows;
  g_term.size_screen_shown = false;
  // Writing the bottom-right cell scrolls a terminal that wraps at once,
  // unless the wrap can be switched off.
  g_term.render.wraps_at_once = CapsFlag("am") && !CapsFlag("xenl") && !g_term.use_rmam;
  RenderReset(g_term.render, cols, rows);
  LogLine("size: %d x %d", cols, rows);

  // The restore must reset the scroll region over the rows there are now;
  // no signal may see it half-built.
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  g_term.leave_seq = CapsLeaveSequence(rows);
  TtyPrepareEmergencyRestore();
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

bool ResizeCheck() {
  bool acted = false;
  if (g_term_resized) {
    g_term_resized = 0;
    ResizeQuery();
    acted = true;
  }
  if (g_term_repaint) {
    g_term_repaint = 0;
    RenderReset(g_term.render, g_term.cols, g_term.rows);
    g_term.size_screen_shown = false;
    acted = true;
  }
  return acted;
}
