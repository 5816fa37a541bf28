// The text viewer: one post's text on the whole screen, scrolled line by line.
#pragma once
#include <cstdint>

struct ViewerState {
  bool invert_flag;  // E-WIRLO: I toggles black on cyan; kept for the run
};

extern ViewerState g_viewer;

void ShowPostText(uint16_t post);  // EWIRLO passes the list's current post
