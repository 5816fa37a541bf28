// The content analysis: each chosen issue's .DBF read once into its post
// table, with block counts, category counts and the progress display.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "issue/post_header.h"
#include "issue/post_table.h"
#include "screen/progress_bar.h"

// E-WIRLO: every loaded issue, then the memory report. An issue whose .DBF is
// damaged is refused with an error box and left out of the loaded issues;
// false when none is left (the caller goes back to the title menu).
bool AnalyseIssues();
// One issue, g_issue.current_issue_name. False when the issue was refused
// with an error box (a damaged .DBF header, a directory or device under the
// issue's name); its table is then not touched.
bool AnalyseIssue();
// EWIRLO: gives back the post table of the issue.
void FreeIssueMemory();

// The place at which a post with this category and number goes among the
// entries 0 .. filled-1, which are in category-and-number order: behind all
// entries with a smaller category, and behind those of the same category
// whose number is not larger, so equal posts keep their file order. Moves
// the entries from that place on one place up. The analysis produces the
// same order for a whole issue in one pass.
uint16_t InsertPost(uint16_t category, uint16_t number, uint16_t filled);

// The catalogue index posts are counted by: the shell puts CategoryIndex
// (issue/catalogue.h) here at start, tests put others; without it no post
// is counted.
using CategoryIndexHook = int (*)(uint16_t category);
extern CategoryIndexHook g_category_index;

// What the analysis keeps between issues: EWIRLO's post table, the buffers
// of the read loop and the ordering pass (kept so that the next issue needs
// no new memory), the category index cache and E-WIRLO's progress bar.
struct AnalysisState {
  std::vector<PostPlace> single_table;   // EWIRLO: max posts + 1 places
  std::vector<uint8_t> buffer;           // a piece of records
  PostOrderWork order;                   // the ordering pass
  CategoryIndexHook cached_hook;              // the catalogue the cache was filled from
  std::array<uint8_t, 10001> category_cache;  // index of each category 0 .. 10000, or unknown
  ProgressBar bar;  // the last issue's progress bar, which E-WIRLO takes away before the next
};

extern AnalysisState g_analysis;
