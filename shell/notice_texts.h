// The long German texts of the information screens, each line with its
// place and attribute, and the procedure that writes such a table.
#pragma once
#include <cstdint>
#include <span>

struct PlacedText {
  int x, y;          // screen column and row of the first character
  uint8_t attr;      // attribute of the whole line
  const char* text;  // UTF-8; written as its code page 437 bytes
};

// Writes every line at its place in its attribute; the current attribute is
// left at the last line's.
void WritePlacedTexts(std::span<const PlacedText> lines);

extern const std::span<const PlacedText> kProgramNoteMulti;
extern const std::span<const PlacedText> kProgramNoteSingle;
// Rows 18 and 19 of both note screens: the footer hint and the pause sign.
extern const std::span<const PlacedText> kProgramNoteFooter;

extern const std::span<const PlacedText> kWindowsExplanation;
extern const std::span<const PlacedText> kWindowsSystemStart;
extern const std::span<const PlacedText> kWindowsProgramStart;

extern const std::span<const PlacedText> kXtNotice;  // in the current attribute
extern const std::span<const PlacedText> kVersionNotes;
extern const std::span<const PlacedText> kStartNotesPage1;
extern const std::span<const PlacedText> kStartNotesPage2;

// The current attribute at the time of writing, for texts written over
// whatever the screen shows.
constexpr uint8_t kKeepAttr = 0;
