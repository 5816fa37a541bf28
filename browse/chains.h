// The reference chain walks of E-WIRLO (< and > in the post list): from an
// answer back to the post it answers and on, and to every answer of a post
// in this and the following loaded issues, each post shown in the viewer.
#pragma once
#include <bitset>

#include "issue/issue_state.h"

struct ChainState {
  bool chain_mode;  // set while a chain walk shows posts in the viewer
  // The posts this walk has shown, and the one it started from, one bit per
  // post of each loaded issue: a walk ends at a post it has shown already,
  // so references that run in a circle cannot open the viewer for ever.
  std::bitset<kMaxLoadedIssues * kMaxPostsCap> shown;
};

extern ChainState g_chain;

// Both walk from the post list's current post (its header is the current
// post header) and end with the starting issue in use again and the list
// drawn with the starting post on its first row; a refusal before the walk
// begins leaves the list as it was.
void BackWalk();
void ForwardWalk();
