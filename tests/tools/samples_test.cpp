// The sample archive: the committed files are exactly what the generator
// writes, and they hold what the archive is there to show.
#include "tools/lib/samples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include "browse/catalogue.h"
#include "issue/dbf.h"
#include "support/screen_test.h"

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(Samples, CommittedFilesAreWhatTheGeneratorWrites) {
  ScratchDir dir;
  const auto archive = BuildSampleArchive();
  ASSERT_EQ(3u, archive.size());
  for (const auto& [name, files] : archive) {
    ASSERT_TRUE(WriteIssue(name, files, dir.path()));
    for (const char* ext : {".DBF", ".DBT"}) {
      const std::string committed = Slurp(std::string(WIRLO_SOURCE_DIR) + "/samples/" + name + ext);
      // Compared as booleans first so that a mismatch does not print a megabyte.
      EXPECT_TRUE(committed == dir.Read(name + ext))
          << name << ext << " differs from the generator: run build/mksamples samples";
    }
  }
}

struct Post {
  PostHeader h;
  std::string text;
};

// Every post of an issue with its text (up to the first 1Ah).
std::vector<Post> ReadIssue(const IssueFiles& files) {
  std::vector<Post> posts;
  DbfHeader h{};
  auto byte = [&](size_t i) { return static_cast<uint8_t>(files.dbf[i]); };
  h.header_length = static_cast<uint16_t>(byte(8) | byte(9) << 8);
  h.record_length = static_cast<uint16_t>(byte(10) | byte(11) << 8);
  h.data_start = h.header_length + 1u;
  const uint32_t n = DbfRecordCount(static_cast<uint32_t>(files.dbf.size()), h);
  for (uint32_t r = 0; r < n; ++r) {
    Post p{};
    DbfParseRecord(reinterpret_cast<const uint8_t*>(files.dbf.data()) + h.header_length + r * h.record_length,
                   h.record_length, &p.h);
    const size_t start = size_t{p.h.memo_block} * kMemoBlockSize;
    p.text = files.dbt.substr(start, files.dbt.find('\x1A', start) - start);
    posts.push_back(p);
  }
  return posts;
}

