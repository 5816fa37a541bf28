// The terminal's description: escape sequences and key sequences from the
// terminfo entry of TERM, through ncursesw's terminfo layer. ncurses neither
// draws nor reads keys here; the program does both itself. Every string that
// goes to the terminal has its padding marks ($<5>) turned into the pad
// characters the entry asks for at the line's speed, or dropped on a terminal
// with flow control, as tputs does. Writes g_term.caps.
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/text/host_charset.h"
#include "platform/text/narrow_glyphs.h"
#include "platform/screen/padding.h"
#include "platform/files/shown_name.h"
#include "platform/term/term_state.h"

// Last: term.h makes macros of every capability's long name (cursor_visible,
// lines ...), which must not reach our own headers.
#include <curses.h>
#include <term.h>

namespace {

PaddingRule cap_padding{true, 38400, 0, '\0', false};

const char* cap_Raw(const char* name) {
  char* s = tigetstr(name);
  // (char*)-1 is terminfo's answer for a name that is no string capability.
  return (s == nullptr || s == reinterpret_cast<char*>(-1)) ? nullptr : s;  // NOLINT(performance-no-int-to-ptr)
}

// The bytes of a capability string as they go to the terminal.
std::string cap_Padded(const char* s) { return ExpandPadding(s, cap_padding); }

int cap_Baud() {
  struct Speed {
    speed_t code;
    int baud;
  };
  static const Speed kSpeeds[] = {
      {B50, 50},     {B75, 75},       {B110, 110},     {B134, 134},     {B150, 150},       {B200, 200},
      {B300, 300},   {B600, 600},     {B1200, 1200},   {B1800, 1800},   {B2400, 2400},     {B4800, 4800},
      {B9600, 9600}, {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200}, {B230400, 230400}};
  struct termios t;
  if (tcgetattr(STDOUT_FILENO, &t) != 0) return 38400;
  speed_t code = cfgetospeed(&t);
  for (const Speed& s : kSpeeds)
    if (s.code == code) return s.baud;
  return code == B0 ? 0 : 38400;
}

void cap_LoadPadding() {
  const char* pad = cap_Raw("pad");
  int pb = tigetnum("pb");
  cap_padding = PaddingRule{tigetflag("xon") > 0, cap_Baud(), pb > 0 ? pb : 0,
                            pad != nullptr && *pad != '\0' ? *pad : '\0', tigetflag("npc") > 0};
}

std::string cap_Str(const char* name) {
  const char* s = cap_Raw(name);
  return s != nullptr ? cap_Padded(s) : std::string();
}

std::string cap_Param(const char* name, int a, int b = 0) {
  const char* s = cap_Raw(name);
  if (s == nullptr) return {};
  char* r = tiparm(s, a, b);
  return r != nullptr ? cap_Padded(r) : std::string();
}

std::string cap_Cup(int row, int col) { return cap_Param("cup", row, col); }
std::string cap_Csr(int top, int bottom) { return cap_Param("csr", top, bottom); }
std::string cap_Setaf(int c) { return cap_Param("setaf", c); }
std::string cap_Setab(int c) { return cap_Param("setab", c); }
std::string cap_Hpa(int col) { return cap_Param("hpa", col); }

}  // namespace

