// Text preparation: a post's memo blocks copied into the work copy, the work
// copy broken into 80-column lines in the line file.
// Owns g_text; reads g_issue (issue name, post table, EWIRLO's open memo
// file) and g_edition (which line rule).
#include "issue/prepare_text.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "issue/dbf.h"
#include "issue/issue_state.h"
#include "platform/files/dosfile.h"
#include "platform/program_end.h"
#include "platform/files/temp_files.h"
#include "screen/edition.h"
#include "screen/toolkit.h"

TextBuffer g_text{};

namespace {

// Files are written in pieces of about this size, so that a long text costs
// a few dozen writes, not one per line or block.
constexpr std::size_t kWriteChunk = 32 * 1024;

// A line of the E-WIRLO rule is full once its 79th character is in column 80.
constexpr int kFillLastColumn = 80;
// Below this column a break is not looked for: the word is cut instead.
constexpr int kFillLowestBreak = 40;
// EWIRLO cuts after this many bytes taken.
constexpr int kCutBytes = 78;

void pt_NewLine(LineBreaker* b) {
  std::memset(b->line, ' ', sizeof b->line);
  b->col = 2;
  b->taken = 0;
}

void pt_Emit(LineBreaker* b) {
  b->out.append(reinterpret_cast<const char*>(b->line), sizeof b->line);
  b->out += "\r\n";
  ++b->lines;
  pt_NewLine(b);
}

// E-WIRLO: every byte but 13 and 26 is placed, control bytes included (the
// line feed of a CR LF therefore stands in column 2 of the next line).
void pt_Place(LineBreaker* b, uint8_t x) {
  b->line[b->col - 1] = x;
  ++b->col;
  ++b->taken;
}

void pt_FillByte(LineBreaker* b, uint8_t x) {
  if (x == kEndOfText) {
    pt_Emit(b);
    b->ended = true;
    return;
  }
  if (x == 13) {
    pt_Emit(b);
    return;
  }
  pt_Place(b, x);
  if (b->col <= kFillLastColumn) return;
  // Full. A blank or control byte in column 80 ends the line as it is.
  if (b->line[kFillLastColumn - 1] < 33) {
    pt_Emit(b);
    return;
  }
  // Otherwise the last word moves on when the byte before it (a blank or
  // any byte below 33; 128 and up count as letters) lies beyond column 40.
  // Column 1 is always blank, so k ends at 1 at the latest.
  int k = kFillLastColumn - 1;
  while (b->line[k - 1] >= 33) --k;
  if (k <= kFillLowestBreak) {
    pt_Emit(b);  // no break near enough: the word is cut after column 80
    return;
  }
  uint8_t carry[kLineColumns];
  const int n = kFillLastColumn - k;  // at most 39, so placing it again cannot fill the line
  std::memcpy(carry, b->line + k, static_cast<std::size_t>(n));
  std::memset(b->line + k, ' ', static_cast<std::size_t>(n));
  pt_Emit(b);
  for (int i = 0; i < n; ++i) pt_Place(b, carry[i]);
}

// EWIRLO: up to 78 bytes a line, up to and including a 13 or 26; bytes 0 to
// 13 are taken but not shown.
void pt_CutByte(LineBreaker* b, uint8_t x) {
  // What a cut leaves to skip. The end-of-text byte is never skipped.
  if (b->skip == LineBreaker::kSkipBlanks) {
    if (x == ' ') return;
    b->skip = LineBreaker::kSkipLow;
  }
  if (b->skip == LineBreaker::kSkipLow) {
    b->skip = LineBreaker::kNoSkip;
    if (x < 33 && x != kEndOfText) return;
  }
  ++b->taken;
  b->last_taken = x;
  if (x == kEndOfText) {
    pt_Emit(b);
    b->ended = true;
    return;
  }
  if (x > 13) b->line[b->col++ - 1] = x;
  if (x == 13) {
    pt_Emit(b);
    return;
  }
  if (b->taken == kCutBytes) {
    const uint8_t last = b->last_taken;
    pt_Emit(b);
    if (last > 32)
      b->skip = LineBreaker::kSkipLow;  // a blank or line end right at the cut
    else if (last == ' ')
      b->skip = LineBreaker::kSkipBlanks;
  }
}

uint16_t pt_Saturated(uint32_t n) { return static_cast<uint16_t>(std::min<uint32_t>(n, 65535)); }

void pt_Flush(DosFile& f, std::string* buf) {
  if (buf->empty()) return;
  DosCheck(DosWrite(f, buf->data(), static_cast<uint32_t>(buf->size())));
  buf->clear();
}

// Copies the post's memo blocks, unchanged and whole, into the work copy.
void pt_CopyBlocks(uint16_t memo_block, uint16_t block_count) {
  const bool multi = g_edition->multi_issue;
  // EWIRLO keeps the issue's memo file open while the issue is in use and
  // reads it from there; without it (and always in E-WIRLO) the memo file
  // is opened by name.
  DosFile own;
  DosFile* memo = &g_issue.memo_file;
  const bool opened = multi || g_issue.memo_file.fd < 0;
  if (opened) {
    DosCheck(DosOpenRead(g_issue.current_issue_name + ".DBT", &own));
    memo = &own;
  }
  DosFile work;
  DosCheck(DosCreateNew(TempFilePath(TempFile::kWorkCopy), &work));
  uint32_t size = 0;
  DosCheck(DosFileSize(*memo, &size));
  uint32_t pos = kMemoBlockSize * memo_block;
  DosCheck(DosSeek(*memo, pos));
  std::string buf;
  buf.reserve(kWriteChunk + kMemoBlockSize);
  uint32_t copied = 0;
  // A post whose first block lies beyond the memo file copies nothing: its
  // text is empty.
  while (pos < size) {
    uint8_t block[kMemoBlockSize];
    uint32_t got = 0;
    DosCheck(DosRead(*memo, block, kMemoBlockSize, &got));
    if (got == 0) break;
    // A short last block is copied as far as it goes.
    buf.append(reinterpret_cast<const char*>(block), got);
    pos += got;
    ++copied;
    if (buf.size() >= kWriteChunk) pt_Flush(work, &buf);
    if (block_count != 0 && copied == block_count) break;
    // E-WIRLO stops behind the block that holds the end of the text; EWIRLO
    // trusts the block count and lets the line rule find the end.
    if (multi && std::memchr(block, kEndOfText, got) != nullptr) break;
  }
  pt_Flush(work, &buf);
  DosCheck(DosClose(work));
  if (opened) DosCheck(DosClose(own));
}

}  // namespace

