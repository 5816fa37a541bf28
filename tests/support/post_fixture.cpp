/*
 * Builds posts in memory and hooks them into the global issue state, so that screens can be tested
 * without real issue files. MakePost and MakeAnswer fill single headers, InstallPostTable copies
 * them into a table owned here and points g_issue at it, and InstallIssueTexts adds a memo file to
 * go with them. StoreNumberedIssues takes another way: it fills the store's working area and saves
 * it slot by slot.
 */
#include "support/post_fixture.h"

#include <algorithm>
#include <cstring>

#include "issue/dbf.h"
#include "issue/issue_state.h"
#include "issue/prepare_text.h"
#include "issue/store.h"
#include "screen/edition.h"
#include "support/screen_test.h"

namespace {
// Owns the memory behind g_issue.post_table. Assigning to it may move the entries, so the pointer
// has to be set again afterwards.
std::vector<PostPlace> g_fixture_table;

// Longer text is cut at width, shorter text padded with blanks, and the length is always the full
// width: "P" in a 24-character field becomes P and 23 blanks with length 24.
void SetText(char* dst, uint8_t* len, int width, const std::string& s) {
  std::memset(dst, ' ', static_cast<std::size_t>(width));
  s.copy(dst, static_cast<std::size_t>(width));  // a fixed field: no terminating 0
  *len = static_cast<uint8_t>(width);
}
}  // namespace

PostHeader MakePost(char type, uint16_t category, uint16_t number, const std::string& pseudonym,
                    const std::string& topic) {
  PostHeader p = BlankPostHeader();
  p.post_type = static_cast<uint8_t>(type);
  p.category = category;
  p.post_number = number;
  p.memo_block = 1;
  p.block_count = 1;
  SetText(p.pseudonym, &p.pseudonym_len, 24, pseudonym);
  SetText(p.topic, &p.topic_len, 50, topic);
  return p;
}

PostHeader MakeAnswer(uint16_t category, uint16_t number, const std::string& pseudonym, uint8_t ref_year,
                      uint8_t ref_issue, uint16_t ref_category, uint16_t ref_number) {
  PostHeader p = MakePost('A', category, number, pseudonym, "");
  p.ref_year = ref_year;
  p.ref_issue = ref_issue;
  p.ref_category = ref_category;
  p.ref_number = ref_number;
  return p;
}

void InstallPostTable(const std::vector<PostHeader>& posts, const std::string& issue_name) {
  // At least 16 entries, and always one more than there are posts: 3 posts give 16 entries and
  // max_posts 15, 20 posts give 21 and 20.
  g_fixture_table.assign(std::max<std::size_t>(posts.size() + 1, 16), PostPlace{});
  for (std::size_t i = 0; i < posts.size(); ++i) {
    g_fixture_table[i].h = posts[i];
    // Replaces whatever index the caller's header had by its place in the table.
    g_fixture_table[i].h.record_index = static_cast<uint16_t>(i);
  }
  g_issue.post_table = g_fixture_table.data();
  g_issue.post_count = static_cast<uint16_t>(posts.size());
  g_issue.max_posts = static_cast<uint16_t>(g_fixture_table.size() - 1);
  g_issue.current_issue_name = issue_name;
}

void InstallIssueTexts(const ScratchDir& dir, const std::string& name, const std::vector<std::string>& texts,
                       std::vector<PostHeader> posts) {
  // Block 0 is left as zeros, which makes block 1 the place of the first text.
  std::string dbt(kMemoBlockSize, '\0');
  for (std::size_t i = 0; i < texts.size(); ++i) {
    posts.at(i).memo_block = static_cast<uint16_t>(dbt.size() / kMemoBlockSize);
    posts[i].block_count = 0;
    std::string t = texts[i];
    // Adding 1 before multiplying leaves at least one zero after the text. A text that exactly
    // fills a block gets a second block of zeros, and an empty text still takes one.
    t.resize((t.size() / kMemoBlockSize + 1) * kMemoBlockSize, '\0');
    dbt += t;
  }
  dir.Write(name + ".DBT", dbt);
  InstallPostTable(posts, name);
  // Otherwise a text prepared earlier could be taken for that of a new post.
  g_text.prepared_post = g_edition->no_post_prepared;
}

void StoreNumberedIssues(std::initializer_list<const char*> names) {
  int k = 0;
  for (const char* name : names) {
    ++k;
    g_issue.issue_list[static_cast<std::size_t>(k)] = name;
    uint8_t* area = g_store.working_area.data();
    for (int i = 0; i < kCategoryCounters; ++i) {
      const auto count = static_cast<uint16_t>(100 * k + i);
      // Low byte first: counter 0 of issue 3 is 300, stored as 2C 01.
      area[2 * i] = static_cast<uint8_t>(count & 0xFF);
      area[2 * i + 1] = static_cast<uint8_t>(count >> 8);
    }
    for (int i = 0; i < k; ++i)
      Post(static_cast<unsigned>(i)) = MakePost('I', 1000, static_cast<uint16_t>(10 * k + i), "P", "T");
    g_issue.issue_post_count[static_cast<std::size_t>(k)] = static_cast<uint16_t>(k);
    // Slots count from 0, issues from 1. The working area is reused for the next issue, so it must
    // be saved before the next round overwrites it.
    StoreSlot(k - 1, kSlotSizeKb);
  }
  g_issue.loaded_issue_count = k;
}
