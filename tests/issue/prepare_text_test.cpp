#include "issue/prepare_text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "issue/dbf.h"
#include "issue/issue_state.h"
#include "platform/files/dosfile.h"
#include "support/post_fixture.h"
#include "support/screen_test.h"

namespace {

// The lines of a stream by one rule, fed in pieces of `piece` bytes, each
// line checked for its 80 characters and CR LF and returned without them.
std::vector<std::string> Lines(bool fill_rule, const std::string& bytes, std::size_t piece) {
  LineBreaker b;
  StartLines(&b, fill_rule);
  std::string all;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    const std::size_t n = std::min(piece, bytes.size() - at);
    const bool more = FeedLines(&b, reinterpret_cast<const uint8_t*>(bytes.data() + at), static_cast<uint32_t>(n));
    all += b.out;
    b.out.clear();
    if (!more) break;
  }
  FinishLines(&b);
  all += b.out;
  std::vector<std::string> out;
  EXPECT_EQ(all.size() % kLineRecordBytes, 0u);
  for (std::size_t at = 0; at + kLineRecordBytes <= all.size(); at += kLineRecordBytes) {
    EXPECT_EQ(all.substr(at + 80, 2), "\r\n");
    out.push_back(all.substr(at, 80));
  }
  EXPECT_EQ(b.lines, out.size());
  return out;
}

// A line as the file holds it: a blank in column 1, then text, blanks to 80.
std::string L(const std::string& text) {
  std::string s = " " + text;
  s.resize(80, ' ');
  return s;
}

std::vector<std::string> Ls(std::initializer_list<std::string> texts) {
  std::vector<std::string> out;
  for (const auto& t : texts) out.push_back(L(t));
  return out;
}

std::string Rep(int n, char c) { return std::string(static_cast<std::size_t>(n), c); }

struct RuleCase {
  const char* what;
  bool fill_rule;
  std::string bytes;
  std::vector<std::string> lines;
};

TEST(LineRules, Cases) {
  const std::string a39 = Rep(39, 'a'), a60 = Rep(60, 'x');
  const std::vector<RuleCase> cases = {
      // Both rules.
      {"crlf keeps the line feed", true, "ABCDE\r\n\x1a", Ls({"ABCDE", "\n"})},
      {"crlf leaves it out", false, "ABCDE\r\n\x1a", Ls({"ABCDE", ""})},
      {"empty text", true, "\x1a", Ls({""})},
      {"empty text", false, "\x1a", Ls({""})},
      {"empty work copy", true, "", Ls({""})},
      {"empty work copy", false, "", Ls({""})},
      {"text behind the end", true, "AB\x1a" "CD\r\x1a", Ls({"AB"})},
      {"text behind the end", false, "AB\x1a" "CD\r\x1a", Ls({"AB"})},
      // The end of the work copy acts as an end-of-text byte for a line that
      // has taken something, and writes nothing more otherwise.
      {"no end byte", true, "AB\r\nCD", Ls({"AB", "\nCD"})},
      {"no end byte after cr", true, "AB\r", Ls({"AB"})},
      {"no end byte", false, "AB\r\nCD", Ls({"AB", "CD"})},
      {"no end byte after cr", false, "AB\r", Ls({"AB"})},

      // E-WIRLO: fill to column 80, move the last word.
      {"78 then cr is one line", true, Rep(78, 'a') + "\rZ\x1a", Ls({Rep(78, 'a'), "Z"})},
      {"79 moves the last word", true, a60 + " " + Rep(18, 'y') + "\x1a", Ls({a60 + " ", Rep(18, 'y')})},
      {"moved word goes on", true, a60 + " " + Rep(25, 'y') + " z\x1a", Ls({a60 + " ", Rep(25, 'y') + " z"})},
      {"79 letters written whole", true, Rep(79, 'a') + "more\x1a", Ls({Rep(79, 'a'), "more"})},
      {"blank in column 80, then cr", true, Rep(78, 'a') + " \rZ\x1a", Ls({Rep(78, 'a') + " ", "", "Z"})},
      {"cut after column 80, then cr", true, Rep(79, 'a') + "\rZ\x1a", Ls({Rep(79, 'a'), "", "Z"})},
      {"last blank in column 30 cuts", true, Rep(28, 'a') + " " + Rep(60, 'b') + "\x1a",
       Ls({Rep(28, 'a') + " " + Rep(50, 'b'), Rep(10, 'b')})},
      {"blank in column 41 breaks", true, a39 + " " + Rep(50, 'b') + "\x1a", Ls({a39 + " ", Rep(50, 'b')})},
      {"blank in column 40 cuts", true, Rep(38, 'a') + " " + Rep(50, 'b') + "\x1a",
       Ls({Rep(38, 'a') + " " + Rep(40, 'b'), Rep(10, 'b')})},
      {"control byte breaks too", true, Rep(50, 'a') + "\t" + Rep(40, 'b') + "\x1a",
       Ls({Rep(50, 'a') + "\t", Rep(40, 'b')})},
      {"bytes from 128 are letters", true, Rep(30, 'a') + " " + Rep(60, '\x81') + "\x1a",
       Ls({Rep(30, 'a') + " " + Rep(48, '\x81'), Rep(12, '\x81')})},
      {"only the highest break counts", true, Rep(45, 'a') + " " + Rep(10, 'b') + " " + Rep(30, 'c') + "\x1a",
       Ls({Rep(45, 'a') + " " + Rep(10, 'b') + " ", Rep(30, 'c')})},

      // EWIRLO: cut after 78 bytes taken.
      {"100 letters", false, Rep(100, 'a') + "\x1a", Ls({Rep(78, 'a'), Rep(22, 'a')})},
      {"78 then cr lf is one line", false, Rep(78, 'a') + "\r\nnext\x1a", Ls({Rep(78, 'a'), "next"})},
      {"77 then cr lf", false, Rep(77, 'a') + "\r\nX\x1a", Ls({Rep(77, 'a'), "X"})},
      {"blanks at the cut are skipped", false, Rep(77, 'a') + "    \r\nX\x1a", Ls({Rep(77, 'a'), "X"})},
      {"blanks then a letter", false, Rep(77, 'a') + "   bcd\x1a", Ls({Rep(77, 'a'), "bcd"})},
      {"letter at the cut, letter after", false, Rep(80, 'a') + "\x1a", Ls({Rep(78, 'a'), "aa"})},
      {"end byte is never skipped", false, Rep(78, 'a') + "\x1a", Ls({Rep(78, 'a'), ""})},
      {"end byte after cut blanks", false, Rep(77, 'a') + "  \x1a", Ls({Rep(77, 'a'), ""})},
      {"low bytes left out, counted", false, "\t\x01" + Rep(76, 'a') + "bc\x1a", Ls({Rep(76, 'a'), "bc"})},
      {"14 and up are shown", false, "a\x0e\x1f" "b\x1a", Ls({"a\x0e\x1f" "b"})},
  };
  for (const auto& c : cases) EXPECT_EQ(Lines(c.fill_rule, c.bytes, 1 << 20), c.lines) << c.what;
}

