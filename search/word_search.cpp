// The word search of the search run: the selected posts' texts are looked
// through for the search word, and posts without it leave the selection.
// Reads g_criteria and the current issue (g_issue); writes the posts'
// selection marks and g_selection; draws the progress display.
#include "search/word_search.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "issue/dbf.h"
#include "issue/post_header.h"
#include "issue/issue_state.h"
#include "platform/files/dosfile.h"
#include "platform/files/file_bytes.h"
#include "platform/program_end.h"
#include "screen/progress_bar.h"
#include "screen/toolkit.h"
#include "search/criteria.h"
#include "search/selection.h"

namespace {

constexpr uint16_t kPostsPerStep = 70;    // one progress step

uint64_t ws_ReachEnd(uint16_t memo_block, uint16_t block_count) { return WordSearchReach(memo_block, block_count); }

// The progress display of an all-categories search over 70 posts or more:
// a window with a bar of one ▓ per step beyond the first, filled from the
// left as the search passes every 70 posts. With one or two steps there is
// no window, and the single step shows right behind " Suche läuft ".
ProgressBar ws_OpenProgress(uint16_t post_count) {
  if (!g_criteria.all_categories || post_count < kPostsPerStep) return kNoProgressBar;
  const int units = post_count / kPostsPerStep;
  const int steps = units - 1;
  if (steps <= 2) return InlineProgress(kPostsPerStep, static_cast<uint32_t>(steps));
  return OpenProgressBar(38 - steps / 2 - units % 2, 23, 42 + steps / 2, 25,
                         {.x = 40 - steps / 2, .len = steps, .per_step = kPostsPerStep, .shown = 1});
}

// How often a byte stands in German forum texts, roughly, low = rare: the
// word is looked for by its rarest byte, so that memchr stops seldom.
unsigned ws_Commonness(uint8_t b) {
  if (b == ' ') return 250;
  if (b == 'e' || b == 'n') return 200;
  if (b >= 'a' && b <= 'z') {
    static const char kRare[] = "qxyjvpkzfwgbcm";  // rarest first
    for (std::size_t i = 0; kRare[i] != 0; ++i)
      if (b == static_cast<uint8_t>(kRare[i])) return 40 + static_cast<unsigned>(i) * 5;
    return 150;
  }
  if (b == '\r' || b == '\n' || b == '.' || b == ',') return 120;
  if (b >= 'A' && b <= 'Z') return 60;
  if (b >= '0' && b <= '9') return 50;
  return 30;  // umlauts, ß, other signs and bytes
}

using ws_Finder = WordFinder;

// UpperCaseGerman of every byte, as a table.
const std::array<uint8_t, 256>& ws_Folded() {
  static const std::array<uint8_t, 256> kFolded = [] {
    std::array<uint8_t, 256> t{};
    for (unsigned b = 0; b < 256; ++b) t[b] = UpperCaseGermanByte(static_cast<uint8_t>(b));
    return t;
  }();
  return kFolded;
}

}  // namespace

uint64_t WordSearchReach(uint16_t memo_block, uint16_t block_count) {
  const uint32_t blocks = block_count == 0 ? 2 : block_count;
  return (static_cast<uint64_t>(memo_block) + blocks) * kMemoBlockSize;
}

WordFinder::WordFinder(std::string_view w, bool folded) : word_(w), rare_(0), folded_(folded) {
  // A folded word is in capitals: its bytes are judged by their small
  // spellings, as they stand in the texts.
  auto commonness = [folded](uint8_t b) {
    return ws_Commonness(folded && b >= 'A' && b <= 'Z' ? static_cast<uint8_t>(b - 'A' + 'a') : b);
  };
  for (std::size_t i = 1; i < w.size(); ++i)
    if (commonness(static_cast<uint8_t>(w[i])) < commonness(static_cast<uint8_t>(w[rare_]))) rare_ = i;
  if (folded && !w.empty())
    for (unsigned b = 0; b < 256 && spelling_count_ < sizeof spellings_; ++b)
      if (ws_Folded()[b] == static_cast<uint8_t>(w[rare_])) spellings_[spelling_count_++] = static_cast<uint8_t>(b);
}

