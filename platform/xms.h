// Our extended memory driver, found through the multiplex interrupt.
#pragma once
#include "platform/bios.h"

// Handles AX = 4300h (installation check) and 4310h (entry point).
void XmsMultiplex(Regs* r);