// Texts that exercise every state the rules carry over a piece boundary:
// long words, runs of blanks, bare CR and CR LF, tabs, bytes from 128,
// lines close to the cut and break columns.
std::string MixedText(unsigned seed, std::size_t n) {
  std::mt19937 rng(seed);
  const char alphabet[] = "abcdefghij      \r\n\t\x01\x84\x81\xe1XYZ.,";
  std::string s;
  while (s.size() < n) {
    switch (rng() % 6) {
      case 0: s += Rep(static_cast<int>(70 + rng() % 20), 'w'); break;   // words of 70 .. 89
      case 1: s += Rep(static_cast<int>(1 + rng() % 5), ' '); break;
      default: s += alphabet[rng() % (sizeof alphabet - 1)];
    }
  }
  return s;
}

TEST(LineRules, SameLinesForEveryPieceSize) {
  for (bool fill : {true, false}) {
    for (unsigned seed : {1u, 2u, 3u}) {
      std::string text = MixedText(seed, 2500) + "\x1a" + "after the end";
      const auto whole = Lines(fill, text, text.size());
      ASSERT_GT(whole.size(), 20u);
      for (std::size_t piece = 1; piece <= 701; ++piece)
        ASSERT_EQ(Lines(fill, text, piece), whole) << "fill " << fill << " seed " << seed << " piece " << piece;
      // Without an end-of-text byte the end of the stream ends the text.
      text = MixedText(seed + 10, 1500);
      const auto open = Lines(fill, text, text.size());
      for (std::size_t piece : {1u, 2u, 77u, 78u, 79u, 80u, 600u, 700u})
        ASSERT_EQ(Lines(fill, text, piece), open) << "fill " << fill << " piece " << piece;
    }
  }
}

// A memo file: block 0 the header, then each text from the next free block
// on, padded to whole blocks with `fill`.
struct Memo {
  std::string bytes;
  std::vector<std::pair<uint16_t, uint16_t>> at;  // memo_block, blocks used
};

Memo BuildMemo(const std::vector<std::string>& texts, char fill = '\0') {
  Memo m;
  m.bytes.assign(kMemoBlockSize, '\0');
  for (const auto& t : texts) {
    const auto block = static_cast<uint16_t>(m.bytes.size() / kMemoBlockSize);
    std::string padded = t;
    padded.resize((t.size() + kMemoBlockSize - 1) / kMemoBlockSize * kMemoBlockSize, fill);
    m.bytes += padded;
    m.at.emplace_back(block, static_cast<uint16_t>(padded.size() / kMemoBlockSize));
  }
  const auto next = static_cast<uint32_t>(m.bytes.size() / kMemoBlockSize);
  for (int i = 0; i < 4; ++i) m.bytes[static_cast<std::size_t>(i)] = static_cast<char>((next >> (8 * i)) & 0xFF);
  return m;
}

