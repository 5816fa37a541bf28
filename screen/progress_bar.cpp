// The progress bar of the long runs: window, track and steps.
#include "screen/progress_bar.h"

#include <string>

#include "platform/screen/console.h"
#include "platform/text/cp437.h"
#include "screen/toolkit.h"

namespace {
// Shows the progress of a long run as steps written wherever the cursor stands, so nothing else
// may move the cursor or change the attribute between two steps. A framed bar relies on the
// toolkit's one save buffer: another OpenFrame before CloseProgressBar would make it restore the
// wrong cells.
constexpr uint8_t kBarChar = U'▓'_cp;
}  // namespace

ProgressBar OpenProgressBar(int x1, int y1, int x2, int y2, const ProgressTrack& track) {
  OpenFrame(x1, y1, x2, y2, U'┌'_cp, 0x1E, 0x1E);
  if (track.len > 0)
    WriteAt(track.x, y1 + 1, 0x1D, std::string(static_cast<std::size_t>(track.len), static_cast<char>(kBarChar)));
  // The steps go in the current attribute, from the track's start.
  g_console.attr = 0x1A;
  MoveCursor(track.x, y1 + 1);
  return ProgressBar{.active = true,
                     .framed = true,
                     .x1 = x1,
                     .y1 = y1,
                     .x2 = x2,
                     .y2 = y2,
                     .per_step = track.per_step,
                     .shown = track.shown};
}

ProgressBar InlineProgress(uint32_t per_step, uint32_t shown) {
  return ProgressBar{.active = true, .per_step = per_step, .shown = shown};
}

void AdvanceProgressBar(ProgressBar& bar, uint32_t done) {
  // The zero test must precede the division. With per_step 70 and shown 1, done = 139 writes
  // nothing and 140 writes a step; a jump to 350 still writes just one.
  if (!bar.active || bar.per_step == 0 || done / bar.per_step <= bar.shown) return;
  bar.shown = done / bar.per_step;
  WriteChar(IsMonochrome() ? ' ' : kBarChar);
  ShowProgress();
}

void CloseProgressBar(const ProgressBar& bar) {
  if (bar.framed) RestoreArea(bar.x1, bar.y1, bar.x2, bar.y2);
}
