// Placeholder until the text viewer lands.
#include "browse/viewer.h"

ViewerState g_viewer{};

void ShowPostText(uint16_t) {}