std::string FileLines(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

class PrepareTextTest : public ScreenTest {
 protected:
  // Posts 0, 1, ... of issue 1997-03, one per text, with block counts as
  // the analysis would give them (0 keeps them open-ended).
  void Issue(const std::vector<std::string>& texts, char fill = '\0', bool counts = true) {
    const Memo m = BuildMemo(texts, fill);
    dir()->Write("1997-03.DBT", m.bytes);
    std::vector<PostHeader> posts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      PostHeader p = MakePost('I', 1000, static_cast<uint16_t>(i + 5), "Pseudo", "Thema");
      p.memo_block = m.at[i].first;
      p.block_count = counts ? m.at[i].second : 0;
      posts.push_back(p);
    }
    InstallPostTable(posts, "1997-03");
    g_text.prepared_post = g_edition->no_post_prepared;
  }

  // As the post list and the viewer call it: header first (E-WIRLO).
  RunOutcome Prepare(uint16_t post) {
    g_text.current_post_header = Post(post);
    return RunScreen([&] { PrepareText(post); });
  }
};

TEST_F(PrepareTextTest, LinesOfAPostInBothEditions) {
  for (const Edition* e : {&kMultiEdition, &kSingleEdition}) {
    UseEdition(*e);
    Issue({"first\x1a", "ABCDE\r\nsecond\x1a"});
    ASSERT_EQ(Prepare(1).kind, RunOutcome::kReturned);
    EXPECT_EQ(g_text.line_count, 2);
    EXPECT_EQ(g_text.prepared_post, 1);
    EXPECT_EQ(dir()->Read("ZEIG"), FileLines(Ls({"ABCDE", e->multi_issue ? "\nsecond" : "second"})));
    EXPECT_EQ(dir()->Read("INT.ZEK").size(), 512u);
  }
}

TEST_F(PrepareTextTest, BlocksCopiedByEdition) {
  // A text whose end byte sits in its first block, followed by two blocks
  // of another text without one.
  const std::string text = "Hallo\x1a" "behind the end in the same block";
  const std::string rest(700, 'r');
  for (const Edition* e : {&kMultiEdition, &kSingleEdition}) {
    UseEdition(*e);
    Issue({text, rest}, '\0', /*counts=*/false);
    ASSERT_EQ(Prepare(0).kind, RunOutcome::kReturned);
    // E-WIRLO stops behind the block with the end byte; EWIRLO copies to
    // the end of the memo file (the short last block as far as it goes).
    const std::string work = dir()->Read("INT.ZEK");
    EXPECT_EQ(work.size(), e->multi_issue ? 512u : 512u + 1024u) << e->program_name;
    EXPECT_EQ(work.substr(0, text.size()), text);
    EXPECT_EQ(dir()->Read("ZEIG"), FileLines(Ls({"Hallo"})));
  }
  // The block count limits both, also before an end byte.
  for (const Edition* e : {&kMultiEdition, &kSingleEdition}) {
    UseEdition(*e);
    Issue({Rep(600, 'a') + "\x1a"}, 'z');
    Post(0).block_count = 1;
    ASSERT_EQ(Prepare(0).kind, RunOutcome::kReturned);
    EXPECT_EQ(dir()->Read("INT.ZEK"), Rep(512, 'a'));
    EXPECT_EQ(g_text.line_count, 7);  // 512 letters: 79 or 78 a line
  }
}

TEST_F(PrepareTextTest, ShortOrMissingMemoBlocks) {
  // A memo file cut inside the text's last block, and a post that points
  // beyond the memo file: the text is what is there, or one blank line.
  Issue({"x"});
  std::string dbt = dir()->Read("1997-03.DBT");
  dir()->Write("1997-03.DBT", dbt.substr(0, 512) + "short text");
  Post(0).block_count = 0;
  ASSERT_EQ(Prepare(0).kind, RunOutcome::kReturned);
  EXPECT_EQ(dir()->Read("ZEIG"), FileLines(Ls({"short text"})));
  g_text.prepared_post = g_edition->no_post_prepared;
  Post(0).memo_block = 90;
  ASSERT_EQ(Prepare(0).kind, RunOutcome::kReturned);
  EXPECT_EQ(g_text.line_count, 1);
  EXPECT_EQ(dir()->Read("ZEIG"), FileLines(Ls({""})));
}

