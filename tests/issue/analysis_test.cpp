/*
 * Runs the analysis of issues on small .DBF and .DBT pairs built in memory and written to the
 * current directory, and checks the post table, the category counts, the screen and the way the
 * run ended. Most tests go from sample posts through BuildIssue and Write to Analyse, which names
 * the current issue and runs AnalyseIssue inside RunScreen. Results are read from the shared
 * globals g_issue and g_store, so what one run leaves there is still seen by the next run of the
 * same test. A run that needs a key and finds none comes back as kWaitingForKey, which lets a test
 * look at a box before a second run with a key goes past it.
 */
#include "issue/analysis.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <random>

#include "browse/catalogue.h"
#include "issue/issue_state.h"
#include "issue/select.h"
#include "issue/store.h"
#include "platform/files/dosfile.h"
#include "platform/platform.h"
#include "platform/memory/xms.h"
#include "screen/toolkit.h"
#include "support/screen_test.h"
#include "tools/lib/issue_writer.h"

namespace {

// Gives each test a blank working area and the catalogue's own category lookup, so a hook or a
// table set by one test does not reach the next.
class AnalysisTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    g_issue_exit_path = nullptr;
    g_category_index = CategoryIndex;
    // The working area as the memory set-up takes it: counts, then the
    // post table from byte 232.
    g_store.working_area.assign(kWorkingAreaBytes, 0);
    // The table is a view into the working area's buffer, not memory of its own. It has to be set
    // after the assign above, which may move the buffer, and again whenever the area is resized.
    g_issue.post_table = reinterpret_cast<PostPlace*>(g_store.working_area.data() + kPostTableOffset);
    g_issue.max_posts = kMaxPostsCap;
  }
  void TearDown() override {
    // Runs after a failed ASSERT too, so a table that the single edition took for itself is given
    // back even when a test stops half way.
    FreeIssueMemory();
    ScreenTest::TearDown();
  }
};

// The topic is made from the key, such as "Thema 1000-5", so a post can be recognised by it.
// Fields not set here keep the defaults of SamplePost.
SamplePost MakeSample(uint16_t category, uint16_t number, const std::string& pseudonym = "Leser",
                      std::string text = "Text") {
  SamplePost p;
  p.category = category;
  p.number = number;
  p.pseudonym = pseudonym;
  p.topic = "Thema " + std::to_string(category) + "-" + std::to_string(number);
  p.text = std::move(text);
  return p;
}

// Cycles through seven categories, 1000 to 1060, and the numbers 1 to 900, so neighbouring records
// differ in category and the file is not in table order. Post 8, for example, is 1010-9.
std::vector<SamplePost> ManyPosts(uint32_t n) {
  std::vector<SamplePost> posts;
  for (uint32_t i = 0; i < n; ++i) posts.push_back(MakeSample(static_cast<uint16_t>(1000 + i % 7 * 10), static_cast<uint16_t>(i % 900 + 1)));
  return posts;
}

// ASSERT_TRUE leaves only this function, which must be void for it. A failed write marks the test
// as failed, but the calling test goes on.
void Write(const std::string& name, const IssueFiles& files) { ASSERT_TRUE(WriteIssue(name, files)); }

// The result is stored only when AnalyseIssue returns. In a run that stops at a key or ends the
// program, accepted keeps what the caller put there, so callers preset it to the opposite of what
// they expect.
RunOutcome Analyse(const std::string& name, bool* accepted = nullptr) {
  g_issue.current_issue_name = name;
  return RunScreen([&] {
    const bool ok = AnalyseIssue();
    if (accepted != nullptr) *accepted = ok;
  });
}

std::string Key(const PostHeader& p) { return std::to_string(p.category) + "-" + std::to_string(p.post_number); }

// Low byte first, as the header of a .DBF stores its 16-bit fields: 5000 (1388h) becomes 88h, 13h.
// The string must already reach past at + 1.
void SetU16(std::string& s, std::size_t at, uint32_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8 & 0xFF);
}

// The file holds 1010-1 before 1000-1. Issues 1997-01 and 1997-02 must keep that order, and other
// names, even one that is no date, get the sorted table. Tests below pick one of these two names
// when they need table place and record number to agree.
TEST_F(AnalysisTest, OrderedInsertionIsOffOnlyForTheFirstTwoIssues) {
  const IssueFiles files = BuildIssue({MakeSample(1010, 1), MakeSample(1000, 1)});
  struct Case {
    const char* name;
    const char* first;
  } cases[] = {{"1997-01", "1010-1"}, {"1997-02", "1010-1"}, {"1997-03", "1000-1"}, {"TEST", "1000-1"}};
  for (const Case& c : cases) {
    Write(c.name, files);
    bool ok = false;
    ASSERT_EQ(Analyse(c.name, &ok).kind, RunOutcome::kReturned);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Key(Post(0)), c.first) << c.name;
    // The record index stays the place in the file: when 1000-1 moves to the front it still says
    // 1, which is what leads back to the record.
    EXPECT_EQ(Post(0).record_index, std::string(c.first) == "1010-1" ? 0 : 1) << c.name;
  }
}

