// The title screen: a random pattern of ─ and ┼ runs in changing colours on
// cyan, the title box and the menu box with their shadows. Reads g_edition;
// writes g_vmem through the console and the frames of the toolkit.
#include <cstdint>
#include <span>
#include <string>

#include "platform/screen/console.h"
#include "platform/text/cp437.h"
#include "screen/edition.h"
#include "screen/toolkit.h"
#include "shell/screens.h"

namespace {

// Two lines are kept scrambled so that they do not stand readable in the
// program file: each stored byte b is the character (b - 1) div 2. The
// encoder used 2c + 1 and 2c + 2 by turns; both decode alike.

// 34 characters
const uint8_t ts_line7[] = {
    0x51, 0x88, 0x53, 0x42, 0x63, 0x74, 0x73, 0x72, 0x41, 0x42, 0xB5, 0x8C,
    0x97, 0x5C, 0x99, 0xCC, 0xE7, 0xCC, 0xE5, 0xCE, 0xDF, 0xE6, 0xEB, 0xDC,
    0x41, 0x42, 0x8D, 0xE6, 0xCB, 0xCC, 0xEF, 0xC4, 0xE5, 0xCC,
};
// 60 characters
const uint8_t ts_line25_multi[] = {
    0x8D, 0xE6, 0xCB, 0xCC, 0xEF, 0xC4, 0xE5, 0xCC, 0x41, 0xCE, 0xEB, 0xCC,
    0xE5, 0x42, 0xC3, 0xDA, 0xD9, 0xCC, 0x41, 0xB6, 0x8B, 0x98, 0x5B, 0x9A,
    0xCB, 0xE8, 0xCB, 0xE6, 0x41, 0x42, 0x5B, 0x42, 0x41, 0xB0, 0xCB, 0xD4,
    0xE9, 0xCC, 0xE5, 0xD0, 0xC3, 0xC6, 0xCB, 0x42, 0xDD, 0xEC, 0xE5, 0x42,
    0xEB, 0xDE, 0xED, 0xCC, 0xE5, 0xC4, 0xCB, 0xDE, 0xC9, 0xCC, 0xE5, 0xEA,
};
// 57 characters
const uint8_t ts_line25_single[] = {
    0x8D, 0xE6, 0xCB, 0xCC, 0xEF, 0xC4, 0xE5, 0xCC, 0x41, 0xCE, 0xEB, 0xCC,
    0xE5, 0x42, 0xB5, 0x8C, 0x97, 0x5C, 0x99, 0xCC, 0xE7, 0xCC, 0xE5, 0x42,
    0x41, 0x5C, 0x41, 0x42, 0xAF, 0xCC, 0xD3, 0xEA, 0xCB, 0xE6, 0xCF, 0xC4,
    0xC5, 0xCC, 0x41, 0xDE, 0xEB, 0xE6, 0x41, 0xEC, 0xDD, 0xEE, 0xCB, 0xE6,
    0xC3, 0xCC, 0xDD, 0xCA, 0xCB, 0xE6, 0xE9, 0x42, 0x43,
};

std::string ts_Decode(std::span<const uint8_t> stored) {
  std::string s;
  for (uint8_t b : stored) s.push_back(static_cast<char>((b - 1) / 2));
  return s;
}

}  // namespace

// One run per row. A run that starts left of column 20 and would be shorter
// than 20 is made 40 longer, so the left part of the screen is never bare;
// no run reaches column 80. The colour changes every three characters and
// never to the one it had; the first characters of a row keep the colour
// the row before ended with.
void DrawLinePattern() {
  for (int y = 2; y <= 24; ++y) {
    unsigned a = Random(30) + 2;
    unsigned n = Random(80 - a) + 1;
    if (a < 20 && n < 20) n += 40;
    MoveCursor(static_cast<int>(a), y);
    unsigned j = 0;
    for (unsigned i = 0; i < n; ++i) {
      uint8_t c = Random(2) > 0 ? U'┼'_cp : U'─'_cp;
      if (j > 2) {
        uint8_t attr;
        do {
          attr = static_cast<uint8_t>(0x39 + Random(7));  // 39h .. 3Fh: on cyan
        } while (attr == g_console.attr);
        g_console.attr = attr;
        j = 0;
      }
      ++j;
      WriteChar(c);
    }
  }
}

void ShowTitleScreen() {
  const bool multi = g_edition->multi_issue;
  Randomize();
  SetWindow(1, 1, 80, 25);
  ClearWindow(0x3A);
  DrawLinePattern();

  OpenFrame(9, 4, 72, 8, ' ', 0x1E, 0x1E);
  OpenFrame(10, 4, 71, 8, U'┌'_cp, 0x1E, 0x1E);
  if (multi)
    WriteAt(26, 4, 0x1E, "  E - W I R L O    Vers: 2.0  ");
  else
    WriteAt(27, 4, 0x1E, "  E W I R L O    Vers: 2.7  ");
  if (multi) {
    WriteAt(19, 5, 0x7F, "  Ein Programm zum Lesen mehrerer Ausgaben  ");
    WriteAt(19, 6, 0x7F, "  des Disketten-ZEK in ≈einem≈ Arbeitsgang  "_cp);
  } else {
    WriteAt(19, 5, 0x7F, "  Ein Programm zum Lesen der WIRLO-Dateien  ");
    WriteAt(19, 6, 0x7F, "  <Jahr-Nr> .DBF und .DBT  ohne  WIRLO.EXE  ");
  }
  WriteAt(24, 7, 0x1F, ts_Decode(ts_line7));

  OpenFrame(27, 12, 54, 20, ' ', 0x7B, 0x7B);
  OpenFrame(28, 12, 53, 20, U'╔'_cp, 0x7B, 0x7B);

  // Shadows of both boxes, black blanks to the right and below.
  g_console.attr = 0x00;
  DrawVerticalRun(73, 5, 2, ' ', ' ', ' ');
  DrawVerticalRun(74, 5, 2, ' ', ' ', ' ');
  DrawHorizontalRun(11, 9, 62, ' ', ' ', ' ');
  DrawVerticalRun(55, 13, 6, ' ', ' ', ' ');
  DrawVerticalRun(56, 13, 6, ' ', ' ', ' ');
  DrawHorizontalRun(29, 21, 26, ' ', ' ', ' ');

  WriteAt(34, 14, 0x7F, "1    S T A R T");
  WriteAt(34, 16, 0x7F, "2    Anmerkung");
  WriteAt(34, 18, 0x7F, "9     E N D E");

  if (multi)
    WriteAt(11, 25, 0x1B, ts_Decode(ts_line25_multi));
  else
    WriteAt(12, 25, 0x1B, ts_Decode(ts_line25_single));
}
