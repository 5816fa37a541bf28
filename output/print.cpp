// Printing: not built yet; D does nothing until it is.
#include "output/print.h"

void StartPrintout(uint16_t, bool, uint8_t) {}
