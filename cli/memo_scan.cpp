// The memo file in pieces: one window of bytes that moves through the file,
// keeping the end of the piece before it so that a word across two pieces
// is found, and jumping over what no post's text covers.
#include "cli/memo_scan.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "cli/archive.h"
#include "issue/dbf.h"
#include "issue/prepare_text.h"
#include "search/word_search.h"

namespace {

// The window: bytes [base, base + size) of the file.
struct ms_Window {
  FilePieces& f;
  std::size_t piece;
  std::unique_ptr<uint8_t[]> buffer;
  uint8_t* bytes;
  uint64_t base = 0;
  std::size_t size = 0;
  bool at_end = false;  // the window reaches the end of the file

  // A buffer of its own for each file (a buffer kept by the thread for the
  // next file made the kernel's copies into it twice as slow), no larger
  // than the file says it is.
  ms_Window(FilePieces& file, std::size_t piece_bytes, std::size_t keep)
      : f(file),
        piece(std::max(keep, file.size == 0 ? piece_bytes : static_cast<std::size_t>(std::min<uint64_t>(piece_bytes, file.size)))),
        buffer(std::make_unique_for_overwrite<uint8_t[]>(piece + keep)),
        bytes(buffer.get()) {}

  // Moves the window to begin at `at`, keeping what it holds from there on
  // and reading the rest, up to `limit`. False with *err on a failed read.
  bool MoveTo(uint64_t at, uint64_t limit, int* err) {
    std::size_t kept = 0;
    if (at >= base && at < base + size) {
      kept = static_cast<std::size_t>(base + size - at);
      std::memmove(bytes, bytes + (at - base), kept);
    }
    base = at;
    size = kept;
    at_end = false;
    const uint64_t from = base + kept;
    if (from >= limit) {
      at_end = true;
      return true;
    }
    const auto want = static_cast<std::size_t>(std::min<uint64_t>(piece, limit - from));
    std::size_t got = 0;
    if ((*err = ReadFilePieceAt(f, from, bytes + kept, want, &got)) != 0) return false;
    size += got;
    at_end = got < want || from + got >= limit;
    return true;
  }
};

}  // namespace

int MemoHoldsWord(FilePieces& f, std::string_view word, bool fold, uint64_t limit, bool* holds, std::size_t piece) {
  *holds = false;
  if (word.empty() || word.size() > kLongestSearchWord) return kDosOk;
  const WordFinder finder(word, fold);
  ms_Window w(f, std::max(piece, word.size()), word.size());
  int err = kDosOk;
  if (!w.MoveTo(0, limit, &err)) return err;
  for (;;) {
    const uint8_t* end = w.bytes + w.size;
    if (finder.Find(w.bytes, end) != end) {
      *holds = true;
      return kDosOk;
    }
    if (w.at_end) return kDosOk;
    // The last bytes may begin the word: they stay.
    const std::size_t keep = std::min(w.size, word.size() - 1);
    if (!w.MoveTo(w.base + w.size - keep, limit, &err)) return err;
  }
}

