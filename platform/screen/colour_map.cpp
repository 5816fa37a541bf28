// Attribute bytes to terminal styles, for the colour and the monochrome
// adapter, and the choice of how colours reach the terminal. Reads and
// writes no program state.
#include "platform/screen/colour_map.h"

#include <array>
#include <cstring>
#include <initializer_list>

namespace {

// The six levels of each component in the 256-colour palette's cube.
constexpr uint8_t kCubeLevels[6] = {0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};

int cm_Component(uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

int cm_Distance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift : {16, 8, 0}) {
    int c = cm_Component(a, shift) - cm_Component(b, shift);
    d += c * c;
  }
  return d;
}

bool cm_Is(const char* v, const char* want) { return v != nullptr && std::strcmp(v, want) == 0; }
bool cm_Set(const char* v) { return v != nullptr && *v != '\0'; }

}  // namespace

uint8_t AnsiFromPcColour(uint8_t pc) {
  // Swap bits 0 (blue) and 2 (red); green and intensity stay. So PC 1 blue is
  // ANSI 4, PC 6 brown is ANSI 3 (yellow at normal intensity), PC 14 yellow 11.
  auto c = static_cast<uint8_t>(pc & 0x0F);
  return static_cast<uint8_t>((c & 0x0A) | ((c & 1) << 2) | ((c & 4) >> 2));
}

uint32_t VgaRgb(uint8_t pc) {
  // Each of red, green, blue is AA when its bit is set, and the intensity
  // bit adds 55 to all three; brown (6) has its green halved to 55.
  auto c = static_cast<uint8_t>(pc & 0x0F);
  uint32_t add = (c & 8) ? 0x55 : 0x00;
  uint32_t r = ((c & 4) ? 0xAAu : 0u) + add, g = ((c & 2) ? 0xAAu : 0u) + add, b = ((c & 1) ? 0xAAu : 0u) + add;
  if (c == 6) g = 0x55;
  return (r << 16) | (g << 8) | b;
}

uint32_t PaletteEntryRgb(uint8_t entry) {
  if (entry >= 232) {
    uint32_t v = 8u + 10u * (entry - 232u);
    return (v << 16) | (v << 8) | v;
  }
  if (entry < 16) return VgaRgb(entry);  // the themable part: only a guess
  int i = entry - 16;
  return (uint32_t{kCubeLevels[i / 36]} << 16) | (uint32_t{kCubeLevels[(i / 6) % 6]} << 8) | kCubeLevels[i % 6];
}

uint8_t NearestPaletteEntry(uint32_t rgb) {
  uint8_t best = 16;
  int best_d = cm_Distance(rgb, PaletteEntryRgb(best));
  for (int e = 17; e <= 255; ++e) {
    int d = cm_Distance(rgb, PaletteEntryRgb(static_cast<uint8_t>(e)));
    if (d < best_d) {
      best = static_cast<uint8_t>(e);
      best_d = d;
    }
  }
  return best;
}

TermColour TermColourOf(uint8_t pc, ColourModel model) {
  switch (model) {
    case ColourModel::kVga256: {
      // Every cell painted asks: the sixteen answers are found once.
      static const auto kNearest = [] {
        std::array<uint8_t, 16> t{};
        for (int c = 0; c < 16; ++c)
          t[static_cast<std::size_t>(c)] = NearestPaletteEntry(VgaRgb(static_cast<uint8_t>(c)));
        return t;
      }();
      return kNearest[pc & 0x0F];
    }
    case ColourModel::kVgaDirect:
      return kDirectColour | VgaRgb(pc);
    default:
      return AnsiFromPcColour(pc);
  }
}

CellStyle ColourStyle(uint8_t attr, ColourModel model) {
  CellStyle s{};
  auto fg = static_cast<uint8_t>(attr & 0x0F);
  if (model == ColourModel::kAnsi8 && fg >= 8) {
    fg = static_cast<uint8_t>(fg - 8);
    s.bold = true;
  }
  s.fg = TermColourOf(fg, model);
  s.bg = TermColourOf((attr >> 4) & 0x07, model);
  s.blink = (attr & 0x80) != 0;
  return s;
}

CellStyle MonochromeStyle(uint8_t attr) {
  CellStyle s{.fg = kDefaultColour, .bg = kDefaultColour};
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

ColourModel ChooseColourModel(const ColourFacts& f) {
  if (f.terminfo_colours < 8 || !f.can_set_colours || cm_Set(f.no_color)) return ColourModel::kMonochrome;
  ColourModel own = f.terminfo_colours >= 16 ? ColourModel::kAnsi16 : ColourModel::kAnsi8;
  if (cm_Is(f.wirlo_colours, "terminal")) return own;
  if (f.terminfo_direct || cm_Is(f.colorterm, "truecolor") || cm_Is(f.colorterm, "24bit"))
    return ColourModel::kVgaDirect;
  if (f.terminfo_colours >= 256) return ColourModel::kVga256;
  // Debian's xterm starts with TERM=xterm, an entry of 8 colours, and has 256.
  if (f.term != nullptr && std::strncmp(f.term, "xterm", 5) == 0 && cm_Set(f.xterm_version))
    return ColourModel::kVga256;
  return own;
}