// The one-pass ordering of the analysis gives exactly the table that
// inserting post by post gives, equal posts in file order included.
TEST_F(AnalysisTest, OrderEqualsInsertingPostByPost) {
  // The fixed seed gives the same posts in every run. Four categories times six numbers make only
  // 24 keys for 300 posts, so there are many equal posts whose order among themselves can go
  // wrong.
  std::mt19937 rng(7);
  std::vector<SamplePost> posts;
  for (int i = 0; i < 300; ++i)
    posts.push_back(MakeSample(static_cast<uint16_t>(1000 + rng() % 4 * 100), static_cast<uint16_t>(rng() % 6),
                               "P" + std::to_string(i)));
  IssueFiles files = BuildIssue(posts);
  // Values at both ends of 16 bits: the sort counts over the whole range.
  files.dbf.replace(DbfRecordOffset(files.dbf, 10) + 18, 4, "  -1");  // category FFFFh
  // The fields patched here lie at fixed offsets in the record: category at 18 with four
  // characters, post number at 23 with three. Each replacement has exactly the field's width, or
  // all records behind it would shift.
  files.dbf.replace(DbfRecordOffset(files.dbf, 20) + 18, 4, "   0");
  files.dbf.replace(DbfRecordOffset(files.dbf, 30) + 23, 3, " -1");   // number FFFFh
  files.dbf.replace(DbfRecordOffset(files.dbf, 40) + 18, 4, "  -1");
  files.dbf.replace(DbfRecordOffset(files.dbf, 40) + 23, 3, " -1");
  Write("1998-01", files);
  ASSERT_EQ(Analyse("1998-01").kind, RunOutcome::kReturned);
  std::vector<PostPlace> analysed(g_issue.post_table, g_issue.post_table + 300);
  // Record 20 has the one category 0 and so comes first. Records 10 and 40 share category FFFFh,
  // and 40 comes last because its number is FFFFh too, while that of 10 is at most 5.
  EXPECT_EQ(20, analysed[0].h.record_index);
  EXPECT_EQ(40, analysed[299].h.record_index);

  // The same posts, in file order, through InsertPost.
  std::vector<PostPlace> file_order(301);
  // Undoes the sorting: each entry goes back to the place its record index names, which gives the
  // posts in file order without reading the file again.
  for (const PostPlace& p : analysed) file_order[p.h.record_index] = p;
  std::vector<PostPlace> table(301);
  g_issue.post_table = table.data();
  // InsertPost finds the place and moves the later entries up, but the caller fills the entry. It
  // must be filled before the next call, which compares against it. At each call r is both the
  // record index and the number of posts already placed.
  for (uint16_t r = 0; r < 300; ++r) table[InsertPost(file_order[r].h.category, file_order[r].h.post_number, r)] = file_order[r];
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(analysed[i].h.record_index, table[i].h.record_index) << i;
    if (i > 0 && analysed[i].h.category == analysed[i - 1].h.category &&
        analysed[i].h.post_number == analysed[i - 1].h.post_number) {
      EXPECT_GT(analysed[i].h.record_index, analysed[i - 1].h.record_index);
    }
  }
}

// Traced by record index, the table grows as 0; 0 1; 2 0 1; 2 3 0 1; 2 3 0 1 4; 2 3 0 1 5 4. The
// last post, a third 1000-5, goes behind its two equals and pushes 1001-0 from place 4 to 5.
TEST_F(AnalysisTest, InsertPostPlacesEqualPostsBehindAndMovesTheRest) {
  std::vector<PostPlace> table(8);
  g_issue.post_table = table.data();
  const uint16_t posts[][2] = {{1000, 5}, {1000, 5}, {999, 1}, {1000, 4}, {1001, 0}, {1000, 5}};
  const uint16_t places[] = {0, 1, 0, 1, 4, 4};
  for (uint16_t r = 0; r < 6; ++r) {
    const uint16_t s = InsertPost(posts[r][0], posts[r][1], r);
    EXPECT_EQ(s, places[r]) << r;
    table[s].h.category = posts[r][0];
    table[s].h.post_number = posts[r][1];
    table[s].h.record_index = r;
  }
  const uint16_t expected_records[] = {2, 3, 0, 1, 5, 4};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(table[i].h.record_index, expected_records[i]) << i;
}

