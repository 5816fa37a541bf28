// The text viewer: one post's text on the whole screen, scrolled line by line.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/files/dosfile.h"

// A place of the line store: a length byte and 79 characters (columns 1 to
// 79 of a line; column 80 is never shown).
constexpr int kLinePlaceBytes = 80;
constexpr int kSingleLinePlaces = 251;  // EWIRLO

struct ViewerState {
  bool invert_flag;  // E-WIRLO: I toggles black on cyan; kept for the run
  // The text being shown: indexes of its lines in rows 3 and 24 (the bottom
  // one is the last line drawn when the text is shorter than the window),
  // and the last line held in the line store.
  int top_line, bottom_line, last_line;

  // The line store of the text being shown: E-WIRLO's working area, or
  // EWIRLO's 251 places in ordinary memory.
  uint8_t* line_store;
  uint8_t single_store[kSingleLinePlaces * kLinePlaceBytes];
  // E-WIRLO's line store where the working area was never taken.
  std::vector<uint8_t> spare_area;
  // The line file, open while a text is shown.
  DosFile line_file;
};

extern ViewerState g_viewer;

// E-WIRLO: post is an index in the current issue's post table, whose slot
// the caller has stored (the line store overwrites the working area).
// EWIRLO: the list's current post.
void ShowPostText(uint16_t post);

// One line further down or up: 21 text rows move in video memory and only
// the new row is drawn.
void ScrollTextDown();
void ScrollTextUp();
