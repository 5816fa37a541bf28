// Showing video memory on the terminal: at once before every key read, at a
// bounded rate during long work, so that a progress bar moves but drawing
// never costs more than the work. Reads g_vmem, writes g_term.render.
#include "platform/term/term_state.h"
#include "platform/vmem.h"

namespace {
constexpr uint64_t kProgressIntervalMs = 30;
}  // namespace

void ScreenPresent(bool urgent) {
  // Keys already typed ahead will change the screen again at once: draw it
  // when the program waits for a key that has not come yet. Holding ↓ over a
  // slow line then scrolls by several rows in one update.
  if (urgent && g_term.size_ok && !KeyBufferEmpty(g_term.keyboard) && !g_term.render.need_clear) return;
  uint64_t now = ClockNowMs();
  if (!urgent && now - g_term.last_present_ms < kProgressIntervalMs) return;
  g_term.last_present_ms = now;
  ResizeCheck();
  if (!g_term.size_ok) {
    if (!g_term.size_screen_shown) {
      TtyWrite(RenderSizeScreen(g_term.render, g_term.caps, g_term.program, g_term.cols, g_term.rows));
      LogLine("size screen: %d x %d", g_term.cols, g_term.rows);
      g_term.size_screen_shown = true;
    }
    return;
  }
  std::string out = RenderUpdate(g_term.render, g_vmem, g_term.caps);
  if (out.empty()) return;
  TtyWrite(out);
  LogLine("update%s: %zu bytes, %d scrolls", urgent ? "" : " (progress)", out.size(), g_term.render.scrolls);
}
