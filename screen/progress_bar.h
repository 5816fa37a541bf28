// A progress bar: a framed window with a track of ▓ that fills from the left,
// one character per step of so many items. The analysis of an issue shows
// one per 70 records; the word search of an all-categories search one per
// 70 posts.
//
//   ProgressBar bar = OpenProgressBar(x1, y1, x2, y2, {.x = 25, .len = 8, .per_step = 70, .shown = 1});
//   for (uint32_t i = 0; i < n; ++i) { AdvanceProgressBar(bar, i); ... }
//   CloseProgressBar(bar);
//
// InlineProgress gives the steps without a window, written wherever the
// cursor stands; kNoProgressBar shows nothing.
#pragma once
#include <cstdint>

struct ProgressBar {
  bool active = false;                 // steps are written
  bool framed = false;                 // a window was opened: CloseProgressBar restores it
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // the window
  uint32_t per_step = 0;               // items per step
  uint32_t shown = 0;                  // the last step shown so far
};

constexpr ProgressBar kNoProgressBar{};

// The track inside the window: its column on the window's second row, its
// length, the items per step and the step counted as shown already (so that
// the first steps fill nothing).
struct ProgressTrack {
  int x = 0, len = 0;
  uint32_t per_step = 0, shown = 0;
};

// Opens the window (x1, y1)-(x2, y2), framed with ┌ in attribute 1Eh, writes
// the track of ▓ in attribute 1Dh from (track.x, y1 + 1) and leaves the
// cursor at the track's start in attribute 1Ah, where the steps go.
ProgressBar OpenProgressBar(int x1, int y1, int x2, int y2, const ProgressTrack& track);

// Steps without a window, at the cursor in the current attribute.
ProgressBar InlineProgress(uint32_t per_step, uint32_t shown);

// After `done` items: once done / per_step is beyond the last step shown, one
// step is written at the cursor (▓, or a blank on a monochrome display, where
// the track's ▓ would look the same) and the screen is brought up to date.
void AdvanceProgressBar(ProgressBar& bar, uint32_t done);

// Restores what the window covered; nothing for a bar without one.
void CloseProgressBar(const ProgressBar& bar);
