// A post's text made ready for showing, printing and export: its memo blocks
// copied to the work copy "INT.ZEK", broken into 80-column lines in the line
// file "ZEIG" (82 bytes a line with CR LF); both are temporary files
// (platform/files/temp_files.h). Owns g_text.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "issue/post_header.h"

constexpr uint32_t kLineRecordBytes = 82;
constexpr int kLineColumns = 80;
// The work copy is read in pieces of at most this many bytes.
constexpr uint32_t kMultiPieceBytes = 700;   // E-WIRLO
constexpr uint32_t kSinglePieceBytes = 600;  // EWIRLO

struct TextBuffer {
  PostHeader current_post_header;  // the post being shown, printed or exported
  uint16_t line_count;             // lines of the last BreakLines, at least 1
  // Index in the post table. Any value beyond the table names no post; the
  // post list stores the edition's no_post_prepared on entry.
  uint16_t prepared_post = 65535;
};

extern TextBuffer g_text;

// Leaves the post's lines in the line file and their number in
// g_text.line_count. E-WIRLO passes the post index and has its header in the
// current post header; EWIRLO passes the list's current post and reads
// memo_block and block_count from its post table entry. For the prepared
// post nothing is read or written. Every file error ends the program with
// the run-time error report.
void PrepareText(uint16_t post);

// Breaks the work copy into the line file and returns the line count; for
// the prepared post it keeps the line file and returns g_text.line_count.
// piece_bytes 0 reads the work copy in the edition's piece size; tests pass
// others.
uint16_t BreakLines(uint16_t post, uint32_t piece_bytes = 0);

// The two line rules as a stream. Bytes go in piece by piece; every finished
// line is appended to `out` as 80 characters and CR LF, for the caller to
// write away and clear whenever it likes. A line in progress, a word being
// placed and a skip after a cut all carry over from one piece to the next,
// so the lines do not depend on where the pieces end.
struct LineBreaker {
  bool fill_rule;          // true: E-WIRLO fills to column 80 and moves the last word;
                           // false: EWIRLO cuts after 78 characters
  uint8_t line[kLineColumns];
  int col;                 // E-WIRLO: next free column, 2 .. 81; EWIRLO: next column to fill
  int taken;               // bytes taken for the line in progress
  uint8_t last_taken;      // EWIRLO: the last byte taken
  enum Skip : uint8_t { kNoSkip, kSkipLow, kSkipBlanks } skip;  // EWIRLO, after a cut
  bool ended;              // the end-of-text byte was met
  uint32_t lines;          // finished lines so far
  std::string out;
};

void StartLines(LineBreaker* b, bool fill_rule);
// Returns false once the text has ended (the rest of the stream is ignored).
bool FeedLines(LineBreaker* b, const uint8_t* bytes, uint32_t n);
// At the end of the stream: a line that holds text is written, and an empty
// text gives one blank line.
void FinishLines(LineBreaker* b);

// A line as the viewer shows it: the line feed that a CR LF leaves in
// column 2 stands for a blank. The line file and the export keep the byte.
inline void BlankLineFeedColumn(std::string& line) {
  if (line.size() > 1 && line[1] == '\n') line[1] = ' ';
}

// The bytes of a post's text that E-WIRLO copies into the work copy: from
// block memo_block on, block_count blocks (no limit for 0), up to and
// including the block that holds the end-of-text byte, at most to the end
// of memo. The line rule stops at the end-of-text byte inside them.
std::span<const uint8_t> PostTextBytes(std::span<const uint8_t> memo, uint16_t memo_block, uint16_t block_count);

// E-WIRLO's lines of a post straight from its memo bytes in memory: what
// PrepareText leaves in the line file (80 characters and CR LF a line).
std::string PostLineBytes(std::span<const uint8_t> memo, uint16_t memo_block, uint16_t block_count);
