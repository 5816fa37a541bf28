// Placeholder until text preparation lands.
#include "issue/prepare_text.h"

TextBuffer g_text{};

void PrepareText(uint16_t, bool) { g_text.line_count = 1; }
