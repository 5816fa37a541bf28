// Colours of wirlo's output as grep's: --color=auto|always|never, the
// colour of each part from GREP_COLORS as grep reads it (ms, mt, fn, ln,
// se, ne), grep's own colours by default.
#pragma once
#include <string>
#include <string_view>

struct CliRun;

struct GrepColours {
  bool on = false;
  std::string match = "01;31", label = "35", line_number = "32", separator = "36";
  bool erase_line = true;  // \33[K after each colour, as grep; "ne" leaves it out

  // text in that colour (as it is when the colours are off or the colour is empty).
  std::string Paint(const std::string& sgr, std::string_view text) const;
};

// The colours of the run: on with --color=always, or with auto when
// standard output is a terminal and NO_COLOR is not set; GREP_COLORS read
// when on. A value other than digits and semicolons is ignored, so that
// nothing from the environment but a colour reaches the terminal.
GrepColours GrepColoursFor(const CliRun& run);
// The same from a GREP_COLORS value.
void ReadGrepColours(std::string_view value, GrepColours* c);
