// The extended memory driver. Until it is built, no driver is installed.
#include "platform/xms.h"

void XmsMultiplex(Regs*) {}
