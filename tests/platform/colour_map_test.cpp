#include "platform/colour_map.h"

#include <gtest/gtest.h>

namespace {

constexpr uint8_t D = kDefaultColour;

TEST(ColourMap, PcColoursOnAnsiColours) {
  // PC: 0 black 1 blue 2 green 3 cyan 4 red 5 magenta 6 brown 7 light grey,
  // 8-15 their bright forms. ANSI: 0 black 1 red 2 green 3 yellow 4 blue
  // 5 magenta 6 cyan 7 white, 8-15 bright.
  const uint8_t ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (uint8_t pc = 0; pc < 16; ++pc) EXPECT_EQ(AnsiFromPcColour(pc), ansi[pc]) << int(pc);
}

TEST(ColourMap, ColourAttributes) {
  struct Case {
    uint8_t attr;
    int colours;
    CellStyle want;
  };
  const Case cases[] = {
      {0x1F, 256, {15, 4, false, false, false, false, false}},  // white on blue
      {0x1E, 16, {11, 4, false, false, false, false, false}},   // yellow on blue
      {0x3A, 256, {10, 6, false, false, false, false, false}},  // light green on cyan
      {0x06, 256, {3, 0, false, false, false, false, false}},   // brown: yellow at normal intensity
      {0x70, 256, {0, 7, false, false, false, false, false}},   // black on light grey
      {0x08, 256, {8, 0, false, false, false, false, false}},   // dark grey: bright black
      {0x9F, 256, {15, 4, false, true, false, false, false}},   // blinking white on blue
      {0xBB, 256, {14, 6, false, true, false, false, false}},   // blinking light cyan on cyan
      {0x1F, 8, {7, 4, true, false, false, false, false}},      // 8 colours: bright is bold
      {0x5E, 8, {3, 5, true, false, false, false, false}},      // yellow on magenta
      {0x07, 8, {7, 0, false, false, false, false, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(ColourStyle(c.attr, c.colours), c.want) << std::hex << int(c.attr);
}

TEST(ColourMap, MonochromeMeanings) {
  struct Case {
    uint8_t attr;
    CellStyle want;
  };
  // The flags are bold, blink, underline, reverse and invisible, in that order. Invisible drops
  // bold and blink even where 88h sets both bits, and a background other than 7, as in 1Fh, does
  // not reverse.
  const Case cases[] = {
      {0x07, {D, D, false, false, false, false, false}},  // normal
      {0x0F, {D, D, true, false, false, false, false}},   // bright
      {0x01, {D, D, false, false, true, false, false}},   // underline
      {0x09, {D, D, true, false, true, false, false}},    // bright underline
      {0x70, {D, D, false, false, false, true, false}},   // reverse
      {0xF0, {D, D, false, true, false, true, false}},    // blinking reverse
      {0x00, {D, D, false, false, false, false, true}},   // invisible
      {0x88, {D, D, false, false, false, false, true}},   // invisible whatever the other bits
      {0x1F, {D, D, true, false, false, false, false}},   // a colour attribute: bright text
      {0x87, {D, D, false, true, false, false, false}},   // blinking
  };
  for (const Case& c : cases) EXPECT_EQ(MonochromeStyle(c.attr), c.want) << std::hex << int(c.attr);
}

}  // namespace
