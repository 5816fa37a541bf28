// Showing video memory on the terminal: at once before every key read and
// every wait on the printer, at a bounded rate during long work, so that a
// progress bar moves but drawing never costs more than the work; an update
// the rate skipped is made before the next file read, which may be slow. Reads g_vmem, writes g_term.render.
#include "platform/platform.h"
#include "platform/term/term_state.h"
#include "platform/screen/vmem.h"

namespace {
constexpr uint64_t kProgressIntervalMs = 30;
}  // namespace

void ScreenPresent(uint8_t why) {
  // Keys already typed ahead will change the screen again at once: draw it
  // when the program waits for a key that has not come yet. Holding ↓ over a
  // slow line then scrolls by several rows in one update.
  if (why == kPresentKeyWait && g_term.size_ok && !KeyBufferEmpty(g_term.keyboard) && !g_term.render.need_clear)
    return;
  if (why == kPresentBeforeRead && !g_term.present_skipped) return;
  uint64_t now = ClockNowMs();
  if (why == kPresentProgress && now - g_term.last_present_ms < kProgressIntervalMs) {
    g_term.present_skipped = true;
    return;
  }
  g_term.last_present_ms = now;
  g_term.present_skipped = false;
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
  LogLine("update%s: %zu bytes, %d scrolls", why == kPresentProgress ? " (progress)" : "", out.size(), g_term.render.scrolls);
}
