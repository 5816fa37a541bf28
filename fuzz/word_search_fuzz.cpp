// Fuzzes the word search. The input is cut into the search word, a post
// table with its selection and the memo file:
//   byte 0      word length - 1 (mod 16)
//   byte 1      bit 0: all-categories search; bits 1-2: shown level 1 .. 3
//   byte 2      post count (0 .. 255)
//   word        that many bytes
//   posts       5 bytes each: memo_block, block_count (16-bit little-endian),
//               selection mark (mod 4)
//   the rest    the memo file, block b at byte 512 * b
// The selection is the one BuildSelection leaves for those marks. The search
// over the bytes in memory must keep exactly the posts whose text (the
// blocks from memo_block on, block_count of them or two when it is 0, up
// to the first byte 26 and the end of the file) holds the word, and the
// search that reads the memo file itself must come to the same selection.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/scratch.h"
#include "issue/issue_state.h"
#include "platform/headless.h"
#include "platform/program_end.h"
#include "search/criteria.h"
#include "search/selection.h"
#include "search/word_search.h"

namespace {

constexpr uint32_t kBlock = 512;

// The text of a post as the search sees it, found the plain way.
bool fz_Holds(std::span<const uint8_t> memo, uint16_t memo_block, uint16_t block_count,
              std::string_view word) {
  const uint64_t start = uint64_t{memo_block} * kBlock;
  const uint64_t end =
      std::min<uint64_t>(memo.size(), (uint64_t{memo_block} + (block_count == 0 ? 2 : block_count)) * kBlock);
  std::string text;
  for (uint64_t at = start; at < end && memo[at] != 26; ++at) text += static_cast<char>(memo[at]);
  return text.find(word) != std::string::npos;
}

struct fz_Result {
  std::vector<uint8_t> marks;
  uint16_t first, last, found, top;
  bool operator==(const fz_Result&) const = default;
};

fz_Result fz_Take(uint16_t n) {
  fz_Result r{{},
              g_selection.first_selected,
              g_selection.last_selected,
              g_selection.found_count,
              g_selection.top_post};
  for (uint16_t i = 0; i < n; ++i) r.marks.push_back(Post(i).selection_mark);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const size_t len = data[0] % 16 + 1u;
  const bool all = data[1] & 1;
  const auto shown = static_cast<uint8_t>(1 + (data[1] >> 1 & 3) % 3);
  const uint16_t n = data[2];
  size_t at = 3;
  if (size < at + len + 5u * n) return 0;
  const std::string word(reinterpret_cast<const char*>(data + at), len);
  at += len;

  InstallHeadless();
  ResetIssueState();
  std::vector<PostPlace> table(n + 1u);
  g_issue.post_table = table.data();
  g_issue.post_count = n;
  g_issue.max_posts = n;
  g_issue.current_issue_name = std::string(1, 'W');  // the file W.DBT
  for (uint16_t i = 0; i < n; ++i, at += 5) {
    PostHeader& p = Post(i);
    p.memo_block = static_cast<uint16_t>(data[at] | data[at + 1] << 8);
    p.block_count = static_cast<uint16_t>(data[at + 2] | data[at + 3] << 8);
    p.selection_mark = data[at + 4] % 4;
  }
  const std::span<const uint8_t> memo(data + at, size - at);

  // The selection as BuildSelection leaves it for these marks.
  SelectionState start{};
  start.shown_level = shown;
  start.first_selected = n;
  for (uint16_t i = 0; i < n; ++i)
    if (Post(i).selection_mark == shown) {
      if (start.first_selected == n) start.first_selected = i;
      start.last_selected = i;
      ++start.found_count;
    }
  start.top_post = start.first_selected;
  g_criteria = SearchCriteria{};
  g_criteria.word = word;
  g_criteria.all_categories = all;
  const fz_Result before = fz_Take(n);

  // The search over the bytes in memory, against the plain reading.
  g_selection = start;
  NarrowByWord(memo);
  const fz_Result in_memory = fz_Take(n);
  fz_Result expected = before;
  expected.first = n;
  expected.last = 0;
  expected.found = 0;
  for (uint16_t i = 0; i < n; ++i) {
    if (before.marks[i] != shown) continue;
    if (fz_Holds(memo, Post(i).memo_block, Post(i).block_count, word)) {
      if (expected.found++ == 0) expected.first = i;
      expected.last = i;
    } else {
      expected.marks[i] = 0;
    }
  }
  expected.top = expected.first;
  if (!(in_memory == expected)) std::abort();

  // The search that reads the memo file: the same selection.
  FuzzEnterScratch("word");
  FuzzWriteFile("W.DBT", memo);
  for (uint16_t i = 0; i < n; ++i) Post(i).selection_mark = before.marks[i];
  g_selection = start;
  try {
    WordSearch();
  } catch (const ProgramEnd&) {
    std::abort();  // the memo file is there and readable
  }
  FuzzLeaveScratch();
  if (!(fz_Take(n) == expected)) std::abort();
  return 0;
}
