#include "platform/screen/colour_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr TermColour D = kDefaultColour;
using M = ColourModel;

// Each PC colour on each kind of terminal, as foreground and (0-7) as
// background. PC: 0 black 1 blue 2 green 3 cyan 4 red 5 magenta 6 brown
// 7 light grey, 8-15 their bright forms. ANSI: 0 black 1 red 2 green
// 3 yellow 4 blue 5 magenta 6 cyan 7 white, 8-15 bright.
TEST(ColourMap, EveryPcColourOnEveryKindOfTerminal) {
  struct Case {
    uint8_t pc;
    uint8_t ansi16;
    uint8_t palette;  // nearest fixed entry of the 256-colour palette
    uint32_t vga;     // the VGA's own colour
  };
  const Case cases[] = {
      {0, 0, 16, 0x000000},    {1, 4, 19, 0x0000AA},    {2, 2, 34, 0x00AA00},    {3, 6, 37, 0x00AAAA},
      {4, 1, 124, 0xAA0000},   {5, 5, 127, 0xAA00AA},   {6, 3, 130, 0xAA5500},   {7, 7, 248, 0xAAAAAA},
      {8, 8, 240, 0x555555},   {9, 12, 63, 0x5555FF},   {10, 10, 83, 0x55FF55},  {11, 14, 87, 0x55FFFF},
      {12, 9, 203, 0xFF5555},  {13, 13, 207, 0xFF55FF}, {14, 11, 227, 0xFFFF55}, {15, 15, 231, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.pc));
    EXPECT_EQ(VgaRgb(c.pc), c.vga);
    EXPECT_EQ(AnsiFromPcColour(c.pc), c.ansi16);
    // Foreground on black, and blinking.
    const uint8_t bright = c.pc & 8;
    EXPECT_EQ(ColourStyle(c.pc, M::kAnsi8), (CellStyle{.fg = c.ansi16 & 7u, .bg = 0, .bold = bright != 0}));
    EXPECT_EQ(ColourStyle(c.pc, M::kAnsi16), (CellStyle{.fg = c.ansi16, .bg = 0}));
    EXPECT_EQ(ColourStyle(c.pc, M::kVga256), (CellStyle{.fg = c.palette, .bg = 16}));
    EXPECT_EQ(ColourStyle(c.pc | 0x80, M::kVgaDirect),
              (CellStyle{.fg = kDirectColour | c.vga, .bg = kDirectColour, .blink = true}));
    if (c.pc >= 8) continue;
    // Background under white; bits 4-6 only, bit 7 blinks.
    const auto attr = static_cast<uint8_t>(c.pc << 4 | 0x0F);
    EXPECT_EQ(ColourStyle(attr, M::kAnsi8), (CellStyle{.fg = 7, .bg = c.ansi16, .bold = true}));
    EXPECT_EQ(ColourStyle(attr, M::kAnsi16), (CellStyle{.fg = 15, .bg = c.ansi16}));
    EXPECT_EQ(ColourStyle(attr | 0x80, M::kVga256), (CellStyle{.fg = 231, .bg = c.palette, .blink = true}));
    EXPECT_EQ(ColourStyle(attr, M::kVgaDirect),
              (CellStyle{.fg = kDirectColour | 0xFFFFFF, .bg = kDirectColour | c.vga}));
  }
}

