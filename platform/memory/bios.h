// The few BIOS and DOS interrupt services the program asks about the machine,
// answered from g_machine (and, for the XMS driver, from platform/memory/xms.h).
#pragma once
#include <cstdint>

struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, es = 0;
};

// Multiplex interrupt 2Fh: 1600h and 4680h (Windows), 4300h and 4310h (XMS).
Regs CallMultiplex(Regs in);

// Keyboard service interrupt 16h; only function 12h (extended shift state)
// is asked: without an AT keyboard BIOS AX comes back unchanged.
Regs CallKeyboardService(Regs in);

// BIOS equipment word at 0040:0010.
uint16_t BiosEquipmentWord();

// DOS version, major and minor.
uint8_t DosMajorVersion();
uint8_t DosMinorVersion();
