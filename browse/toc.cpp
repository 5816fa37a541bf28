// Placeholder until the table of contents lands.
#include "browse/toc.h"

TocState g_toc{};

void TableOfContents() { g_toc.menu_key = 9; }
void SwitchIssue(int) {}
void ResetRememberedPosition() { g_toc.remembered = RememberedPosition{}; }
