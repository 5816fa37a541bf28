// How a PC text attribute looks on a terminal: the colour adapter's colours on
// the ANSI colours, or the monochrome adapter's meanings on plain attributes.
// Pure functions; the terminal back end turns the result into escape codes.
#pragma once
#include <cstdint>

constexpr uint8_t kDefaultColour = 0xFF;  // leave the terminal's own colour

struct CellStyle {
  uint8_t fg;  // ANSI colour 0-15, or kDefaultColour
  uint8_t bg;  // ANSI colour 0-7, or kDefaultColour
  bool bold;
  bool blink;
  bool underline;
  bool reverse;
  bool invisible;  // the cell shows as a blank whatever its character
  bool operator==(const CellStyle&) const = default;
};

// The ANSI colour number of a PC colour number (0-15): the PC counts blue,
// green, red from bit 0; ANSI counts red, green, blue.
uint8_t AnsiFromPcColour(uint8_t pc);

// Colour adapter: foreground bits 0-3, background bits 4-6, blink bit 7. With
// 16 or more terminal colours the bright foregrounds are the bright ANSI
// colours; with 8 they are the base colour in bold.
CellStyle ColourStyle(uint8_t attr, int terminal_colours);

// Monochrome adapter: intensity is bold, foreground 1 underlined, black on
// light grey (70h) reverse, black on black (00h) invisible, blink bit 7.
CellStyle MonochromeStyle(uint8_t attr);
