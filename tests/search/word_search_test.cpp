// The word search: which bytes of a post's blocks are looked at, how the
// selection is narrowed, the progress display and the memo file's errors.
#include "search/word_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "search/selection.h"
#include "issue/issue_state.h"
#include "platform/screen/console.h"
#include "platform/files/dosfile.h"
#include "search/criteria.h"
#include "support/criteria_fixture.h"
#include "support/post_fixture.h"
#include "support/screen_test.h"

namespace {

constexpr std::size_t kBlock = 512;

// Memo bytes of n blocks of filler ('.'), with text put at byte offsets.
struct Memo {
  std::string bytes;
  explicit Memo(std::size_t blocks) : bytes(blocks * kBlock, '.') {}
  Memo& Put(std::size_t at, const std::string& s) {
    bytes.replace(at, s.size(), s);
    return *this;
  }
  Memo& Cut(std::size_t size) {
    bytes.resize(size);
    return *this;
  }
  std::span<const uint8_t> span() const {
    return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
  }
};

// The search as the block pairs do it, read by read: window (b, b + 1) of
// what the file holds there (shorter at its end), every run of the word's
// length inside it tried in turn, the post ended by a run holding 1Ah.
bool PairWindowSearch(const std::string& memo, uint16_t memo_block, uint16_t block_count,
                      const std::string& w) {
  const std::size_t L = w.size();
  const bool one = block_count == 1;
  uint32_t b = memo_block;
  for (;;) {
    const std::size_t pos = static_cast<std::size_t>(b) * kBlock;
    if (pos >= memo.size()) return false;
    const std::string window = memo.substr(pos, one ? kBlock : 2 * kBlock);
    for (std::size_t o = 0; o + L <= window.size(); ++o) {
      const std::string run = window.substr(o, L);
      if (run == w) return true;
      if (run.find('\x1A') != std::string::npos) return false;
    }
    ++b;
    if (!(b + 1 < static_cast<uint32_t>(memo_block) + block_count)) return false;
  }
}

TEST(PostTextHolds, LooksAtTheTextOfThePostsBlocksOnly) {
  struct Case {
    const char* name;
    Memo memo;
    uint16_t memo_block, block_count;
    const char* word;
    bool holds;
  };
  const std::vector<Case> cases = {
      {"in the first block", Memo(3).Put(512 + 40, "Modem\x1A"), 1, 2, "Modem", true},
      {"letter case counts", Memo(3).Put(512 + 40, "modem\x1A"), 1, 2, "Modem", false},
      {"across the boundary of a pair", Memo(4).Put(1024 - 2, "Modem\x1A"), 1, 2, "Modem", true},
      {"across the second boundary", Memo(5).Put(1536 - 3, "Modem\x1A"), 1, 3, "Modem", true},
      {"a one-block post ends at its block", Memo(4).Put(1024 - 2, "Modem\x1A"), 1, 1, "Modem", false},
      {"the next post's block is not looked at", Memo(4).Put(1536 + 5, "Modem\x1A"), 1, 2, "Modem", false},
      {"count 0 reaches the second block", Memo(4).Put(1024 + 5, "Modem\x1A"), 1, 0, "Modem", true},
      {"just before the end of the text", Memo(2).Put(512 + 295, "Modem\x1A"), 1, 1, "Modem", true},
      // A one-block text ending at byte 300: the rest is left over from an
      // earlier text, for words of every length.
      {"behind the end of the text", Memo(2).Put(512 + 299, "\x1A").Put(512 + 400, "Modem"), 1, 1, "Modem",
       false},
      {"one letter behind the end", Memo(2).Put(512 + 299, "\x1A").Put(512 + 400, "Q"), 1, 1, "Q", false},
      {"empty text", Memo(2).Put(512, "\x1AModem"), 1, 1, "Modem", false},
      {"a word split by a line end", Memo(2).Put(512, "Mo\r\ndem\x1A"), 1, 1, "Modem", false},
      {"blanks count", Memo(2).Put(512, "Neuer  Drucker\x1A"), 1, 1, "Neuer Drucker", false},
      {"memo_block beyond the file", Memo(2), 7, 2, ".", false},
      {"file ends inside the post", Memo(2).Put(1000, "Modem").Cut(1005), 1, 4, "Modem", true},
      {"word cut by the file's end", Memo(2).Put(1000, "Modem").Cut(1003), 1, 4, "Modem", false},
      {"umlauts as bytes", Memo(2).Put(512, "Gr\x81\xE1\x65\x1A"), 1, 1, "Gr\x81\xE1\x65", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PostTextHolds(c.memo.span(), c.memo_block, c.block_count, c.word), c.holds);
    EXPECT_EQ(PairWindowSearch(c.memo.bytes, c.memo_block, c.block_count, c.word), c.holds);
  }
}

// The search in one stretch gives what the overlapping block pairs give,
// over memo files with end bytes strewn about, cut at any length, and posts
// of every block count, the wrong ones of disordered files included.
TEST(PostTextHolds, AgreesWithTheBlockPairs) {
  std::mt19937 rng(1997);
  auto pick = [&rng](unsigned n) { return static_cast<unsigned>(rng() % n); };
  for (int round = 0; round < 3000; ++round) {
    std::string memo(pick(6 * kBlock), 'a');
    for (char& ch : memo) ch = "ab \x1A"[pick(40) == 0 ? 3 : pick(3)];
    const uint16_t memo_block = static_cast<uint16_t>(pick(7));
    const uint16_t block_count = pick(10) == 0 ? 65535 : static_cast<uint16_t>(pick(5));
    std::string word;
    for (unsigned n = 1 + pick(6); n > 0; --n) word.push_back("ab "[pick(3)]);
    SCOPED_TRACE(testing::Message() << "round " << round);
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(memo.data()), memo.size());
    ASSERT_EQ(PostTextHolds(bytes, memo_block, block_count, word),
              PairWindowSearch(memo, memo_block, block_count, word));
  }
}

