// The colours of grep's output and GREP_COLORS.
#include "cli/colour.h"

#include "cli/cli.h"
#include "platform/host_output.h"

// Builds the colour settings for one grep run and wraps pieces of its output in escape sequences.
// GrepColoursFor settles whether colours are on, then lets GREP_COLORS override the defaults;
// Paint returns text unchanged when they are off.
std::string GrepColours::Paint(const std::string& sgr, std::string_view text) const {
  if (!on || sgr.empty() || text.empty()) return std::string(text);
  const char* erase = erase_line ? "\33[K" : "";
  return "\33[" + sgr + "m" + erase + std::string(text) + "\33[m" + erase;
}

void ReadGrepColours(std::string_view value, GrepColours* c) {
  while (!value.empty()) {
    const std::size_t colon = value.find(':');
    const std::string_view item = value.substr(0, colon);
    // Without the npos case, npos + 1 would wrap to 0 and the last item would be read forever.
    value = colon == std::string_view::npos ? std::string_view() : value.substr(colon + 1);
    const std::size_t eq = item.find('=');
    const std::string_view name = item.substr(0, eq);
    if (eq == std::string_view::npos) {
      if (name == "ne") c->erase_line = false;
      continue;
    }
    const std::string_view sgr = item.substr(eq + 1);
    // An empty value passes: "fn=" clears label, so Paint leaves labels plain.
    if (sgr.find_first_not_of("0123456789;") != std::string_view::npos) continue;
    if (name == "ms" || name == "mt") c->match = sgr;
    else if (name == "fn") c->label = sgr;
    else if (name == "ln") c->line_number = sgr;
    else if (name == "se") c->separator = sgr;
  }
}

GrepColours GrepColoursFor(const CliRun& run) {
  GrepColours c;
  switch (run.o.colour) {
    case CliOptions::Colour::kAlways:
      c.on = true;
      break;
    case CliOptions::Colour::kNever:
      c.on = false;
      break;
    case CliOptions::Colour::kAuto: {
      const char* no_colour = HostSetting("NO_COLOR");
      // A NO_COLOR that is set but empty does not turn colours off.
      c.on = HostIsTerminal(run.out) && (no_colour == nullptr || *no_colour == 0);
      break;
    }
  }
  if (c.on && !run.o.form.json)
    if (const char* v = HostSetting("GREP_COLORS")) ReadGrepColours(v, &c);
  // Holds even for --color=always, since escape sequences would corrupt the JSON lines.
  if (run.o.form.json) c.on = false;
  return c;
}
