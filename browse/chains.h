// The reference chain walks of E-WIRLO (< and > in the post list).
#pragma once

struct ChainState {
  bool chain_mode;  // set while a chain walk shows posts in the viewer
};

extern ChainState g_chain;
