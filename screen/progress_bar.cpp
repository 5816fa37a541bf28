// The progress bar of the long runs: window, track and steps.
#include "screen/progress_bar.h"

#include <string>

#include "platform/console.h"
#include "screen/toolkit.h"

namespace {
// Draws a track and overwrites it step by step. The bar holds no track position, so between steps
// the caller must leave cursor and attribute alone.
constexpr uint8_t kBarChar = 178;  // ▓
}  // namespace

ProgressBar OpenProgressBar(int x1, int y1, int x2, int y2, int track_x, int track_len, uint32_t per_step,
                            uint32_t shown) {
  OpenFrame(x1, y1, x2, y2, 218, 30, 30);
  g_console.attr = 29;
  MoveCursor(track_x, y1 + 1);
  // A negative length cast to size_t would become huge.
  if (track_len > 0) WriteText(std::string(static_cast<std::size_t>(track_len), static_cast<char>(kBarChar)));
  g_console.attr = 26;
  MoveCursor(track_x, y1 + 1);
  return ProgressBar{true, true, x1, y1, x2, y2, per_step, shown};
}

ProgressBar InlineProgress(uint32_t per_step, uint32_t shown) {
  return ProgressBar{true, false, 0, 0, 0, 0, per_step, shown};
}

void AdvanceProgressBar(ProgressBar& bar, uint32_t done) {
  // With per_step 70 and shown 0, done 69 writes nothing and 70 one character; a jump to 210 also
  // writes just one.
  if (!bar.active || bar.per_step == 0 || done / bar.per_step <= bar.shown) return;
  bar.shown = done / bar.per_step;
  WriteChar(IsMonochrome() ? ' ' : kBarChar);
  ShowProgress();
}

void CloseProgressBar(const ProgressBar& bar) {
  if (bar.framed) RestoreArea(bar.x1, bar.y1, bar.x2, bar.y2);
}