TEST_F(AnalysisTest, HeaderFieldsAndWindow) {
  SamplePost a = MakeSample(1000, 12, "Anna Leserin");
  a.type = 'A';
  a.ref_issue = 1;
  a.ref_year = 97;
  a.ref_category = 1010;
  a.ref_number = 3;
  SamplePost odd = MakeSample(1200, 1);
  odd.type = 'X';  // stored as found
  IssueWriteOptions o;
  o.mark_first_deleted = true;  // a deleted record is a post like all others
  IssueFiles files = BuildIssue({a, odd}, o);
  // Byte 4 is the low byte of the record count in the header. The window shows this 7, while
  // post_count must still come out as the two records really there.
  files.dbf[4] = 7;  // the stored count is only shown
  Write("1997-02", files);
  ASSERT_EQ(Analyse("1997-02").kind, RunOutcome::kReturned);
  ASSERT_EQ(g_issue.post_count, 2);
  const PostHeader& p = Post(0);
  EXPECT_EQ(p.post_type, 'A');
  EXPECT_EQ(p.post_number, 12);
  EXPECT_EQ(p.pseudonym_len, 24);
  // Text fields keep their padding: the twelve characters of the name are filled with blanks to
  // the full width of 24, and the length is that of the field, not of the name.
  EXPECT_EQ(std::string(Pseudonym(p)), "Anna Leserin            ");
  EXPECT_EQ(p.topic_len, 50);
  EXPECT_EQ(p.ref_issue, 1);
  EXPECT_EQ(p.ref_year, 97);
  EXPECT_EQ(p.ref_category, 1010);
  EXPECT_EQ(p.ref_number, 3);
  EXPECT_EQ(p.selection_mark, 0);
  EXPECT_EQ(Post(1).post_type, 'X');
  EXPECT_EQ(g_issue.record_length, kWriterRecordLength);
  // data_start counts the bytes of the file from 1, so it is one more than the offset of the first
  // record.
  EXPECT_EQ(g_issue.data_start, static_cast<uint32_t>(DbfRecordOffset(files.dbf, 0) + 1));

  EXPECT_EQ(TextAt(32, 14, 18), "ZEK-1997-02-Inhalt");
  EXPECT_EQ(TextAt(33, 16, 16), "(   7  Beiträge)");
  EXPECT_EQ(TextAt(33, 18, 16), "wird  analysiert");
  EXPECT_EQ(AttrAt(32, 14), 127);
}

// A count is the next record's memo block minus this one's; the last record uses the next free
// block and adds one. Blocks 1, 3, 4 and next free 6 give 3-1=2, 4-3=1 and 6-4+1=3. In reverse
// order the differences are negative and wrap in 16 bits: 3-4 is 65535 and 1-3 is 65534.
TEST_F(AnalysisTest, BlockCountsFollowTheFileOrder) {
  const std::string two_blocks(600, 'x');
  struct Case {
    const char* name;
    IssueWriteOptions options;
    std::vector<uint16_t> memo, counts;  // in table order
  } cases[] = {
      // memo blocks 1, 3, 4 and next free block 6
      {"1997-01", {}, {1, 3, 4}, {2, 1, 3}},
      // texts stored in reverse: the next record's text lies before this one
      {"1997-02", [] { IssueWriteOptions o; o.memo_in_record_order = false; return o; }(), {4, 3, 1},
       {65535, 65534, 6}},
  };
  for (const Case& c : cases) {
    Write(c.name, BuildIssue({MakeSample(1000, 1, "a", two_blocks), MakeSample(1000, 2, "b"),
                              MakeSample(1000, 3, "c", two_blocks)}, c.options));
    ASSERT_EQ(Analyse(c.name).kind, RunOutcome::kReturned);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(Post(i).memo_block, c.memo[i]) << c.name << " " << i;
      EXPECT_EQ(Post(i).block_count, c.counts[i]) << c.name << " " << i;
    }
  }
  // In an ordered issue each post keeps its own count when it moves.
  Write("1997-03", BuildIssue({MakeSample(1010, 1, "a", two_blocks), MakeSample(1000, 1, "b")}));
  // The count has to be worked out from the neighbour in the file, before sorting. Record 0, at
  // block 1, gets 3-1=2 although it ends up last in the table.
  ASSERT_EQ(Analyse("1997-03").kind, RunOutcome::kReturned);
  EXPECT_EQ(Key(Post(0)), "1000-1");
  EXPECT_EQ(Post(0).block_count, 2);  // next free 4 - 3 + 1
  EXPECT_EQ(Post(1).block_count, 2);
}

