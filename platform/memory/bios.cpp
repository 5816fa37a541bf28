// Answers the BIOS and multiplex services from g_machine; forwards the XMS
// functions of the multiplex interrupt to our driver.
#include "platform/memory/bios.h"

#include "platform/platform.h"
#include "platform/memory/xms.h"

Regs CallMultiplex(Regs r) {
  switch (r.ax) {
    case 0x1600:
      r.ax = static_cast<uint16_t>((r.ax & 0xFF00) | g_machine.windows_al_1600);
      return r;
    case 0x4680:
      r.ax = static_cast<uint16_t>((r.ax & 0xFF00) | g_machine.windows_al_4680);
      return r;
    default:
      if ((r.ax & 0xFF00) == 0x4300) XmsMultiplex(&r);
      return r;
  }
}

Regs CallKeyboardService(Regs r) {
  if ((r.ax >> 8) == 0x12 && g_machine.keyboard_extended_bios) {
    // Extended shift state: no shift key held, no toggle on.
    r.ax = 0x0000;
  }
  return r;
}

uint16_t BiosEquipmentWord() { return g_machine.equipment_word; }
uint8_t DosMajorVersion() { return g_machine.dos_major; }
uint8_t DosMinorVersion() { return g_machine.dos_minor; }