bool CapsLoad(std::string& why) {
  int err = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &err) != OK) {
    const char* t = std::getenv("TERM");
    why = (t == nullptr || *t == '\0') ? std::string("TERM is not set")
                                       : "unknown terminal type " + QuotedName(t) + " (no terminfo entry)";
    return false;
  }
  if (cap_Str("cup").empty()) {
    why = "the terminal cannot place the cursor (no cup in its terminfo entry)";
    return false;
  }
  cap_LoadPadding();
  TermCaps& c = g_term.caps;
  c.sgr0 = cap_Str("sgr0");
  c.bold = cap_Str("bold");
  c.blink = cap_Str("blink");
  c.underline = cap_Str("smul");
  c.reverse = cap_Str("rev");
  c.cnorm = cap_Str("cnorm");
  c.civis = cap_Str("civis");
  c.clear = cap_Str("clear");
  c.el = cap_Str("el");
  c.ind = cap_Str("ind");
  c.ri = cap_Str("ri");
  c.bce = tigetflag("bce") > 0;
  c.cup = cap_Cup;
  c.csr = cap_Str("csr").empty() ? nullptr : cap_Csr;
  c.setaf = cap_Setaf;
  c.setab = cap_Setab;
  c.cr = cap_Str("cr");
  c.cuu1 = cap_Str("cuu1");
  c.cub1 = cap_Str("cub1");
  c.hpa = cap_Str("hpa").empty() ? nullptr : cap_Hpa;
  if (c.ind.empty()) c.ind = "\n";
  if (c.clear.empty()) c.clear = cap_Cup(0, 0) + cap_Str("ed");

  ColourFacts facts{};
  facts.terminfo_colours = tigetnum("colors");
  facts.can_set_colours = !cap_Str("setaf").empty() && !cap_Str("setab").empty();
  // Direct colour is a flag (RGB, or tmux's Tc) or a number of bits (RGB).
  facts.terminfo_direct = tigetflag("RGB") > 0 || tigetflag("Tc") > 0 || tigetnum("RGB") > 0;
  facts.term = std::getenv("TERM");
  facts.colorterm = std::getenv("COLORTERM");
  facts.xterm_version = std::getenv("XTERM_VERSION");
  facts.no_color = std::getenv("NO_COLOR");
  facts.wirlo_colours = std::getenv("WIRLO_COLOURS");
  c.colours = ChooseColourModel(facts);

  c.ed = cap_Str("ed");
  // Outside a UTF-8 locale the terminal gets bytes of its charset and its
  // line-drawing set, where it has one with both switches (an xterm
  // started under LANG=C is in 8-bit mode: a UTF-8 glyph's bytes from 80h
  // would be C1 controls to it).
  c.utf8 = HostCharsetKind() == CharsetKind::kUtf8;
  std::string enacs;
  if (!c.utf8) {
    c.smacs = cap_Str("smacs");
    c.rmacs = cap_Str("rmacs");
    const bool acs = !c.smacs.empty() && !c.rmacs.empty();
    const char* acsc = acs ? cap_Raw("acsc") : nullptr;
    BuildNarrowGlyphs(HostCodeset(), HostCharsetKind(), acsc != nullptr ? acsc : "", c.narrow);
    if (acsc == nullptr) c.smacs.clear();
    enacs = cap_Str("enacs");
  }
  std::string rmam = cap_Str("rmam");
  g_term.use_rmam = !rmam.empty();
  // Bracketed paste where the entry names it: pasted text comes marked, so
  // that a pasted word is told from keys typed ahead and arrives whole.
  g_term.paste_on = cap_Str("BE");
  g_term.paste_off = cap_Str("BD");
  if (g_term.paste_off.empty()) g_term.paste_on.clear();
  g_term.enter_seq = cap_Str("smcup") + enacs + rmam + c.civis + c.sgr0 + c.clear + g_term.paste_on;
  return true;
}

int CapsNumber(const char* name) { return tigetnum(name); }
bool CapsFlag(const char* name) { return tigetflag(name) > 0; }

std::string CapsLeaveSequence(int rows) {
  const TermCaps& c = g_term.caps;
  std::string s = g_term.paste_off + c.rmacs + c.sgr0;
  if (c.csr != nullptr) s += cap_Csr(0, rows - 1);
  s += c.cnorm;
  if (g_term.use_rmam) s += cap_Str("smam");
  std::string rmcup = cap_Str("rmcup");
  // Without an alternate screen the program's last screen would stay under
  // the shell's prompt: clear it instead.
  s += rmcup.empty() ? c.clear : rmcup;
  return s;
}

void CapsKeyRows(std::vector<KeySequence>& rows) {
  struct Named {
    const char* cap;
    uint8_t scan;
  };
  static const Named kNames[] = {
      {"kcuu1", scan::kUp},       {"kcud1", scan::kDown},     {"kcub1", scan::kLeft},
      {"kcuf1", scan::kRight},    {"kpp", scan::kPgUp},       {"knp", scan::kPgDn},
      {"khome", scan::kHome},     {"kend", scan::kEnd},       {"kich1", scan::kInsert},
      {"kdch1", scan::kDelete},   {"kf1", scan::kF1 + 0},     {"kf2", scan::kF1 + 1},
      {"kf3", scan::kF1 + 2},     {"kf4", scan::kF1 + 3},     {"kf5", scan::kF1 + 4},
      {"kf6", scan::kF1 + 5},     {"kf7", scan::kF1 + 6},     {"kf8", scan::kF1 + 7},
      {"kf9", scan::kF1 + 8},     {"kf10", scan::kF1 + 9},    {"kUP5", scan::kCtrlUp},
      {"kDN5", scan::kCtrlDown},  {"kLFT5", scan::kCtrlLeft}, {"kRIT5", scan::kCtrlRight},
      {"kHOM5", scan::kCtrlHome}, {"kEND5", scan::kCtrlEnd},  {"kPRV5", scan::kCtrlPgUp},
      {"kNXT5", scan::kCtrlPgDn}, {"PS", scan::kPasteBegin},   {"PE", scan::kPasteEnd},
  };
  // The strings stay for the whole run; the rows point into them.
  static std::string storage[sizeof kNames / sizeof kNames[0]];
  rows.clear();
  for (size_t i = 0; i < sizeof kNames / sizeof kNames[0]; ++i) {
    const char* raw = cap_Raw(kNames[i].cap);
    storage[i] = raw != nullptr ? raw : "";
    // Only escape sequences: a single byte (kbs ^?) means the same as the
    // byte itself to the decoder.
    if (storage[i].size() < 2 || storage[i][0] != '\x1b') continue;
    rows.push_back(KeySequence{storage[i], kNames[i].scan, "terminfo"});
  }
}