TEST_F(AnalysisTest, CategoryCounts) {
  // A category between two catalogue entries counts under the higher one.
  int gap = 1;
  while (CategoryAt(gap + 1) == CategoryAt(gap) + 1) ++gap;
  // The loop above stops at the first entry whose successor is not the next number, so one more
  // than that entry is a category the catalogue does not list.
  const auto between = static_cast<uint16_t>(CategoryAt(gap) + 1);
  // A category without catalogue index (the catalogue gives none above
  // 10000, which a four-character field cannot hold, so the hook stands in
  // for it) has no counter, but its post stays in the table.
  static uint16_t without_index;
  // Static because the hook is a plain function pointer: a lambda that captures a local variable
  // could not be converted to it.
  without_index = 1990;
  g_category_index = [](uint16_t c) { return c == without_index ? 0 : CategoryIndex(c); };
  Write("1998-01", BuildIssue({MakeSample(1000, 1), MakeSample(1000, 2), MakeSample(between, 1),
                               MakeSample(without_index, 1), MakeSample(9999, 1)}));
  ASSERT_EQ(Analyse("1998-01").kind, RunOutcome::kReturned);
  EXPECT_EQ(g_issue.post_count, 5);
  EXPECT_EQ(g_issue.category_post_counts[CategoryIndex(1000)], 2);
  EXPECT_EQ(g_issue.category_post_counts[gap + 1], 1);
  EXPECT_EQ(g_issue.category_post_counts[kCatalogueEntries], 1);  // 9999 under the closing 10000
  EXPECT_EQ(g_issue.category_post_counts[0], 0);
  int total = 0;
  for (uint16_t n : g_issue.category_post_counts) total += n;
  // Five posts but a sum of four: the post with index 0 is left out of the counters altogether and
  // is not collected in counter 0.
  EXPECT_EQ(total, 4);
  EXPECT_EQ(Post(3).category, without_index);
}

// Post counts around the thresholds of the progress bar: the bar drawn in
// full, and one character per 70 records written over it from record 140,
// a blank on a monochrome display.
TEST_F(AnalysisTest, ProgressBar) {
  struct Case {
    uint32_t posts;
    bool monochrome;
    int x1, x2;  // the frame; 0 = no bar
    int drawn;
  } cases[] = {{349, false, 0, 0, 0}, {350, false, 36, 45, 4}, {700, false, 35, 47, 9}, {700, true, 35, 47, 9}};
  for (const Case& c : cases) {
    InstallHeadless();
    if (c.monochrome) g_machine.equipment_word |= 0x30;
    Write("1998-01", BuildIssue(ManyPosts(c.posts)));
    ASSERT_EQ(Analyse("1998-01").kind, RunOutcome::kReturned);
    if (c.x1 == 0) {
      EXPECT_EQ(TextAt(30, 22, 20), std::string(20, ' '));
      continue;
    }
    EXPECT_EQ(CharAt(c.x1, 22), 218);
    EXPECT_EQ(CharAt(c.x2, 24), 217);
    EXPECT_EQ(AttrAt(c.x1, 22), 30);
    // The bar is centred on column 41: four characters start at column 39, nine at column 37.
    const int bar = 41 - (c.drawn) / 2;
    for (int i = 0; i < c.drawn; ++i) {
      // every character but the last was written again while reading
      const bool rewritten = i < c.drawn - 1;
      // With 350 posts, records 140, 210 and 280 write three of the four characters again; with
      // 700 posts, records 140 to 630 write eight of nine. The last character therefore keeps the
      // attribute 29 of the first drawing.
      EXPECT_EQ(CharAt(bar + i, 23), rewritten && c.monochrome ? ' ' : 178) << c.posts << " " << i;
      EXPECT_EQ(AttrAt(bar + i, 23), rewritten ? 26 : 29) << c.posts << " " << i;
    }
    EXPECT_EQ(CharAt(bar + c.drawn, 23), ' ');
    EXPECT_GE(g_headless.presents, c.drawn);  // the terminal is told as the bar grows
  }
}