// The search of all posts at once finds what the search of each post finds,
// over tables whose posts overlap, run past the file, begin beyond it or
// share blocks, and words that occur once, often or overlapping themselves.
TEST(PostsHoldingWord, AgreesWithThePostByPostSearch) {
  std::mt19937 rng(2026);
  auto pick = [&rng](unsigned n) { return static_cast<unsigned>(rng() % n); };
  for (int round = 0; round < 2000; ++round) {
    std::string memo(pick(8 * kBlock), 'a');
    for (char& ch : memo) ch = "ab \x1A"[pick(60) == 0 ? 3 : pick(3)];
    std::vector<PostPlace> table(1 + pick(8));
    for (PostPlace& place : table) {
      place.h.memo_block = static_cast<uint16_t>(pick(10));
      place.h.block_count = pick(10) == 0 ? 65535 : static_cast<uint16_t>(pick(4));
    }
    std::string word;
    for (unsigned n = 1 + pick(5); n > 0; --n) word.push_back("ab "[pick(3)]);
    SCOPED_TRACE(testing::Message() << "round " << round);
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(memo.data()), memo.size());
    std::vector<uint8_t> holds;
    PostsHoldingWord(bytes, table.data(), static_cast<uint16_t>(table.size()), word, &holds);
    for (std::size_t i = 0; i < table.size(); ++i)
      ASSERT_EQ(holds[i] != 0, PostTextHolds(bytes, table[i].h.memo_block, table[i].h.block_count, word)) << i;
  }
}

