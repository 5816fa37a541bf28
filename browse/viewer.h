// The text viewer: one post's text on the whole screen, scrolled line by line.
#pragma once
#include <cstdint>

struct ViewerState {
  bool invert_flag;  // E-WIRLO: I toggles black on cyan; kept for the run
  // The text being shown: indexes of its lines in rows 3 and 24 (the bottom
  // one is the last line drawn when the text is shorter than the window),
  // and the last line held in the line store.
  int top_line, bottom_line, last_line;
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
