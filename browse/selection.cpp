// Placeholder until the selection lands.
#include "browse/selection.h"

SelectionState g_selection{};

void SetAllMarks(uint8_t) {}
void BuildSelection() {}