// The limit itself is still accepted, one more is refused. The single edition starts with a
// maximum of 0 here and has to set its 4000 itself.
TEST_F(AnalysisTest, TooManyPosts) {
  struct Case {
    const Edition* edition;
    uint16_t max_posts;  // E-WIRLO's from the memory set-up; EWIRLO takes 4000
    uint32_t records;
    bool accepted;
    const char* count_text;
    const char* memory_text;
  } cases[] = {
      {&kMultiEdition, 5, 5, true, "", ""},
      {&kMultiEdition, 5, 6, false, "Die Ausgabe 1998-01 enthält 6 Beiträge.",
       "Das Programm benötigt 530 KB freies RAM - prüfen Sie bitte mit MEM und"},
      {&kSingleEdition, 0, 4000, true, "", ""},
      {&kSingleEdition, 0, 4001, false, "Die Ausgabe 1998-01 enthält 4001 Beiträge.",
       "Das Programm benötigt 580 KB freies RAM - prüfen Sie bitte mit MEM und"},
  };
  // Static so that the exit hook, a lambda without captures, can count in it.
  static int exits;
  for (const Case& c : cases) {
    UseEdition(*c.edition);
    InstallHeadless();
    g_issue.max_posts = c.max_posts;
    Write("1998-01", BuildIssue(ManyPosts(c.records)));
    exits = 0;
    g_issue_exit_path = [] { ++exits; };
    RunOutcome out = Analyse("1998-01");
    if (c.accepted) {
      EXPECT_EQ(out.kind, RunOutcome::kReturned);
      EXPECT_EQ(g_issue.post_count, c.records);
      continue;
    }
    ASSERT_EQ(out.kind, RunOutcome::kWaitingForKey);
    EXPECT_EQ(TextAt(6, 21, 50).find(c.count_text), 0u) << TextAt(6, 21, 50);
    const std::string max_text = c.edition->multi_issue ? "   5" : "4000";
    EXPECT_EQ(TextAt(6, 22, 70), "Mit der vorhandenen Konfiguration sind nur " + max_text + " Beiträge verarbeitbar.");
    EXPECT_EQ(TextAt(6, 23, 70), c.memory_text);
    EXPECT_EQ(TextAt(6, 24, 64), "konfigurieren Sie Ihren Computer mit weniger Treibern und TSR's.");
    EXPECT_EQ(AttrAt(6, 21), 30);
    EXPECT_EQ(AttrAt(6, 23), 31);
    EXPECT_EQ(CharAt(2, 20), 218);
    EXPECT_EQ(TextAt(36, 25, 9), " ▼  ▼  ▼ ");

    InstallHeadless();
    // The same issue again, now with an extended key waiting. Any return to the caller would be
    // wrong here: the program ends with code 0 after calling the exit hook once.
    PushKeys(ExtKey(72));
    out = Analyse("1998-01");
    EXPECT_EQ(out.kind, RunOutcome::kEnded);
    EXPECT_EQ(out.exit_code, 0);
    EXPECT_EQ(exits, 1);
  }
  g_issue_exit_path = nullptr;
}

// 65537 is 1 in 16 bits, so a count cut to that width would pass as an issue with a single post.
// Both the check and the message need the full number.
TEST_F(AnalysisTest, MoreThan65535RecordsAreCountedInFull) {
  IssueFiles files = BuildIssue({MakeSample(1000, 1)});
  const uint32_t header_length = DbfRecordOffset(files.dbf, 0);
  Write("1998-01", files);
  // A sparse file: only the size decides the record count.
  std::filesystem::resize_file("1998-01.DBF", header_length + 65537ull * kWriterRecordLength + 1);
  for (const Edition* e : {&kMultiEdition, &kSingleEdition}) {
    UseEdition(*e);
    InstallHeadless();
    ASSERT_EQ(Analyse("1998-01").kind, RunOutcome::kWaitingForKey);
    EXPECT_EQ(TextAt(6, 21, 43), "Die Ausgabe 1998-01 enthält 65537 Beiträge.");
  }
}

// Damaged issue files: each has one defined outcome, never a crash or a hang.
TEST_F(AnalysisTest, DamagedHeadersAreRefusedWithABox) {
  const IssueFiles good = BuildIssue({MakeSample(1000, 1), MakeSample(1000, 2)});
  struct Case {
    const char* what;
    std::string dbf;
    std::string message;
  } cases[] = {
      {"shorter than its header", "\x03\x61\x01", "  1998-01.DBF  ist zu kurz für eine Ausgabe !"},
      {"header beyond the end", [&] { std::string s = good.dbf; SetU16(s, 8, 5000); return s; }(),
       "  1998-01.DBF : Kopflänge reicht über das Dateiende !"},
      {"record length 0", [&] { std::string s = good.dbf; SetU16(s, 10, 0); return s; }(),
       "  1998-01.DBF : Satzlänge 0 statt mindestens 332 !"},
      {"record length 331", [&] { std::string s = good.dbf; SetU16(s, 10, 331); return s; }(),
       "  1998-01.DBF : Satzlänge 331 statt mindestens 332 !"},
  };
  for (const Case& c : cases) {
    for (const Edition* e : {&kMultiEdition, &kSingleEdition}) {
      UseEdition(*e);
      InstallHeadless();
      Write("1998-01", IssueFiles{c.dbf, good.dbt});
      // A marker value: if a refused issue had already begun to fill the table, the 9 would be
      // gone.
      g_issue.post_count = 9;
      ASSERT_EQ(Analyse("1998-01").kind, RunOutcome::kWaitingForKey) << c.what;
      EXPECT_EQ(TextAt(17, 16, 54).find(c.message), 0u)
          << c.what << ": " << TextAt(17, 16, 54);
      InstallHeadless();
      PushKeys("x");
      // Preset to true, so that the false below can only come from AnalyseIssue. Unlike too many
      // posts, a damaged file does not end the program: after the key the caller carries on.
      bool ok = true;
      ASSERT_EQ(Analyse("1998-01", &ok).kind, RunOutcome::kReturned) << c.what;
      EXPECT_FALSE(ok) << c.what;
      EXPECT_EQ(g_issue.post_count, 9) << c.what;  // the table is not touched
    }
  }
}

