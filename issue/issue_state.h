// The issues of the run: names, the loaded ones, and the current issue's post
// table, post count and category counts. Owned by the analysis
// (issue/issue_state.cpp); browsing, search and output read it.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "issue/post_header.h"
#include "platform/files/dosfile.h"

constexpr int kIssueListPlaces = 24;  // candidates and issue list places
constexpr int kMaxLoadedIssues = 16;
constexpr int kCategoryCounters = 114;  // index 0 .. 113, by catalogue index
constexpr uint16_t kMaxPostsCap = 4000;

struct IssueState {
  std::string current_issue_name;  // empty: no issue chosen
  // E-WIRLO: places 1 .. 24 (index 0 unused), chosen issues in ascending issue
  // key order, then empty names.
  std::array<std::string, kIssueListPlaces + 1> issue_list;
  int loaded_issue_count;  // E-WIRLO, 0 .. 16
  int current_issue_index;  // E-WIRLO, 1-based
  std::array<uint16_t, kMaxLoadedIssues + 1> issue_post_count;  // index 1 .. 16

  PostPlace* post_table;  // E-WIRLO: inside the working area; EWIRLO: its own block
  uint16_t post_count;
  uint16_t max_posts;
  uint16_t category_post_counts[kCategoryCounters];
  bool ordered_insertion;

  // Record access of the last issue analysed (the card reads records with them).
  uint32_t data_start;
  uint16_t record_length;

  // EWIRLO keeps the issue's memo file open from the choice until the table
  // of contents is left.
  DosFile memo_file;
};

extern IssueState g_issue;

inline PostHeader& Post(unsigned i) { return g_issue.post_table[i].h; }

// Back to the state at program start (no issue, no table).
void ResetIssueState();
