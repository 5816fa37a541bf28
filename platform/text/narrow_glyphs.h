// The screen on a terminal whose locale is not UTF-8: each code page 437
// byte as one byte the terminal can show. Frames and lines come from the
// terminal's line-drawing set (terminfo's acsc, switched on with smacs), the
// letters the charset has as its own bytes (umlauts and ß in ISO 8859-1 and
// -15), everything else as the nearest ASCII character; no byte 80h-9Fh ever
// goes out, as an 8-bit terminal takes those for C1 controls.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/text/host_charset.h"

struct NarrowGlyph {
  char byte;  // the byte to send: of the charset, or of the line-drawing set
  bool acs;   // in the line-drawing set (between smacs and rmacs)
};

// The nearest ASCII character of each byte's glyph (+ - | for the frames).
extern const char kCp437Ascii[256];

// The bytes for a charset named as nl_langinfo names it ("ISO-8859-1") of
// the kind given, and the terminal's acsc pairs (empty: no line-drawing set).
void BuildNarrowGlyphs(std::string_view codeset, CharsetKind kind, std::string_view acsc, NarrowGlyph out[256]);

// The way back for the keyboard: the code page 437 byte of each byte from
// A0h that such a terminal types (the letters it is sent), 0 for the others.
void NarrowKeyBytes(const NarrowGlyph glyphs[256], uint8_t keys[256]);