// The test of a whole file, piece by piece: a word across the end of a
// piece is found, in either letter case when folded.
TEST(FileHoldsWord, FindsTheWordWhereverThePiecesEnd) {
  ScratchDir dir;
  for (std::size_t at : {std::size_t{0}, std::size_t{65533}, std::size_t{65536}, std::size_t{200000 - 5}}) {
    SCOPED_TRACE(at);
    std::string bytes(200000, 'x');
    bytes.replace(at, 5, "Modem");
    dir.Write("m.dbt", bytes);
    bool holds = false;
    ASSERT_EQ(FileHoldsWord("m.dbt", "Modem", false, &holds), kDosOk);
    EXPECT_TRUE(holds);
    ASSERT_EQ(FileHoldsWord("m.dbt", "MODEM", true, &holds), kDosOk);
    EXPECT_TRUE(holds);
    ASSERT_EQ(FileHoldsWord("m.dbt", "MODEM", false, &holds), kDosOk);
    EXPECT_FALSE(holds);
  }
  bool holds = true;
  EXPECT_EQ(FileHoldsWord("gone.dbt", "Modem", false, &holds), kDosFileNotFound);
}

class WordSearchTest : public ScreenTest {
 protected:
  // Posts 1 to n of category 1000, post i in block i + 1, one block each,
  // shown at the level of a category list; texts[i] is post i's text.
  void Install(const std::vector<std::string>& texts, const std::string& word) {
    std::vector<PostHeader> posts;
    Memo memo(texts.size() + 1);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      PostHeader p = MakePost('I', 1000, static_cast<uint16_t>(i + 1), "", "");
      p.memo_block = static_cast<uint16_t>(i + 1);
      p.selection_mark = 2;
      posts.push_back(p);
      memo.Put((i + 1) * kBlock, texts[i] + "\x1A");
    }
    InstallPostTable(posts);
    memo_ = memo;
    dir()->Write("1997-01.DBT", memo.bytes);
    g_criteria = MakeCriteria({.word = word});
    g_selection.shown_level = 2;
    g_selection.first_selected = 0;
    g_selection.last_selected = static_cast<uint16_t>(texts.size() - 1);
    g_selection.found_count = static_cast<uint16_t>(texts.size());
  }
  std::vector<uint8_t> Marks() const {
    std::vector<uint8_t> m;
    for (unsigned i = 0; i < g_issue.post_count; ++i) m.push_back(Post(i).selection_mark);
    return m;
  }
  Memo memo_{0};
};

TEST_F(WordSearchTest, PostsWithoutTheWordLeaveTheSelection) {
  Install({"kein Wort", "ein Modem hier", "modem klein", "Modem", "nichts"}, "Modem");
  Post(4).selection_mark = 1;  // not in the list: neither read nor touched
  g_selection.last_selected = 3;
  g_selection.found_count = 4;
  ASSERT_EQ(RunScreen(WordSearch).kind, RunOutcome::kReturned);
  EXPECT_EQ(Marks(), (std::vector<uint8_t>{0, 2, 0, 2, 1}));
  EXPECT_EQ(g_selection.first_selected, 1);
  EXPECT_EQ(g_selection.last_selected, 3);
  EXPECT_EQ(g_selection.found_count, 2);
  EXPECT_EQ(g_selection.top_post, 1);
}

TEST_F(WordSearchTest, NoHitLeavesAnEmptySelection) {
  Install({"eins", "zwei", "drei"}, "Modem");
  ASSERT_EQ(RunScreen(WordSearch).kind, RunOutcome::kReturned);
  EXPECT_EQ(Marks(), (std::vector<uint8_t>{0, 0, 0}));
  EXPECT_EQ(g_selection.first_selected, 3);
  EXPECT_EQ(g_selection.last_selected, 0);
  EXPECT_EQ(g_selection.found_count, 0);
  EXPECT_EQ(g_selection.top_post, 3);
}

TEST_F(WordSearchTest, APostBeyondTheMemoFileIsNoHit) {
  Install({"Modem", "Modem", "Modem"}, "Modem");
  Post(1).memo_block = 40000;
  ASSERT_EQ(RunScreen(WordSearch).kind, RunOutcome::kReturned);
  EXPECT_EQ(Marks(), (std::vector<uint8_t>{2, 0, 2}));
  EXPECT_EQ(g_selection.found_count, 2);
}

