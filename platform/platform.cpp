// Owns g_platform (the installed hooks) and g_machine (the machine's answers).
#include "platform/platform.h"

#include "platform/headless.h"

PlatformHooks g_platform = HeadlessHooks();
MachineAnswers g_machine = DefaultMachineAnswers();

MachineAnswers DefaultMachineAnswers() {
  MachineAnswers m{};
  m.equipment_word = 0x0026;  // colour 80 x 25, math coprocessor bit clear
  m.windows_al_1600 = 0x00;
  m.windows_al_4680 = 0x80;
  m.keyboard_extended_bios = true;
  m.dos_major = 6;
  m.dos_minor = 22;
  return m;
}