TEST(Samples, ArchiveShowsWhatItIsMadeFor) {
  const auto archive = BuildSampleArchive();
  std::map<std::tuple<int, int, int, int>, char> all;  // (year, issue, category, number) -> type
  std::vector<std::vector<Post>> issues;
  for (size_t i = 0; i < archive.size(); ++i) {
    issues.push_back(ReadIssue(archive[i].second));
    for (const Post& p : issues.back())
      all[{97, static_cast<int>(i + 1), p.h.category, p.h.post_number}] = static_cast<char>(p.h.post_type);
  }

  size_t max_lines = 0, long_lines = 0, answers_here = 0, cross_issue = 0;
  std::vector<std::tuple<int, int, int, int>> dangling;  // references to posts the archive does not hold
  bool umlauts = false;
  for (size_t i = 0; i < issues.size(); ++i) {
    SCOPED_TRACE(archive[i].first);
    const std::vector<Post>& posts = issues[i];
    EXPECT_GE(posts.size(), 250u);
    std::vector<bool> main_seen(kMainCategories + 1, false);
    for (size_t r = 0; r < posts.size(); ++r) {
      const PostHeader& h = posts[r].h;
      if (r > 0) {  // records in category-and-number order
        const PostHeader& prev = posts[r - 1].h;
        EXPECT_LT(std::tie(prev.category, prev.post_number), std::tie(h.category, h.post_number));
      }
      EXPECT_NE(0, h.memo_block);
      for (int m = 1; m <= kMainCategories; ++m)
        if (CategoryIndex(h.category) >= CategoryRange(m).first && CategoryIndex(h.category) <= CategoryRange(m).last)
          main_seen[m] = true;
      EXPECT_NE("", CategoryName(h.category)) << h.category;
      std::istringstream lines(posts[r].text);
      size_t count = 0;
      for (std::string line; std::getline(lines, line, '\n'); ++count) {
        EXPECT_EQ('\r', line.back()) << "lines end with CR LF";
        if (line.size() > 80) ++long_lines;
      }
      max_lines = std::max(max_lines, count);
      umlauts = umlauts || posts[r].text.find('\x84') != std::string::npos;
      if (h.post_type == 'A') {
        const auto to = std::make_tuple(int{h.ref_year}, int{h.ref_issue}, int{h.ref_category}, int{h.ref_number});
        if (all.count(to) == 0) {
          dangling.push_back(to);
        } else {
          EXPECT_NE('I', all[to]);
          if (h.ref_issue == i + 1) ++answers_here;
          else ++cross_issue;
        }
      }
    }
    for (int m = 1; m <= kMainCategories; ++m) EXPECT_TRUE(main_seen[m]) << m;
  }
  EXPECT_GT(max_lines, 4001u);
  EXPECT_GT(long_lines, 10u);
  EXPECT_TRUE(umlauts);
  EXPECT_GT(answers_here, 10u);
  EXPECT_GT(cross_issue, 10u);
  // The answer to an issue of 1996, one with blank reference fields, two to
  // issues of 2089 and 1990 by the century rule, one to a post 1997-01 lacks.
  std::sort(dangling.begin(), dangling.end());
  const std::vector<std::tuple<int, int, int, int>> expected_dangling = {
      {0, 0, 0, 0}, {89, 7, 1000, 3}, {90, 11, 1000, 5}, {96, 12, 2120, 4}, {97, 1, 1000, 20}};
  EXPECT_EQ(expected_dangling, dangling);

  // The memory thread across the three issues and the thread in 9000.
  EXPECT_EQ('A', all[std::make_tuple(97, 3, 2230, 1)]);
  const auto find = [&](size_t issue, uint16_t c, uint16_t n) {
    for (const Post& p : issues[issue])
      if (p.h.category == c && p.h.post_number == n) return p.h;
    return PostHeader{};
  };
  EXPECT_EQ(2, find(2, 2230, 1).ref_issue);
  EXPECT_EQ(1, find(1, 2230, 1).ref_issue);
  EXPECT_EQ('F', find(0, 2230, 1).post_type);
  // The chains of category 1000 the walks are shown with, as
  // (issue, number) -> (referenced issue, number); issue 0 = no reference.
  const std::vector<std::tuple<size_t, uint16_t, int, int>> chains = {
      {2, 15, 2, 12}, {1, 12, 1, 8},  {0, 8, 0, 0},    // < from 1997-03 back to a question of 1997-01
      {1, 11, 1, 14}, {2, 16, 1, 14}, {0, 14, 0, 0},   // > from 1997-01: one answer in each later issue
      {2, 17, 2, 15}, {1, 15, 1, 20},                  // a walk that ends at a post 1997-01 lacks
      {2, 20, 3, 21}, {2, 21, 3, 20},                  // two answers that answer each other
  };
  for (const auto& [issue, number, ref_issue, ref_number] : chains) {
    SCOPED_TRACE(testing::Message() << "issue " << issue + 1 << " post " << number);
    const PostHeader h = find(issue, 1000, number);
    EXPECT_EQ(ref_issue == 0 ? 'F' : 'A', h.post_type);
    EXPECT_EQ(ref_issue, h.ref_issue);
    EXPECT_EQ(ref_number, h.ref_number);
  }
  // Nothing else answers 1997-01-1000-014.
  for (size_t i = 0; i < issues.size(); ++i) {
    for (const Post& p : issues[i]) {
      if (p.h.ref_year == 97 && p.h.ref_issue == 1 && p.h.ref_category == 1000 && p.h.ref_number == 14) {
        EXPECT_TRUE((i == 1 && p.h.post_number == 11) || (i == 2 && p.h.post_number == 16)) << i << p.h.post_number;
      }
    }
  }
  // Editorial chains within the first and the last issue.
  EXPECT_EQ(1, find(0, 9000, 9).ref_number);
  EXPECT_EQ(1, find(0, 9000, 9).ref_issue);
  EXPECT_EQ('F', find(0, 9000, 1).post_type);
  EXPECT_EQ(4, find(2, 9000, 6).ref_number);
  EXPECT_EQ(3, find(2, 9000, 6).ref_issue);

  EXPECT_EQ(2, find(1, 9000, 3).ref_number);
  EXPECT_EQ(1, find(1, 9000, 2).ref_number);
  EXPECT_EQ(2, find(1, 9000, 2).ref_issue);

  // 1997-01 and 1997-02 keep texts in record order; 1997-03 does not: the
  // text of 3300-048 lies far behind its neighbours, the discussions are mixed.
  for (size_t i = 0; i < 2; ++i)
    for (size_t r = 1; r < issues[i].size(); ++r) EXPECT_LT(issues[i][r - 1].h.memo_block, issues[i][r].h.memo_block);
  EXPECT_GT(find(2, 3300, 48).memo_block, find(2, 3300, 49).memo_block + 100);
  size_t descents = 0;
  for (size_t r = 1; r < issues[2].size(); ++r) descents += issues[2][r].h.memo_block < issues[2][r - 1].h.memo_block;
  EXPECT_GT(descents, 5u);
}

TEST(Samples, BigIssue) {
  const std::vector<Post> posts = ReadIssue(BuildBigIssue("BIG", 4000));
  EXPECT_EQ(4000u, posts.size());
  for (size_t r = 1; r < posts.size(); ++r)
    ASSERT_LT(std::tie(posts[r - 1].h.category, posts[r - 1].h.post_number),
              std::tie(posts[r].h.category, posts[r].h.post_number));
}

}  // namespace
