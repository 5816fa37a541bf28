// The word search: narrows the selection built from the search criteria to
// the posts whose text holds the search word, read straight from the memo
// bytes, with its progress display in an all-categories search.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "issue/post_header.h"
#include "platform/files/dosfile.h"

// Opens the current issue's memo file by name, reads the part the selected
// posts can reach into memory once, narrows the selection by g_criteria's
// word (NarrowByWord) and closes the file again. A memo file that is gone
// or cannot be read ends the program with the run-time error report.
void WordSearch();

// The same narrowing over memo bytes already in memory: memo holds the
// memo file from its first byte (block b at byte 512 * b) as far as the
// file goes. Shows the progress display of an all-categories search.
// Fuzz targets and benchmarks call it directly.
void NarrowByWord(std::span<const uint8_t> memo);

// The longest word a text search takes: every run of up to this many bytes
// within a post's blocks lies wholly inside one of its block pairs, so the
// rule below stays the rule of the pairs. The search dialog's field takes 16.
constexpr std::size_t kLongestSearchWord = 512;

// Whether the text of one post holds word (1 to 512 bytes, none of them 26):
// the blocks from memo_block on, block_count of them (two when the count is
// 0, as the pair read of the first block takes two), looked at in windows of
// two blocks that overlap by one, so that a word across a block boundary is
// found. The text ends at its first byte 26 and at the end of memo; a
// memo_block beyond memo finds nothing.
bool PostTextHolds(std::span<const uint8_t> memo, uint16_t memo_block, uint16_t block_count,
                   std::string_view word);

// The post's own text as PostTextHolds searches it: its blocks from
// memo_block on (two when the count is 0), as far as memo goes, up to the
// first byte 26. Empty when memo_block lies beyond memo.
std::span<const uint8_t> PostText(std::span<const uint8_t> memo, uint16_t memo_block, uint16_t block_count);

// PostTextHolds for every post of a table at once: (*holds)[i] is 1 when
// table[i]'s text holds word. The memo bytes are passed over once, looking
// for one rare byte of the word with memchr; each hit then goes to the
// posts whose text it lies in. For many posts and a rare word this costs
// little more than reading the bytes.
void PostsHoldingWord(std::span<const uint8_t> memo, const PostPlace* table, uint16_t count,
                      std::string_view word, std::vector<uint8_t>* holds);

// One byte behind the last block the search of a post may look at. The
// blocks are read in pairs (b, b + 1) while b + 1 lies inside the post, and
// the first pair is always read unless the post has exactly one block: a
// count of 0 (two records sharing a memo block) therefore reaches two
// blocks. Counts stay 16-bit, the sum does not wrap.
uint64_t WordSearchReach(uint16_t memo_block, uint16_t block_count);

// Finds a word (1 to 512 bytes) in bytes by its rarest byte, with memchr,
// so that for a rare word it costs little more than reading the bytes.
// With `folded`, the word is folded (FoldedWord) and found where the bytes
// folded by FoldBytes are the word, without folding them: the rare byte is
// looked for in each of its spellings.
class WordFinder {
 public:
  explicit WordFinder(std::string_view word, bool folded = false);
  // The first place at or after from where the word begins and ends before
  // end, or end.
  const uint8_t* Find(const uint8_t* from, const uint8_t* end) const;

 private:
  const uint8_t* FindFolded(const uint8_t* from, const uint8_t* end) const;

  std::string_view word_;
  std::size_t rare_;  // index of the rarest byte in the word
  bool folded_;
  uint8_t spellings_[8];  // the bytes that fold to the rare byte
  std::size_t spelling_count_ = 0;
};

// UpperCaseGerman over bytes in place (what a case-insensitive search
// compares), by a table: fast enough for whole memo files.
void FoldBytes(uint8_t* bytes, std::size_t n);

// Whether the file holds word anywhere at all (folded by UpperCaseGerman
// first when fold is set): read in pieces that stay in the processor's
// cache, each keeping the end of the one before, so that a word across two
// pieces is found. No post of a memo file without the word can hold it, so
// a search skips such an issue without reading its posts. 0 or a DOS error.
// *why, when given, says why the file could not be opened or read.
int FileHoldsWord(std::string_view name, std::string_view word, bool fold, bool* holds, HostWhy* why = nullptr);