TEST_F(AnalysisTest, UnusualButReadableFiles) {
  const std::vector<SamplePost> three = {MakeSample(1000, 1), MakeSample(1000, 2), MakeSample(1000, 3)};
  // Without the final 1Ah the third post is not counted, as one byte is set aside for it: three
  // records of 332 bytes less one are 995 bytes, which hold only two whole records.
  struct Case {
    const char* what;
    IssueFiles files;
    uint16_t posts;
  } cases[] = {
      {"no final 1Ah", BuildIssue(three, [] { IssueWriteOptions o; o.final_eof_byte = false; return o; }()), 2},
      {"long header and records",
       BuildIssue(three, [] {
         IssueWriteOptions o;
         o.extra_header_bytes = 1200;
         o.record_length = 700;
         return o;
       }()),
       3},
      {"no records", BuildIssue({}), 0},
  };
  for (const Case& c : cases) {
    Write("1998-01", c.files);
    bool ok = false;
    ASSERT_EQ(Analyse("1998-01", &ok).kind, RunOutcome::kReturned) << c.what;
    EXPECT_TRUE(ok) << c.what;
    EXPECT_EQ(g_issue.post_count, c.posts) << c.what;
    for (uint16_t i = 0; i < c.posts; ++i) EXPECT_EQ(Post(i).post_number, i + 1) << c.what;
  }
  // The empty issue came last, so the length in its header has replaced the 700 of the case
  // before.
  EXPECT_EQ(g_issue.record_length, 332);

  // Memo numbers beyond the end of the .DBT, a .DBT too short for its next
  // free block, garbage in numeric fields: the analysis takes what it finds.
  IssueFiles files = BuildIssue(three);
  const uint32_t r1 = DbfRecordOffset(files.dbf, 1);
  files.dbf.replace(r1 + 26, 10, "      9999");  // memo block far behind the end
  files.dbf.replace(r1 + 18, 4, "10x0");         // category
  files.dbf.replace(r1 + 23, 3, "1 2");          // post number
  files.dbt = std::string("\x05\x00", 2);
  // Under this name the table stays in file order. Otherwise the broken category, read as 0, would
  // move record 1 to the front and the places checked below would not fit.
  Write("1997-01", files);
  ASSERT_EQ(Analyse("1997-01").kind, RunOutcome::kReturned);
  EXPECT_EQ(Post(1).category, 0);
  EXPECT_EQ(Post(1).post_number, 0);
  EXPECT_EQ(Post(1).memo_block, 9999);
  // Block 9999 of the next record minus block 1. The last post takes the next free block as 0,
  // because two bytes are too few to read it from, and 0-3+1 wraps to 65534.
  EXPECT_EQ(Post(0).block_count, 9998);
  EXPECT_EQ(Post(2).block_count, static_cast<uint16_t>(0 - Post(2).memo_block + 1));  // next free 0
}

// Each issue is complete but for one entry, so the box must name exactly that one. Opening a FIFO
// to read waits until something writes to it, so the kind of entry has to be found out before such
// an open, or the test would hang. Its name in small letters must be found as well.
TEST_F(AnalysisTest, EntriesThatAreNoFilesAreRefused) {
  const IssueFiles good = BuildIssue({MakeSample(1000, 1)});
  std::filesystem::create_directory("1998-01.DBF");
  ASSERT_TRUE(WriteIssue("1998-02", good));
  std::filesystem::remove("1998-02.DBF");
  ASSERT_EQ(mkfifo("1998-02.dbf", 0600), 0);
  ASSERT_TRUE(WriteIssue("1998-03", good));
  std::filesystem::remove("1998-03.DBT");
  std::filesystem::create_directory("1998-03.DBT");
  for (const char* name : {"1998-01", "1998-02"}) {
    InstallHeadless();
    ASSERT_EQ(Analyse(name).kind, RunOutcome::kWaitingForKey);
    EXPECT_EQ(TextAt(17, 16, 40), "  " + std::string(name) + ".DBF  ist keine lesbare Datei !") << name;
  }
  InstallHeadless();
  ASSERT_EQ(Analyse("1998-03").kind, RunOutcome::kWaitingForKey);
  EXPECT_EQ(TextAt(17, 16, 40), "  1998-03.DBT  ist keine lesbare Datei !");
  InstallHeadless();
  PushKeys("x");
  bool ok = true;
  ASSERT_EQ(Analyse("1998-02", &ok).kind, RunOutcome::kReturned);
  EXPECT_FALSE(ok);
}

