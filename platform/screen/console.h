// The console primitives every screen writes with: a text window, a cursor
// relative to it, text in the current attribute, keys, tones and pauses.
// They work on g_vmem; the keyboard, clock and speaker go to g_platform.
#pragma once
#include <cstdint>
#include <string_view>

struct ConsoleState {
  uint8_t attr;            // the current attribute of every text write
  int win_x1, win_y1;      // current text window, screen coordinates, inclusive
  int win_x2, win_y2;
  uint8_t last_key_byte;   // the last byte ReadKeyCode returned
  uint32_t random_seed;    // of Random; Randomize seeds it from the clock
};

extern ConsoleState g_console;

// Full-screen window, attribute 07h, the random generator at its first seed.
void ResetConsole();

void MoveCursor(int x, int y);  // relative to the current text window
void SetWindow(int x1, int y1, int x2, int y2);
void ClearWindow();
void ClearToLineEnd();

// WriteText and WriteChar act on four bytes (7 bell, 8 back, 13 to the left
// edge, 10 down with scrolling); every other byte is shown as its glyph.
void WriteText(std::string_view s);
void WriteChar(uint8_t c);

// The same writes with every byte shown as its glyph, 7, 8, 10 and 13
// included. Text that comes from an issue file goes through these, so that a
// byte of the file never moves the cursor or scrolls the window.
void WriteGlyphs(std::string_view s);
void WriteGlyph(uint8_t c);

// Where the cursor is, relative to the current window (1-based).
int CursorX();
int CursorY();

// Keyboard. The screen is brought up to date before every wait.
uint8_t ReadKeyCode();
bool KeyWaiting();
void FlushKeyboard();

// Speaker and time.
void StartTone(unsigned hz);
void StopTone();
void Pause(unsigned ms);
uint32_t ClockHundredths();  // time of day in hundredths of a second

// Tells the terminal back end that long work is going on: it shows the
// screen as it is now, at a bounded rate.
void ShowProgress();

// Random numbers as the title screen draws them: Randomize seeds from the
// clock, Random(n) gives 0 .. n-1.
void Randomize();
unsigned Random(unsigned n);
