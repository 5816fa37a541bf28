// WritePlacedTexts: a table of placed lines written through the console
// (current attribute, cursor).
#include "screen/placed_text.h"

#include "platform/screen/console.h"
#include "platform/text/cp437.h"
#include "screen/toolkit.h"

void WritePlacedTexts(std::span<const PlacedText> lines) {
  for (const PlacedText& t : lines) {
    if (t.attr != kKeepAttr) g_console.attr = t.attr;
    WriteAt(t.x, t.y, Cp437FromUtf8(t.text));
  }
}