double Luminance(uint32_t rgb) {
  double l = 0;
  const double weight[3] = {0.2126, 0.7152, 0.0722};
  for (int i = 0; i < 3; ++i) {
    double v = ((rgb >> (16 - 8 * i)) & 0xFF) / 255.0;
    l += weight[i] * (v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
  }
  return l;
}

double Contrast(uint32_t a, uint32_t b) {
  double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The palette entries keep the VGA's contrasts: white on light grey (the
// cursor bars, 7Fh) is about 2.3 : 1, not the 1.3 : 1 of a theme's white on
// its light grey; and the entries are the cube's and the ramp's own colours.
TEST(ColourMap, PaletteEntriesKeepTheVgaContrast) {
  EXPECT_EQ(PaletteEntryRgb(231), 0xFFFFFFu);
  EXPECT_EQ(PaletteEntryRgb(130), 0xAF5F00u);
  EXPECT_EQ(PaletteEntryRgb(248), 0xA8A8A8u);
  EXPECT_EQ(PaletteEntryRgb(232), 0x080808u);
  const uint8_t pairs[][2] = {{15, 7}, {0, 7}, {1, 7}, {15, 1}, {14, 1}, {11, 3}, {15, 5}, {8, 0}};
  for (const auto& p : pairs) {
    double vga = Contrast(VgaRgb(p[0]), VgaRgb(p[1]));
    double shown = Contrast(PaletteEntryRgb(NearestPaletteEntry(VgaRgb(p[0]))),
                            PaletteEntryRgb(NearestPaletteEntry(VgaRgb(p[1]))));
    EXPECT_NEAR(shown / vga, 1.0, 0.1) << int(p[0]) << " on " << int(p[1]);
  }
  EXPECT_NEAR(Contrast(VgaRgb(15), VgaRgb(7)), 2.32, 0.02);
}

TEST(ColourMap, MonochromeMeanings) {
  struct Case {
    uint8_t attr;
    CellStyle want;
  };
  const Case cases[] = {
      {0x07, {.fg = D, .bg = D}},                                  // normal
      {0x0F, {.fg = D, .bg = D, .bold = true}},                    // bright
      {0x01, {.fg = D, .bg = D, .underline = true}},               // underline
      {0x09, {.fg = D, .bg = D, .bold = true, .underline = true}}, // bright underline
      {0x70, {.fg = D, .bg = D, .reverse = true}},                 // reverse
      {0xF0, {.fg = D, .bg = D, .blink = true, .reverse = true}},  // blinking reverse
      {0x00, {.fg = D, .bg = D, .invisible = true}},               // invisible
      {0x88, {.fg = D, .bg = D, .invisible = true}},               // invisible whatever the other bits
      {0x1F, {.fg = D, .bg = D, .bold = true}},                    // a colour attribute: bright text
      {0x87, {.fg = D, .bg = D, .blink = true}},                   // blinking
  };
  for (const Case& c : cases) EXPECT_EQ(MonochromeStyle(c.attr), c.want) << std::hex << int(c.attr);
}

TEST(ColourMap, ChoiceFromTheTerminalAndTheEnvironment) {
  struct Case {
    const char* what;
    ColourFacts facts;
    ColourModel want;
  };
  const Case cases[] = {
      {"xterm-256color", {256, true, false, "xterm-256color", nullptr, nullptr, nullptr, nullptr}, M::kVga256},
      {"asked for by name", {256, true, false, "tmux-256color", nullptr, nullptr, nullptr, "vga"}, M::kVga256},
      {"the terminal's own", {256, true, false, "tmux-256color", nullptr, nullptr, nullptr, "terminal"}, M::kAnsi16},
      {"COLORTERM=truecolor", {256, true, false, "xterm-256color", "truecolor", nullptr, nullptr, nullptr},
       M::kVgaDirect},
      {"COLORTERM=24bit on 8", {8, true, false, "xterm", "24bit", nullptr, nullptr, nullptr}, M::kVgaDirect},
      {"COLORTERM=yes", {8, true, false, "xterm", "yes", nullptr, nullptr, nullptr}, M::kAnsi8},
      {"terminfo RGB", {0x1000000, true, true, "xterm-direct", nullptr, nullptr, nullptr, nullptr}, M::kVgaDirect},
      {"direct, own asked for", {256, true, false, "xterm-256color", "truecolor", nullptr, nullptr, "terminal"},
       M::kAnsi16},
      {"Debian's xterm", {8, true, false, "xterm", nullptr, "XTerm(379)", nullptr, nullptr}, M::kVga256},
      {"its own there", {8, true, false, "xterm", nullptr, "XTerm(379)", nullptr, "terminal"}, M::kAnsi8},
      {"xterm without its version", {8, true, false, "xterm", nullptr, nullptr, nullptr, nullptr}, M::kAnsi8},
      {"empty version", {8, true, false, "xterm", nullptr, "", nullptr, nullptr}, M::kAnsi8},
      // Started in an xterm, its version inherited by screen or the console.
      {"screen in xterm", {8, true, false, "screen", nullptr, "XTerm(379)", nullptr, nullptr}, M::kAnsi8},
      {"linux", {8, true, false, "linux", nullptr, nullptr, nullptr, nullptr}, M::kAnsi8},
      {"16 colours", {16, true, false, "rxvt", nullptr, nullptr, nullptr, nullptr}, M::kAnsi16},
      {"NO_COLOR", {256, true, false, "xterm-256color", "truecolor", nullptr, "1", "vga"}, M::kMonochrome},
      {"NO_COLOR empty", {256, true, false, "xterm-256color", nullptr, nullptr, "", nullptr}, M::kVga256},
      {"vt100", {-1, false, false, "vt100", "truecolor", nullptr, nullptr, nullptr}, M::kMonochrome},
      {"colours, no setaf", {8, false, false, "odd", nullptr, nullptr, nullptr, nullptr}, M::kMonochrome},
      {"TERM unset", {8, true, false, nullptr, nullptr, "XTerm(379)", nullptr, nullptr}, M::kAnsi8},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseColourModel(c.facts), c.want) << c.what;
}

}  // namespace
