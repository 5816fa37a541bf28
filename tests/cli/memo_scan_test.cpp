// The memo file read in pieces finds what the search over the whole file
// in memory finds, for every piece size (down to the word's length, so
// that words and texts cross many piece boundaries), with posts that share
// blocks, overlap, lie beyond the file or run past it, and texts without an
// end byte; and a post's lines read block by block are PostLines'.
#include "cli/memo_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "cli/archive.h"
#include "cli/text_out.h"
#include "issue/dbf.h"
#include "search/criteria.h"
#include "search/word_search.h"
#include "support/screen_test.h"

namespace {

class MemoScanTest : public ScreenTest {};

TEST_F(MemoScanTest, PiecesFindWhatTheWholeFileFinds) {
  std::mt19937 rng(26);
  // Small and capital letters and umlauts (a, ä, A, Ä) for the folded search.
  const char alphabet[] = {'a', '\x84', 'A', '\x8E', ' ', '\r', '\x1A'};
  std::size_t held = 0, not_held = 0;  // the rounds must see both
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    const std::size_t blocks = 1 + rng() % 12;
    std::string memo(blocks * kMemoBlockSize - rng() % 300, ' ');
    // End bytes now and then: rarely in some rounds, often in others.
    const unsigned eot_every = round % 3 == 0 ? 5 : 400;
    for (char& c : memo) c = rng() % eot_every == 0 ? '\x1A' : alphabet[rng() % 6];
    std::vector<PostPlace> table(1 + rng() % 20);
    for (PostPlace& place : table) {
      place.h = BlankPostHeader();
      place.h.memo_block = static_cast<uint16_t>(rng() % (blocks + 2));
      const auto kind = static_cast<unsigned>(rng() % 6);
      place.h.block_count = static_cast<uint16_t>(kind == 0 ? 0 : kind == 1 ? 65535 - rng() % 3 : rng() % 4);
    }
    std::string word(1 + rng() % 4, 'a');
    for (char& c : word) c = alphabet[rng() % 4];
    dir()->Write("memo.dbt", memo);
    const auto count = static_cast<uint16_t>(table.size());
    for (const bool fold : {false, true}) {
      std::vector<uint8_t> bytes(memo.begin(), memo.end());
      std::string wanted = word;
      if (fold) {
        FoldBytes(bytes.data(), bytes.size());
        wanted = FoldedWord(word);
      }
      std::vector<uint8_t> whole;
      PostsHoldingWord(bytes, table.data(), count, wanted, &whole);
      const std::vector<uint8_t> needle(wanted.begin(), wanted.end());
      const bool anywhere = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end()) != bytes.end();
      for (const std::size_t piece : {wanted.size(), std::size_t{7}, std::size_t{513}, kMemoPiece}) {
        SCOPED_TRACE(piece);
        FilePieces f;
        ASSERT_EQ(OpenFilePieces("memo.dbt", &f), 0);
        std::vector<uint8_t> pieces;
        ASSERT_EQ(PostsHoldingWordIn(f, table.data(), count, wanted, fold, &pieces, piece), 0);
        EXPECT_EQ(pieces, whole) << "word " << word << (fold ? " folded" : "");
        for (uint8_t h : whole) ++(h != 0 ? held : not_held);
        bool holds = false;
        ASSERT_EQ(MemoHoldsWord(f, wanted, fold, kMemoReach, &holds, piece), 0);
        EXPECT_EQ(holds, anywhere);
      }
    }
    // The lines of each post, block by block.
    FilePieces f;
    ASSERT_EQ(OpenFilePieces("memo.dbt", &f), 0);
    const std::span<const uint8_t> all(reinterpret_cast<const uint8_t*>(memo.data()), memo.size());
    for (const PostPlace& place : table) {
      std::vector<std::string> lines;
      ASSERT_EQ(EachViewerLine(f, place.h, [&](const std::string& line) { lines.push_back(line); }), 0);
      EXPECT_EQ(lines, PostLines(all, place.h));
    }
  }
  EXPECT_GT(held, 100u);
  EXPECT_GT(not_held, 100u);
}

// Nothing is read beyond the reach of the table's posts: the pieces stop
// there, whatever lies behind.
TEST_F(MemoScanTest, NothingBeyondThePostsReachIsSearched) {
  std::string memo(8 * kMemoBlockSize, 'x');
  memo.replace(6 * kMemoBlockSize, 4, "Wort");
  dir()->Write("memo.dbt", memo);
  std::vector<PostPlace> table(1);
  table[0].h = BlankPostHeader();
  table[0].h.memo_block = 1;
  table[0].h.block_count = 2;
  FilePieces f;
  ASSERT_EQ(OpenFilePieces("memo.dbt", &f), 0);
  std::vector<uint8_t> holds;
  ASSERT_EQ(PostsHoldingWordIn(f, table.data(), 1, "Wort", false, &holds, 512), 0);
  EXPECT_EQ(holds, std::vector<uint8_t>{0});
  bool anywhere = false;
  ASSERT_EQ(MemoHoldsWord(f, "Wort", false, 6 * kMemoBlockSize + 3, &anywhere), 0);
  EXPECT_FALSE(anywhere);
  ASSERT_EQ(MemoHoldsWord(f, "Wort", false, 6 * kMemoBlockSize + 4, &anywhere), 0);
  EXPECT_TRUE(anywhere);
}

}  // namespace