TEST_F(WordSearchTest, TheSameBytesInMemoryGiveTheSameResult) {
  Install({"kein Wort", "ein Modem hier", "modem klein", "Modem"}, "Modem");
  ASSERT_EQ(RunScreen([this] { NarrowByWord(memo_.span()); }).kind, RunOutcome::kReturned);
  EXPECT_EQ(Marks(), (std::vector<uint8_t>{0, 2, 0, 2}));
  EXPECT_EQ(g_selection.found_count, 2);
}

TEST_F(WordSearchTest, AnUnreadableMemoFileEndsTheProgram) {
  const struct {
    const char* name;
    bool remove;
    DosFault fault;
    int exit_code;
  } cases[] = {
      {"file gone", true, {}, kDosFileNotFound},
      {"read fails", false, {DosOp::kRead, 0, kDosDiskReadError}, kDosDiskReadError},
      {"open refused", false, {DosOp::kOpen, 0, kDosAccessDenied}, kDosAccessDenied},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Install({"Modem"}, "Modem");
    if (c.remove) {
      ASSERT_EQ(std::remove("1997-01.DBT"), 0);
    }
    g_dos_fault = c.fault;
    const RunOutcome r = RunScreen(WordSearch);
    g_dos_fault = DosFault{};
    EXPECT_EQ(r.kind, RunOutcome::kEnded);
    EXPECT_TRUE(r.runtime_error);
    EXPECT_EQ(r.exit_code, c.exit_code);
  }
}

// The progress display: a window with a bar for every 70 posts beyond the
// first 70, only in an all-categories search. With one or two steps the
// mark comes once the search passes the last full 70 posts, so a count
// that is a multiple of 70 shows none.
class WordSearchProgressTest : public WordSearchTest {
 protected:
  void Run(std::size_t posts, bool all_categories) {
    Install(std::vector<std::string>(posts, "Modem"), "Modem");
    g_criteria.all_categories = all_categories;
    g_console.attr = 31;
    MoveCursor(34, 22);
    WriteText(" Suche l\x84uft ");
    ASSERT_EQ(RunScreen(WordSearch).kind, RunOutcome::kReturned);
  }
};

TEST_F(WordSearchProgressTest, ThreeHundredFiftyPostsFillABarOfFour) {
  Run(350, true);
  // Frame (35, 23)-(44, 25); the bar of four from (38, 24), filled in light
  // green as the search passed posts 140, 210 and 280.
  EXPECT_EQ(TextAt(35, 23, 10), "┌────────┐");
  EXPECT_EQ(TextAt(35, 24, 10), "│  ▓▓▓▓  │");
  EXPECT_EQ(TextAt(35, 25, 10), "└────────┘");
  EXPECT_TRUE(AttrRun(35, 23, 10, 30));
  EXPECT_TRUE(AttrRun(38, 24, 3, 26));
  EXPECT_EQ(AttrAt(41, 24), 29);
  EXPECT_EQ(AttrAt(34, 23), 0x07);
  EXPECT_EQ(AttrAt(45, 24), 0x07);
}

TEST_F(WordSearchProgressTest, FewerStepsShowOneMarkBehindTheNotice) {
  const struct {
    std::size_t posts;
    bool all_categories;
    const char* behind;
  } cases[] = {
      {69, true, " "}, {70, true, " "}, {71, true, "▓"}, {279, true, "▓"}, {350, false, " "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.posts);
    InstallHeadless();
    Run(c.posts, c.all_categories);
    EXPECT_EQ(TextAt(47, 22, 2), std::string(c.behind) + " ");
    if (c.posts < 280) {
      EXPECT_EQ(TextAt(35, 23, 10), std::string(10, ' '));
    }
  }
}

}  // namespace