const uint8_t* WordFinder::FindFolded(const uint8_t* from, const uint8_t* end) const {
  const std::size_t L = word_.size();
  if (static_cast<std::size_t>(end - from) < L) return end;
  const auto& fold = ws_Folded();
  const uint8_t* const last = end - (L - rare_) + 1;
  // The next place of each spelling at or after p; the nearest is tried.
  const uint8_t* next[sizeof spellings_];
  for (std::size_t j = 0; j < spelling_count_; ++j)
    next[j] = static_cast<const uint8_t*>(std::memchr(from + rare_, spellings_[j], static_cast<std::size_t>(last - (from + rare_))));
  for (;;) {
    const uint8_t* p = nullptr;
    for (std::size_t j = 0; j < spelling_count_; ++j)
      if (next[j] != nullptr && (p == nullptr || next[j] < p)) p = next[j];
    if (p == nullptr) return end;
    const uint8_t* start = p - rare_;
    std::size_t k = 0;
    while (k < L && fold[start[k]] == static_cast<uint8_t>(word_[k])) ++k;
    if (k == L) return start;
    for (std::size_t j = 0; j < spelling_count_; ++j)
      if (next[j] == p)
        next[j] = p + 1 < last ? static_cast<const uint8_t*>(std::memchr(p + 1, spellings_[j], static_cast<std::size_t>(last - (p + 1))))
                               : nullptr;
  }
}

const uint8_t* WordFinder::Find(const uint8_t* from, const uint8_t* end) const {
  if (folded_) return FindFolded(from, end);
  const std::size_t L = word_.size();
  if (static_cast<std::size_t>(end - from) < L) return end;
  const auto r = static_cast<uint8_t>(word_[rare_]);
  const uint8_t* p = from + rare_;
  const uint8_t* const last = end - (L - rare_) + 1;  // one past the last place the rare byte may stand
  while (p < last) {
    p = static_cast<const uint8_t*>(std::memchr(p, r, static_cast<std::size_t>(last - p)));
    if (p == nullptr) return end;
    const uint8_t* start = p - rare_;
    if (std::memcmp(start, word_.data(), L) == 0) return start;
    ++p;
  }
  return end;
}

void FoldBytes(uint8_t* bytes, std::size_t n) {
  const auto& folded = ws_Folded();
  for (uint8_t* p = bytes; p != bytes + n; ++p) *p = folded[*p];
}

int FileHoldsWord(std::string_view name, std::string_view word, bool fold, bool* holds, HostWhy* why) {
  *holds = false;
  if (word.empty() || word.size() > kLongestSearchWord) return kDosOk;
  FilePieces f;
  if (int err = OpenFilePieces(name, &f)) {
    if (why != nullptr) *why = f.why;
    return err;
  }
  constexpr uint32_t kPiece = 64 * 1024;
  thread_local std::unique_ptr<uint8_t[]> buffer;
  if (!buffer) buffer = std::make_unique_for_overwrite<uint8_t[]>(kPiece + kLongestSearchWord);
  const ws_Finder finder(word);
  std::size_t kept = 0;
  for (;;) {
    std::size_t got = 0;
    if (int err = ReadFilePiece(f, buffer.get() + kept, kPiece, &got)) {
      if (why != nullptr) *why = f.why;
      return err;
    }
    if (got == 0) return kDosOk;
    uint8_t* const from = buffer.get() + kept;
    if (fold) FoldBytes(from, got);
    const std::size_t have = kept + got;
    const uint8_t* const end = buffer.get() + have;
    if (finder.Find(buffer.get(), end) != end) {
      *holds = true;
      return kDosOk;
    }
    kept = std::min(have, word.size() - 1);
    std::memmove(buffer.get(), end - kept, kept);
  }
}

void PostsHoldingWord(std::span<const uint8_t> memo, const PostPlace* table, uint16_t count,
                      std::string_view word, std::vector<uint8_t>* holds) {
  holds->assign(count, 0);
  if (word.empty() || word.size() > kLongestSearchWord || word.find('\x1A') != std::string_view::npos) return;
  // The posts by where their texts begin. The first hit at or after a
  // post's start is found once and kept: it serves every later post that
  // begins before it, so the bytes are searched once however the texts lie.
  std::vector<uint16_t> by_start(count);
  for (uint16_t i = 0; i < count; ++i) by_start[i] = i;
  std::stable_sort(by_start.begin(), by_start.end(),
                   [table](uint16_t a, uint16_t b) { return table[a].h.memo_block < table[b].h.memo_block; });
  const ws_Finder finder(word);
  const uint8_t* const base = memo.data();
  const uint8_t* const end = base + memo.size();
  const uint8_t* hit = nullptr;  // first hit at or after the last start searched from
  for (uint16_t i : by_start) {
    const PostHeader& p = table[i].h;
    const uint64_t start = static_cast<uint64_t>(p.memo_block) * kMemoBlockSize;
    if (start >= memo.size()) continue;
    const uint8_t* const from = base + start;
    if (hit == nullptr || hit < from) hit = finder.Find(from, end);
    if (hit == end) continue;
    // Inside the post's reach, and before the end of its text.
    const uint64_t reach = std::min<uint64_t>(memo.size(), ws_ReachEnd(p.memo_block, p.block_count));
    if (static_cast<uint64_t>(hit - base) + word.size() > reach) continue;
    if (std::memchr(from, kEndOfText, static_cast<std::size_t>(hit - from)) != nullptr) continue;
    (*holds)[i] = 1;
  }
}

