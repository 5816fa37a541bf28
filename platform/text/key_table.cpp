// The escape sequences of the extended keys, as the terminals we know send
// them, each row with the terminal it comes from. Rows from the running
// terminal's terminfo entry are tried before these (platform/term/input.cpp).
// Where two terminals agree on a sequence one row serves both.
#include "platform/text/keys.h"

namespace {

using namespace scan;

constexpr KeySequence kRows[] = {
    // Cursor keys. xterm, tmux, screen, rxvt and the Linux console send CSI in
    // normal cursor mode; the SS3 forms come in application mode (the terminfo
    // entries of xterm, tmux and screen name those).
    {"\x1b[A", kUp, "xterm, rxvt, tmux, screen, Linux console"},
    {"\x1b[B", kDown, "xterm, rxvt, tmux, screen, Linux console"},
    {"\x1b[C", kRight, "xterm, rxvt, tmux, screen, Linux console"},
    {"\x1b[D", kLeft, "xterm, rxvt, tmux, screen, Linux console"},
    {"\x1bOA", kUp, "xterm, tmux, screen (application mode)"},
    {"\x1bOB", kDown, "xterm, tmux, screen (application mode)"},
    {"\x1bOC", kRight, "xterm, tmux, screen (application mode)"},
    {"\x1bOD", kLeft, "xterm, tmux, screen (application mode)"},

    // Home and End: xterm sends CSI H / CSI F (SS3 in application mode); tmux,
    // screen, PuTTY and the Linux console send the vt220 forms 1~ and 4~;
    // rxvt sends 7~ and 8~.
    {"\x1b[H", kHome, "xterm"},
    {"\x1b[F", kEnd, "xterm"},
    {"\x1bOH", kHome, "xterm (application mode)"},
    {"\x1bOF", kEnd, "xterm (application mode)"},
    {"\x1b[1~", kHome, "tmux, screen, PuTTY, Linux console"},
    {"\x1b[4~", kEnd, "tmux, screen, PuTTY, Linux console"},
    {"\x1b[7~", kHome, "rxvt"},
    {"\x1b[8~", kEnd, "rxvt"},

    // The editing block: the same vt220 forms everywhere.
    {"\x1b[2~", kInsert, "xterm, rxvt, tmux, screen, Linux console"},
    {"\x1b[3~", kDelete, "xterm, rxvt, tmux, screen, Linux console"},
    {"\x1b[5~", kPgUp, "xterm, rxvt, tmux, screen, Linux console"},
    {"\x1b[6~", kPgDn, "xterm, rxvt, tmux, screen, Linux console"},

    // F1 to F4: SS3 P..S (xterm, tmux, screen), 11~..14~ (rxvt, PuTTY), and the
    // Linux console's own [[A..[[E for F1 to F5. F5 to F10 agree everywhere.
    {"\x1bOP", kF1 + 0, "xterm, tmux, screen"},
    {"\x1bOQ", kF1 + 1, "xterm, tmux, screen"},
    {"\x1bOR", kF1 + 2, "xterm, tmux, screen"},
    {"\x1bOS", kF1 + 3, "xterm, tmux, screen"},
    {"\x1b[11~", kF1 + 0, "rxvt, PuTTY"},
    {"\x1b[12~", kF1 + 1, "rxvt, PuTTY"},
    {"\x1b[13~", kF1 + 2, "rxvt, PuTTY"},
    {"\x1b[14~", kF1 + 3, "rxvt, PuTTY"},
    {"\x1b[[A", kF1 + 0, "Linux console"},
    {"\x1b[[B", kF1 + 1, "Linux console"},
    {"\x1b[[C", kF1 + 2, "Linux console"},
    {"\x1b[[D", kF1 + 3, "Linux console"},
    {"\x1b[[E", kF1 + 4, "Linux console"},
    {"\x1b[15~", kF1 + 4, "xterm, rxvt, tmux, screen"},
    {"\x1b[17~", kF1 + 5, "xterm, rxvt, tmux, screen, Linux console"},
    {"\x1b[18~", kF1 + 6, "xterm, rxvt, tmux, screen, Linux console"},
    {"\x1b[19~", kF1 + 7, "xterm, rxvt, tmux, screen, Linux console"},
    {"\x1b[20~", kF1 + 8, "xterm, rxvt, tmux, screen, Linux console"},
    {"\x1b[21~", kF1 + 9, "xterm, rxvt, tmux, screen, Linux console"},

    // Ctrl with a key: xterm (and tmux, which passes the xterm forms on) puts
    // the modifier 5 in the second parameter. rxvt marks Ctrl with lower-case
    // SS3 finals for the arrows and ^ for the editing keys. The Linux console
    // and screen send Ctrl+arrow as the plain arrow: there the two cannot be
    // told apart.
    {"\x1b[1;5A", kCtrlUp, "xterm, tmux"},
    {"\x1b[1;5B", kCtrlDown, "xterm, tmux"},
    {"\x1b[1;5C", kCtrlRight, "xterm, tmux"},
    {"\x1b[1;5D", kCtrlLeft, "xterm, tmux"},
    {"\x1b[1;5H", kCtrlHome, "xterm, tmux"},
    {"\x1b[1;5F", kCtrlEnd, "xterm, tmux"},
    {"\x1b[5;5~", kCtrlPgUp, "xterm, tmux"},
    {"\x1b[6;5~", kCtrlPgDn, "xterm, tmux"},
    {"\x1bOa", kCtrlUp, "rxvt"},
    {"\x1bOb", kCtrlDown, "rxvt"},
    {"\x1bOc", kCtrlRight, "rxvt"},
    {"\x1bOd", kCtrlLeft, "rxvt"},
    {"\x1b[7^", kCtrlHome, "rxvt"},
    {"\x1b[8^", kCtrlEnd, "rxvt"},
    {"\x1b[5^", kCtrlPgUp, "rxvt"},
    {"\x1b[6^", kCtrlPgDn, "rxvt"},

    // The marks around pasted text, once the program has asked for them
    // (bracketed paste: xterm, tmux, rxvt-unicode, VTE, kitty ...).
    {"\x1b[200~", kPasteBegin, "bracketed paste"},
    {"\x1b[201~", kPasteEnd, "bracketed paste"},
};

}  // namespace

std::span<const KeySequence> BuiltInKeySequences() { return kRows; }
