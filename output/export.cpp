// Export: not built yet; E does nothing until it is.
#include "output/export.h"

void ExportPost(uint16_t) {}