void StartLines(LineBreaker* b, bool fill_rule) {
  b->fill_rule = fill_rule;
  b->last_taken = 0;
  b->skip = LineBreaker::kNoSkip;
  b->ended = false;
  b->lines = 0;
  b->out.clear();
  pt_NewLine(b);
}

bool FeedLines(LineBreaker* b, const uint8_t* bytes, uint32_t n) {
  for (uint32_t i = 0; i < n && !b->ended; ++i) {
    if (b->fill_rule)
      pt_FillByte(b, bytes[i]);
    else
      pt_CutByte(b, bytes[i]);
  }
  return !b->ended;
}

void FinishLines(LineBreaker* b) {
  if (b->ended) return;
  // The work copy ended without an end-of-text byte: the end acts as one,
  // except that a line with nothing taken yet is not written, unless it
  // would be the only one.
  if (b->taken > 0 || b->lines == 0) pt_Emit(b);
  b->ended = true;
}

uint16_t BreakLines(uint16_t post, uint32_t piece_bytes) {
  if (post == g_text.prepared_post) return g_text.line_count;
  const bool multi = g_edition->multi_issue;
  if (piece_bytes == 0) piece_bytes = multi ? kMultiPieceBytes : kSinglePieceBytes;

  // The line file is a temporary file, made anew each time.
  DosFile out;
  DosCheck(DosCreateNew(TempFilePath(TempFile::kLineFile), &out));
  DosFile work;
  DosCheck(DosOpenRead(TempFilePath(TempFile::kWorkCopy), &work));
  LineBreaker b;
  StartLines(&b, multi);
  b.out.reserve(kWriteChunk + 2 * kLineRecordBytes);
  std::vector<uint8_t> piece(piece_bytes);
  for (;;) {
    uint32_t got = 0;
    DosCheck(DosRead(work, piece.data(), piece_bytes, &got));
    if (got == 0) break;
    const bool more = FeedLines(&b, piece.data(), got);
    if (b.out.size() >= kWriteChunk) pt_Flush(out, &b.out);
    if (!more) break;
  }
  FinishLines(&b);
  pt_Flush(out, &b.out);
  DosCheck(DosClose(work));
  DosCheck(DosClose(out));

  g_text.prepared_post = post;
  // The count is 16 bits wide; a text of more lines (thousands of bare line
  // ends) keeps the largest count rather than wrapping to a small one.
  return pt_Saturated(b.lines);
}

void PrepareText(uint16_t post) {
  uint16_t memo_block = 0;
  uint16_t block_count = 0;
  if (g_edition->multi_issue) {
    memo_block = g_text.current_post_header.memo_block;
    block_count = g_text.current_post_header.block_count;
  } else {
    const PostHeader& h = Post(post);
    memo_block = h.memo_block;
    block_count = h.block_count;
  }
  if (post != g_text.prepared_post) pt_CopyBlocks(memo_block, block_count);
  g_text.line_count = BreakLines(post);
}

std::span<const uint8_t> PostTextBytes(std::span<const uint8_t> memo, uint16_t memo_block, uint16_t block_count) {
  const uint64_t start = static_cast<uint64_t>(memo_block) * kMemoBlockSize;
  if (start >= memo.size()) return {};
  // The copy stops behind the block with the end-of-text byte too; the line
  // rule stops at that byte, so the blocks behind it would change nothing.
  uint64_t end = memo.size();
  if (block_count != 0) end = std::min<uint64_t>(end, start + static_cast<uint64_t>(block_count) * kMemoBlockSize);
  return memo.subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

std::string PostLineBytes(std::span<const uint8_t> memo, uint16_t memo_block, uint16_t block_count) {
  const std::span<const uint8_t> text = PostTextBytes(memo, memo_block, block_count);
  LineBreaker b;
  StartLines(&b, true);
  // Fed in pieces of 32-bit length, however long the text.
  for (std::size_t at = 0; at < text.size() && !b.ended; at += 1u << 20)
    FeedLines(&b, text.data() + at, static_cast<uint32_t>(std::min<std::size_t>(text.size() - at, 1u << 20)));
  FinishLines(&b);
  return std::move(b.out);
}