std::span<const uint8_t> PostText(std::span<const uint8_t> memo, uint16_t memo_block, uint16_t block_count) {
  const uint64_t start = static_cast<uint64_t>(memo_block) * kMemoBlockSize;
  if (start >= memo.size()) return {};
  const std::size_t end =
      static_cast<std::size_t>(std::min<uint64_t>(memo.size(), ws_ReachEnd(memo_block, block_count)));
  const uint8_t* text = memo.data() + start;
  std::size_t len = end - static_cast<std::size_t>(start);
  // The text ends at its first 1Ah: the bytes behind it are left over from
  // earlier texts and no part of this one.
  if (const void* eot = std::memchr(text, kEndOfText, len))
    len = static_cast<std::size_t>(static_cast<const uint8_t*>(eot) - text);
  return {text, len};
}

bool PostTextHolds(std::span<const uint8_t> memo, uint16_t memo_block, uint16_t block_count,
                   std::string_view word) {
  if (word.empty() || word.size() > kLongestSearchWord) return false;
  // Every run of the word's length that lies wholly inside one pair of
  // blocks is tried; with words of at most 512 bytes these are all the runs
  // of the post's blocks, so the pairs come down to one stretch of bytes.
  const std::span<const uint8_t> text = PostText(memo, memo_block, block_count);
  if (text.size() < word.size()) return false;
  return memmem(text.data(), text.size(), word.data(), word.size()) != nullptr;
}

void NarrowByWord(std::span<const uint8_t> memo) {
  SelectionState& s = g_selection;
  const uint16_t n = g_issue.post_count;
  const std::string& word = g_criteria.word;
  ProgressBar bar = ws_OpenProgress(n);

  // The bounds are those BuildSelection left; only posts carrying the shown
  // mark are read, every other post of the issue is passed over unread.
  const uint32_t from = s.first_selected;
  const uint32_t to = std::min<uint32_t>(s.last_selected, n == 0 ? 0 : n - 1u);
  uint16_t first = n, last = 0, found = 0;
  for (uint32_t i = from; i <= to && i < n; ++i) {
    AdvanceProgressBar(bar, i);
    PostHeader& p = Post(i);
    if (p.selection_mark != s.shown_level) continue;
    if (PostTextHolds(memo, p.memo_block, p.block_count, word)) {
      if (found == 0) first = static_cast<uint16_t>(i);
      last = static_cast<uint16_t>(i);
      ++found;
    } else {
      p.selection_mark = 0;
    }
  }
  // Nothing found: first selected is the post count and last selected 0,
  // as for every empty selection.
  s.first_selected = first;
  s.last_selected = last;
  s.found_count = found;
  s.top_post = first;
}

void WordSearch() {
  const SelectionState& s = g_selection;
  DosFile memo;
  DosCheck(DosOpenRead(g_issue.current_issue_name + ".DBT", &memo));
  uint32_t size = 0;
  DosCheck(DosFileSize(memo, &size));

  // The memo file is read once, as far as the furthest selected post can
  // reach, instead of two blocks per read: the window rules stay those of
  // the block pairs (PostTextHolds).
  uint64_t reach = 0;
  for (uint32_t i = s.first_selected; i <= s.last_selected && i < g_issue.post_count; ++i) {
    const PostHeader& p = Post(i);
    if (p.selection_mark == s.shown_level) reach = std::max(reach, ws_ReachEnd(p.memo_block, p.block_count));
  }
  // Not zeroed first: the read fills it, and only what it filled is used.
  const auto want = static_cast<uint32_t>(std::min<uint64_t>(reach, size));
  const auto bytes = std::make_unique_for_overwrite<uint8_t[]>(want);
  uint32_t got = 0;
  if (want > 0) {
    DosCheck(DosSeek(memo, 0));
    DosCheck(DosRead(memo, bytes.get(), want, &got));
  }
  DosCheck(DosClose(memo));
  // A file that shrank since its size was taken ends where the read ended.
  NarrowByWord(std::span<const uint8_t>(bytes.get(), got));
}