// The number in a fault tells how many calls of that kind succeed first: 0 hits the opening of the
// .DBF, 1 that of the .DBT. Unlike entries of the wrong kind, these failures show no box and end
// the program with the error's code.
TEST_F(AnalysisTest, UnreadableOrMissingFilesAreRunTimeErrors) {
  Write("1998-01", BuildIssue({MakeSample(1000, 1)}));
  struct Case {
    const char* name;
    DosFault fault;
    int code;
  } cases[] = {
      {"1998-01", {DosOp::kOpen, 0, kDosAccessDenied}, 5},  // the .DBF
      {"1998-01", {DosOp::kOpen, 1, kDosAccessDenied}, 5},  // the .DBT
      {"1998-01", {DosOp::kRead, 1, kDosDiskReadError}, 100},
      {"1999-01", {}, 2},
  };
  for (const Case& c : cases) {
    g_dos_fault = c.fault;
    RunOutcome out = Analyse(c.name);
    // Cleared before anything else is checked, so that the fault cannot strike in the next case.
    g_dos_fault = DosFault{};
    EXPECT_EQ(out.kind, RunOutcome::kEnded);
    EXPECT_TRUE(out.runtime_error);
    EXPECT_EQ(out.exit_code, c.code);
  }
}

// A last key byte of 0 or 224 announces an extended key, whose scan code is still waiting and
// would otherwise be taken for the next key. After 13 the waiting "H" is a key of its own and must
// stay.
TEST_F(AnalysisTest, SingleEditionTakesAPendingScanCodeAndFreesItsTable) {
  UseEdition(kSingleEdition);
  g_issue.post_table = nullptr;
  g_issue.max_posts = 0;
  Write("1998-01", BuildIssue({MakeSample(1000, 1), MakeSample(1000, 2)}));
  struct Case {
    uint8_t last_key;
    std::string waiting, left;
  } cases[] = {
      {0, "H", ""},        // the scan code of an extended key is taken
      {224, "P", ""},
      {0, "", ""},         // nothing waiting: nothing blocks
      {13, "H", "H"},      // the last key was complete
  };
  for (const Case& c : cases) {
    InstallHeadless();
    g_console.last_key_byte = c.last_key;
    PushKeys(c.waiting);
    ASSERT_EQ(Analyse("1998-01").kind, RunOutcome::kReturned);
    EXPECT_EQ(std::string(g_headless.keys.begin(), g_headless.keys.end()), c.left);
    EXPECT_EQ(CharAt(28, 12), 201);  // the single edition's own window
    EXPECT_EQ(g_issue.max_posts, kMaxPostsCap);
    ASSERT_NE(g_issue.post_table, nullptr);
    EXPECT_EQ(Post(1).post_number, 2);
    EXPECT_EQ(Post(2).category, 0);  // the places behind are blank
    // Leaves no table behind, so each case starts, like the first, with the analysis taking its
    // own.
    FreeIssueMemory();
    EXPECT_EQ(g_issue.post_table, nullptr);
  }
}

TEST_F(AnalysisTest, AnalyseIssuesLeavesRefusedIssuesOut) {
  Write("1997-01", BuildIssue(ManyPosts(400)));
  Write("1997-02", IssueFiles{"tiny", "x"});
  Write("1997-03", BuildIssue({MakeSample(1010, 1), MakeSample(1000, 1), MakeSample(1000, 2)}));
  // The list counts from 1; place 0 is not used for an issue. When 1997-02 is refused, 1997-03
  // moves from place 3 to 2 and the freed place becomes empty.
  g_issue.loaded_issue_count = 3;
  g_issue.issue_list[1] = "1997-01";
  g_issue.issue_list[2] = "1997-02";
  g_issue.issue_list[3] = "1997-03";
  PushKeys("x");  // the box of the refused issue
  bool loaded = false;
  ASSERT_EQ(RunScreen([&] { loaded = AnalyseIssues(); }).kind, RunOutcome::kReturned);
  EXPECT_TRUE(loaded);
  EXPECT_EQ(SirenCount(), 1);
  EXPECT_EQ(g_issue.loaded_issue_count, 2);
  EXPECT_EQ(g_issue.issue_list[1], "1997-01");
  EXPECT_EQ(g_issue.issue_list[2], "1997-03");
  EXPECT_EQ(g_issue.issue_list[3], "");
  EXPECT_EQ(g_issue.issue_post_count[1], 400);
  EXPECT_EQ(g_issue.issue_post_count[2], 3);
  EXPECT_EQ(g_issue.current_issue_index, 1);
  EXPECT_EQ(g_issue.current_issue_name, "1997-01");
  EXPECT_EQ(g_issue.post_count, 400);
  // Without the store the last issue's table and counts stay in the area.
  uint16_t counted[kCategoryCounters];
  std::memcpy(counted, g_store.working_area.data(), sizeof counted);
  EXPECT_EQ(0, std::memcmp(counted, g_issue.category_post_counts, sizeof counted));
  // This 2 belongs to 1997-03. The 400 posts of 1997-01 would give 58 here, one for every seventh
  // post, although the name and post_count are already those of the first issue.
  EXPECT_EQ(g_issue.category_post_counts[CategoryIndex(1000)], 2);
  // The screen is cleared in attribute 26 at the end.
  EXPECT_TRUE(AttrRun(1, 1, 80, 26));
  EXPECT_TRUE(AttrRun(1, 25, 80, 26));

  // Nothing left: false, and the caller goes back to the title menu.
  g_issue.loaded_issue_count = 1;
  g_issue.issue_list[1] = "1997-02";
  PushKeys("x");
  ASSERT_EQ(RunScreen([&] { loaded = AnalyseIssues(); }).kind, RunOutcome::kReturned);
  EXPECT_FALSE(loaded);
  EXPECT_EQ(g_issue.loaded_issue_count, 0);
  EXPECT_EQ(g_issue.issue_list[1], "");
}