TEST_F(PrepareTextTest, PreparedPostReadsTheMemoFileOnce) {
  for (const Edition* e : {&kMultiEdition, &kSingleEdition}) {
    UseEdition(*e);
    Issue({"one\x1a", "two\r\nlines\x1a"});
    ASSERT_EQ(Prepare(1).kind, RunOutcome::kReturned);
    const std::string lines = dir()->Read("ZEIG");
    // Viewing and then printing the same post: the second call neither
    // reads nor writes a file.
    ASSERT_EQ(unlink("1997-03.DBT"), 0);
    g_dos_fault = DosFault{DosOp::kCreate, 0, kDosAccessDenied};
    ASSERT_EQ(Prepare(1).kind, RunOutcome::kReturned) << e->program_name;
    g_dos_fault = DosFault{};
    EXPECT_EQ(g_text.line_count, 2);
    EXPECT_EQ(dir()->Read("ZEIG"), lines);
    EXPECT_EQ(g_text.prepared_post, 1);
  }
}

TEST_F(PrepareTextTest, SingleEditionReadsItsOpenMemoFile) {
  // EWIRLO keeps the memo file open while the issue is in use: the text
  // comes from there, even when the name is gone; E-WIRLO opens by name.
  UseEdition(kSingleEdition);
  Issue({"kept open\x1a"});
  ASSERT_EQ(DosOpenRead("1997-03.dbt", &g_issue.memo_file), kDosOk);
  ASSERT_EQ(unlink("1997-03.DBT"), 0);
  ASSERT_EQ(Prepare(0).kind, RunOutcome::kReturned);
  EXPECT_EQ(dir()->Read("ZEIG"), FileLines(Ls({"kept open"})));
  EXPECT_GE(g_issue.memo_file.fd, 0);  // still open for the next post
  DosClose(g_issue.memo_file);

  UseEdition(kMultiEdition);
  g_text.prepared_post = g_edition->no_post_prepared;
  RunOutcome r = Prepare(0);
  EXPECT_EQ(r.kind, RunOutcome::kEnded);
  EXPECT_TRUE(r.runtime_error);
  EXPECT_EQ(r.exit_code, kDosFileNotFound);
}

TEST_F(PrepareTextTest, FileErrorsEndTheProgram) {
  struct Fault {
    DosOp op;
    int skip;
    int code;
  };
  // Opening the memo file, creating the work copy, reading a block,
  // writing the line file (the second write, after the work copy's).
  for (const Fault f : {Fault{DosOp::kOpen, 0, kDosFileNotFound}, Fault{DosOp::kCreate, 0, kDosAccessDenied},
                        Fault{DosOp::kRead, 0, kDosDiskReadError}, Fault{DosOp::kWrite, 1, kDosDiskWriteError},
                        Fault{DosOp::kCreate, 1, kDosAccessDenied}}) {
    Issue({"text\x1a"});
    g_dos_fault = DosFault{f.op, f.skip, f.code};
    RunOutcome r = Prepare(0);
    g_dos_fault = DosFault{};
    EXPECT_EQ(r.kind, RunOutcome::kEnded);
    EXPECT_TRUE(r.runtime_error);
    EXPECT_EQ(r.exit_code, f.code);
  }
}

TEST_F(PrepareTextTest, LinksUnderTheTemporaryNamesAreNotFollowed) {
  Issue({"text\x1a"});
  dir()->Write("victim", "keep me");
  ASSERT_EQ(symlink("victim", "INT.ZEK"), 0);
  ASSERT_EQ(symlink("victim", "zeig"), 0);
  ASSERT_EQ(Prepare(0).kind, RunOutcome::kReturned);
  EXPECT_EQ(dir()->Read("victim"), "keep me");
  struct stat st {};
  ASSERT_EQ(lstat("INT.ZEK", &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  ASSERT_EQ(lstat("zeig", &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(dir()->Read("zeig"), FileLines(Ls({"text"})));
}

TEST_F(PrepareTextTest, BreakLinesReadsAnyPieceSize) {
  // The same text through the files, in every piece size up to the
  // edition's.
  for (const Edition* e : {&kMultiEdition, &kSingleEdition}) {
    UseEdition(*e);
    const std::string text = MixedText(7, 1800) + "\x1a";
    dir()->Write("INT.ZEK", text);
    const std::string expect = FileLines(Lines(e->multi_issue, text, text.size()));
    for (uint32_t piece = 1; piece <= 701; piece += (piece < 90 ? 1 : 37)) {
      g_text.prepared_post = g_edition->no_post_prepared;
      uint16_t n = 0;
      ASSERT_EQ(RunScreen([&] { n = BreakLines(3, piece); }).kind, RunOutcome::kReturned);
      ASSERT_EQ(dir()->Read("ZEIG"), expect) << "piece " << piece;
      EXPECT_EQ(n * 82u, expect.size());
    }
  }
}

}  // namespace
