// The screens around the real work: the title screen with its menu, the
// note screen behind menu item 2, and the notices shown once at start-up.
// None of them keeps state.
#pragma once

// Title screen with its random line pattern, the title and the menu box.
void ShowTitleScreen();
// Its pattern alone, rows 2 to 24 from the random generator as seeded, in the
// current attribute and onwards.
void DrawLinePattern();
// "Anmerkung" (menu item 2): a window over the title screen, taken away again.
void ShowProgramNote();

// E-WIRLO: the Windows notice, shown only while Windows runs. Returns when the
// user starts the program, ends it (exit code 0) on the way back to Windows.
bool IsWindowsRunning();
void WindowsNotice();
// E-WIRLO: on a machine without an AT keyboard BIOS, tells the user to take
// EWIRLO instead and ends through the exit path; returns at once otherwise.
void XtNotice();

void ShowVersionNotes();  // E-WIRLO, every start
void ShowStartNotes();    // EWIRLO, every start, two pages