// With the store ready, each issue keeps its counts and table in a slot of its own, and the first
// one is brought back at the end. The issues have 2, 3 and 4 posts in different categories, so a
// mixed-up slot shows at once.
TEST_F(AnalysisTest, ThreeIssuesFillThreeSlotsAndTheFirstIsCurrent) {
  XmsReset();
  ASSERT_EQ(RunScreen(SetUpMemory).kind, RunOutcome::kReturned);
  ASSERT_TRUE(g_store.store_ready);
  const char* names[] = {"1997-01", "1997-02", "1997-03"};
  const uint16_t categories[] = {1000, 1100, 1200};
  for (int k = 0; k < 3; ++k) {
    std::vector<SamplePost> posts;
    for (int i = 0; i <= k + 1; ++i) posts.push_back(MakeSample(categories[k], static_cast<uint16_t>(i + 1)));
    Write(names[k], BuildIssue(posts));
    g_issue.issue_list[static_cast<std::size_t>(k) + 1] = names[k];
  }
  g_issue.loaded_issue_count = 3;
  // No key is waiting, so the run stops at the memory report. What is checked below is therefore
  // already in place before the user presses anything.
  ASSERT_EQ(RunScreen([] { AnalyseIssues(); }).kind, RunOutcome::kWaitingForKey);
  // The memory report waits for its key on the cleared screen.
  EXPECT_EQ(TextAt(5, 2, 21), "Falls es interesiert;");
  EXPECT_EQ(TextAt(36, 25, 9), " ▼  ▼  ▼ ");
  EXPECT_EQ(AttrAt(1, 1), 26);

  EXPECT_EQ(g_issue.current_issue_index, 1);
  EXPECT_EQ(g_issue.current_issue_name, "1997-01");
  EXPECT_EQ(g_issue.post_count, 2);
  EXPECT_EQ(Post(0).category, 1000);
  EXPECT_EQ(Post(2).category, 0);  // issue 1 has two posts; behind them blanks
  EXPECT_EQ(g_issue.category_post_counts[CategoryIndex(1000)], 2);
  EXPECT_EQ(g_issue.category_post_counts[CategoryIndex(1100)], 0);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(g_issue.issue_post_count[k], k + 1);
  for (int k = 0; k < 3; ++k) {
    // Slots count from 0 and the issue list from 1. Fetching overwrites the working area, which
    // Post reads through post_table, so the checks on the current issue have to come before this
    // loop.
    FetchSlot(k, kSlotSizeKb);
    uint16_t counts[kCategoryCounters];
    std::memcpy(counts, g_store.working_area.data(), sizeof counts);
    EXPECT_EQ(counts[CategoryIndex(categories[k])], k + 2) << "slot " << k;
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(Post(i).category, i <= k + 1 ? categories[k] : 0) << "slot " << k << " place " << i;
  }

  // Starts again from an empty store, this time with a key for the memory report, to see that the
  // call then returns and reports the issues as loaded.
  InstallHeadless();
  XmsReset();
  ASSERT_EQ(RunScreen(SetUpMemory).kind, RunOutcome::kReturned);
  PushKeys("x");
  bool loaded = false;
  ASSERT_EQ(RunScreen([&] { loaded = AnalyseIssues(); }).kind, RunOutcome::kReturned);
  EXPECT_TRUE(loaded);
}

}  // namespace
