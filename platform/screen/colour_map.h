// How a PC text attribute looks on a terminal: the colour adapter's colours
// as the VGA showed them (256-colour palette or direct colour) or on the
// terminal's own ANSI colours, or the monochrome adapter's meanings on plain
// attributes. Pure functions; the terminal back end turns the result into
// escape codes.
#pragma once
#include <cstdint>

// A terminal colour: an entry of its palette (0-255), a direct colour
// (kDirectColour | 0xRRGGBB), or its own default colour.
using TermColour = uint32_t;
constexpr TermColour kDefaultColour = 0xFFFFFFFF;
constexpr TermColour kDirectColour = 0x1000000;

// How the PC's colours reach the terminal.
enum class ColourModel : uint8_t {
  kMonochrome,  // no colours: the monochrome adapter's meanings
  kAnsi8,       // the terminal's own 8 ANSI colours, bright foregrounds bold
  kAnsi16,      // the terminal's own 16 ANSI colours
  kVga256,      // the VGA's colours as the nearest fixed entries (16-255) of
                // the 256-colour palette, which themes leave alone
  kVgaDirect,   // the VGA's colours exactly, in direct colour
};

struct CellStyle {
  TermColour fg;
  TermColour bg;
  bool bold = false;
  bool blink = false;
  bool underline = false;
  bool reverse = false;
  bool invisible = false;  // the cell shows as a blank whatever its character
  bool operator==(const CellStyle&) const = default;
};

// The ANSI colour number of a PC colour number (0-15): the PC counts blue,
// green, red from bit 0; ANSI counts red, green, blue.
uint8_t AnsiFromPcColour(uint8_t pc);

// The VGA's colour of a PC colour number (0-15) as 0xRRGGBB: the levels
// 00, 55, AA, FF, and brown's green at 55 rather than AA.
uint32_t VgaRgb(uint8_t pc);

// The entry of the fixed part of the 256-colour palette (the 6 x 6 x 6 cube
// from 16, the grey ramp from 232) nearest to a colour 0xRRGGBB, and the
// colour of an entry.
uint8_t NearestPaletteEntry(uint32_t rgb);
uint32_t PaletteEntryRgb(uint8_t entry);

// A PC colour number (0-15) on the terminal, for a model with colours.
TermColour TermColourOf(uint8_t pc, ColourModel model);

// Colour adapter: foreground bits 0-3, background bits 4-6, blink bit 7.
// With 8 ANSI colours the bright foregrounds are the base colour in bold.
CellStyle ColourStyle(uint8_t attr, ColourModel model);

// Monochrome adapter: intensity is bold, foreground 1 underlined, black on
// light grey (70h) reverse, black on black (00h) invisible, blink bit 7.
CellStyle MonochromeStyle(uint8_t attr);

// What decides the model: the terminfo entry and the environment.
struct ColourFacts {
  int terminfo_colours;    // its colors, -1 when it lacks them
  bool can_set_colours;    // it has setaf and setab
  bool terminfo_direct;    // its RGB or Tc flag
  const char* term;        // TERM, COLORTERM, XTERM_VERSION, NO_COLOR and
  const char* colorterm;   // WIRLO_COLOURS as the environment has them,
  const char* xterm_version;  // null when unset
  const char* no_color;
  const char* wirlo_colours;  // vga (or unset), or terminal
};

// The VGA's colours where the terminal can show them (direct colour, 256
// colours, or an xterm that says so in XTERM_VERSION although its TERM
// promises 8), unless WIRLO_COLOURS=terminal asks for the terminal's own;
// else its own 8 or 16; none without setaf/setab or with NO_COLOR.
ColourModel ChooseColourModel(const ColourFacts& f);
