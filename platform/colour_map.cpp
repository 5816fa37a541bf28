// Attribute bytes to terminal styles, for the colour and the monochrome
// adapter. Reads and writes no program state.
#include "platform/colour_map.h"

uint8_t AnsiFromPcColour(uint8_t pc) {
  // Swap bits 0 (blue) and 2 (red); green and intensity stay. So PC 1 blue is
  // ANSI 4, PC 6 brown is ANSI 3 (yellow at normal intensity), PC 14 yellow 11.
  auto c = static_cast<uint8_t>(pc & 0x0F);
  return static_cast<uint8_t>((c & 0x0A) | ((c & 1) << 2) | ((c & 4) >> 2));
}

CellStyle ColourStyle(uint8_t attr, int terminal_colours) {
  CellStyle s{};
  uint8_t fg = AnsiFromPcColour(attr & 0x0F);
  if (terminal_colours < 16 && fg >= 8) {
    fg = static_cast<uint8_t>(fg - 8);
    s.bold = true;
  }
  s.fg = fg;
  s.bg = AnsiFromPcColour((attr >> 4) & 0x07);
  s.blink = (attr & 0x80) != 0;
  return s;
}

CellStyle MonochromeStyle(uint8_t attr) {
  CellStyle s{kDefaultColour, kDefaultColour, false, false, false, false, false};
  int fg = attr & 0x07;
  int bg = (attr >> 4) & 0x07;
  s.blink = (attr & 0x80) != 0;
  if (fg == 0 && bg == 0) {
    s.invisible = true;
    s.blink = false;
    return s;
  }
  s.bold = (attr & 0x08) != 0;
  if (fg == 0 && bg == 7) {
    s.reverse = true;
  } else if (fg == 1) {
    s.underline = true;
  }
  return s;
}