// Each post is decided by the first event at or after the start of its
// text: a hit of the word decides it when the word ends within the post's
// reach, an end-of-text byte decides it against. So the window goes from
// one post's start to the next event, decides every post that began
// before it, and jumps to the next post's start when none is waiting.
int PostsHoldingWordIn(FilePieces& f, const PostPlace* table, uint16_t count, std::string_view word, bool fold,
                       std::vector<uint8_t>* holds, std::size_t piece) {
  holds->assign(count, 0);
  if (word.empty() || word.size() > kLongestSearchWord || word.find('\x1A') != std::string_view::npos) return kDosOk;
  thread_local std::vector<uint16_t> by_start;
  by_start.resize(count);
  for (uint16_t i = 0; i < count; ++i) by_start[i] = i;
  std::stable_sort(by_start.begin(), by_start.end(),
                   [table](uint16_t a, uint16_t b) { return table[a].h.memo_block < table[b].h.memo_block; });
  uint64_t limit = 0;
  for (uint16_t i = 0; i < count; ++i)
    limit = std::max(limit, WordSearchReach(table[i].h.memo_block, table[i].h.block_count));
  auto start_of = [table](uint16_t i) { return static_cast<uint64_t>(table[i].h.memo_block) * kMemoBlockSize; };

  const WordFinder finder(word, fold);
  const std::size_t L = word.size();
  ms_Window w(f, std::max(piece, L), L);
  int err = kDosOk;
  std::size_t next = 0;     // the next post by start, not yet waiting
  std::size_t waiting = 0;  // posts by_start[first_waiting .. next) wait for their event
  std::size_t first_waiting = 0;
  uint64_t q = 0;           // where the next event is looked for
  // The first hit at or after hit_from in the window that ends at
  // hit_window (kNone: none in it): it serves every post that begins
  // before it, so the window is searched for the word once, however many
  // texts lie in it.
  constexpr uint64_t kNone = UINT64_MAX;
  uint64_t hit_from = kNone, hit_at = kNone, hit_window = 0;
  while (next < count || waiting > 0) {
    if (waiting == 0) {
      q = std::max(q, start_of(by_start[next]));
      if (q >= limit) break;  // beyond every reach: the rest stay 0
    }
    if (q < w.base || q >= w.base + w.size) {
      if (w.at_end && q >= w.base + w.size) break;  // the file ended before it
      if (!w.MoveTo(q, limit, &err)) return err;
      if (w.size == 0) break;
    }
    // The next event in the window from q.
    const uint8_t* const from = w.bytes + (q - w.base);
    const uint8_t* const end = w.bytes + w.size;
    if (hit_from == kNone || q < hit_from || hit_window != w.base + w.size || (hit_at != kNone && q > hit_at)) {
      const uint8_t* found = finder.Find(from, end);
      hit_from = q;
      hit_at = found == end ? kNone : w.base + static_cast<uint64_t>(found - w.bytes);
      hit_window = w.base + w.size;
    }
    const uint8_t* hit = hit_at == kNone ? end : w.bytes + (hit_at - w.base);
    const auto* eot = static_cast<const uint8_t*>(std::memchr(from, kEndOfText, static_cast<std::size_t>(hit - from)));
    if (eot == nullptr && hit == end) {
      // No event in the window but perhaps a word that its last bytes
      // begin: those stay, and the posts that begin before them wait too
      // (one that begins among them waits for what comes at its start).
      const uint64_t window_end = w.base + w.size;
      if (w.at_end) break;
      const std::size_t keep = std::min(w.size, L - 1);
      q = window_end - keep;
      while (next < count && start_of(by_start[next]) < q) ++next, ++waiting;
      if (!w.MoveTo(q, limit, &err)) return err;
      continue;
    }
    const bool is_hit = eot == nullptr;
    const uint64_t at = w.base + static_cast<uint64_t>((is_hit ? hit : eot) - w.bytes);
    while (next < count && start_of(by_start[next]) <= at) ++next, ++waiting;
    for (std::size_t k = first_waiting; k < next; ++k) {
      const uint16_t i = by_start[k];
      if (is_hit && at + L <= WordSearchReach(table[i].h.memo_block, table[i].h.block_count)) (*holds)[i] = 1;
    }
    first_waiting = next;
    waiting = 0;
    q = at + 1;
  }
  return kDosOk;
}

int EachPostLine(FilePieces& f, const PostHeader& p, const std::function<void(std::string_view)>& each) {
  // As PostTextBytes takes them: block_count blocks (no limit for 0, but
  // never past what any post can reach), each read as a piece, up to and
  // including the block that holds the end-of-text byte.
  const uint64_t start = static_cast<uint64_t>(p.memo_block) * kMemoBlockSize;
  const uint64_t end = std::min(PostReach(p), kMemoReach);
  LineBreaker b;
  StartLines(&b, true);
  thread_local std::unique_ptr<uint8_t[]> buffer;
  constexpr std::size_t kBlocks = 64 * kMemoBlockSize;
  if (!buffer) buffer = std::make_unique_for_overwrite<uint8_t[]>(kBlocks);
  auto drain = [&] {
    for (std::size_t at = 0; at + kLineRecordBytes <= b.out.size(); at += kLineRecordBytes)
      each(std::string_view(b.out).substr(at, kLineColumns));
    b.out.clear();
  };
  for (uint64_t at = start; at < end && !b.ended;) {
    std::size_t got = 0;
    const auto want = static_cast<std::size_t>(std::min<uint64_t>(kBlocks, end - at));
    if (int err = ReadFilePieceAt(f, at, buffer.get(), want, &got)) return err;
    if (got == 0) break;
    FeedLines(&b, buffer.get(), static_cast<uint32_t>(got));
    drain();
    if (got < want) break;
    at += got;
  }
  FinishLines(&b);
  drain();
  return kDosOk;
}

int EachViewerLine(FilePieces& f, const PostHeader& p, const std::function<void(const std::string&)>& each) {
  std::string line;
  return EachPostLine(f, p, [&](std::string_view bytes) {
    line.assign(bytes);
    BlankLineFeedColumn(line);
    line.resize(line.find_last_not_of(' ') + 1);
    each(line);
  });
}
