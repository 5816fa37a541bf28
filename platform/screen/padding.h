// The padding marks of terminfo strings: "$<5>" asks for 5 ms of pause after
// a sequence (a real VT100 at 9600 baud needs it after a clear or a cursor
// move). A terminal with flow control (xon) needs none unless the mark is
// mandatory ("$<5/>"); the others get pad characters for the time at the
// line's speed, as tputs sends them. Pure.
#pragma once
#include <string>
#include <string_view>

struct PaddingRule {
  bool xon;          // the terminal holds the line itself (XON/XOFF)
  int baud;          // the line's speed in bits per second
  int padding_baud;  // pb: no padding below this speed; 0 when the entry lacks it
  char pad_char;     // pad, else NUL
  bool no_pad_char;  // npc: the terminal has no pad character; no padding then
};

// The string as it goes to the terminal: padding marks replaced by the pad
// characters they need (often none). A "$<" that is not a padding mark
// stays as it is.
std::string ExpandPadding(std::string_view cap, const PaddingRule& rule);
