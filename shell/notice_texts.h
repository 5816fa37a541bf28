// The long German texts of the information screens, each line with its
// place and attribute.
#pragma once
#include <span>

#include "screen/placed_text.h"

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
