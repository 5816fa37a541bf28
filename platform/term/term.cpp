// Placeholder until the terminal back end lands.
#include "platform/term/term.h"

#include <cstdio>

int TermStart() {
  std::fputs("terminal back end not built yet\n", stderr);
  return 3;
}

void TermStop() {}
