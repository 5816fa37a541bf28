// The screen toolkit: framed boxes written straight into video memory and
// taken away again, the error box, the sounds, key waits, row marks and the
// small text functions every screen uses. Text output itself goes through
// the console primitives (platform/screen/console.h).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen/console.h"

struct ToolkitState {
  uint8_t save_buffer[4002];  // the cells the last OpenFrame covered
  bool digits_only;           // input mode of EditLine
};

extern ToolkitState g_toolkit;

// Frames. frame_char U'╔'_cp, U'╓'_cp, U'╒'_cp, U'┌'_cp (C9h, D6h, D5h, DAh)
// choose the line set; any other character draws the whole border with
// itself (' ': a borderless box).
void OpenFrame(int x1, int y1, int x2, int y2, uint8_t frame_char, uint8_t frame_attr, uint8_t fill_attr);
void RestoreArea(int x1, int y1, int x2, int y2);
void DrawHorizontalRun(int x, int y, int n, uint8_t first, uint8_t middle, uint8_t last);
void DrawVerticalRun(int x, int y, int n, uint8_t first, uint8_t middle, uint8_t last);

// Messages and sounds.
void ShowError(std::string_view message);
void SirenSound();
void RefusalSound();
void ShowContinueMarker(int x, int y, uint8_t attr);

// Keys. A screen reads one key byte; 0 (and on most screens 224, E0h, the
// grey keys of an enhanced keyboard) means an extended key, whose scan code
// follows and is taken instead. Letters and scan codes thus share one code
// space (Up = 72 = H). The screens differ in the details, which KeyRule names.
struct KeyRule {
  bool upper_case = false;   // a plain a .. z becomes A .. Z; scan codes stay as they are
  bool flush_first = false;  // keys typed ahead are dropped before the read
  bool e0_extended = true;   // 224 leads a scan code as 0 does; false: 224 is a key byte (α)
};
uint8_t ReadKey(KeyRule rule = {});
void WaitKey();    // any key, an extended one whole
bool ReadYesNo();  // true = yes (J, Y, Enter), false = no (N, ESC)

// Rows, cursor and display kind. ClearWindow(attr) clears the text window
// in attr, which becomes the current attribute, as ClearRow does for a row
// and ClearRowFrom for the part of row y from column x on.
void ClearRow(int y, uint8_t attr);
void ClearRowFrom(int x, int y, uint8_t attr);
void ClearWindow(uint8_t attr);
// Writing with the attribute in the call. The forms with attr make it the
// current attribute, which stays so after them; the others write in the
// current one. At (x, y) moves the cursor there first, else the text goes
// on from where the cursor stands. WriteAt and WriteIn write as WriteText
// does; the Glyphs forms show every byte as its glyph (text of an issue
// file).
void WriteAt(int x, int y, uint8_t attr, std::string_view text);
void WriteAt(int x, int y, std::string_view text);
void WriteGlyphsAt(int x, int y, uint8_t attr, std::string_view text);
void WriteGlyphsAt(int x, int y, std::string_view text);
void WriteIn(uint8_t attr, std::string_view text);
void WriteGlyphsIn(uint8_t attr, std::string_view text);
// The list cursor marks ► ☼ ◄ in attribute 1Fh, or 3Fh while the search runs
// over all categories (the caller passes that flag).
void MarkRow(int y, bool all_categories);
void UnmarkRow(int y, bool all_categories);
void SetCursorVisible(bool on);
bool IsMonochrome();

// Input mode of the line editor.
void SetFreeTextInput();
void SetDigitsOnlyInput();

// Text functions on code page 437 strings.
std::string UpperCaseGerman(std::string_view s);
// The same for one byte.
uint8_t UpperCaseGermanByte(uint8_t c);
std::string ZeroPad(uint16_t value, int width);
std::string PadRight(std::string_view s, int width);
// Decimal text, right-aligned in width columns (wider numbers take more room),
// as Pascal's Write(n:width) writes it.
std::string RightAligned(long value, int width);
