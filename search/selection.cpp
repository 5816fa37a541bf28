// The selection of the current issue's posts: the marks in the post headers
// and the bounds the list walks. Reads g_issue and g_criteria; owns
// g_selection. The table of contents and the search run both build it.
#include "search/selection.h"

#include "issue/issue_state.h"
#include "search/criteria.h"

SelectionState g_selection{};

void SetAllMarks(uint8_t mark) {
  for (unsigned i = 0; i < g_issue.post_count; ++i) Post(i).selection_mark = mark;
}

namespace {

// Lowest index from `from` on that passes the test, or the post count.
template <typename Test>
uint16_t sel_FirstFrom(uint16_t from, Test test) {
  uint16_t i = from;
  while (i < g_issue.post_count && !test(i)) ++i;
  return i;
}

}  // namespace

void BuildSelection() {
  SelectionState& s = g_selection;
  const uint16_t n = g_issue.post_count;
  s.first_selected = n;
  s.last_selected = 0;
  s.found_count = 0;
  s.top_post = 0;

  if (g_criteria.all_categories) {
    SetAllMarks(1);
    if (g_criteria.no_criteria) {
      // Every post of the issue, shown at mark 1. An issue without posts
      // keeps the empty bounds rather than a last index of -1.
      s.shown_level = 1;
      if (n > 0) {
        s.first_selected = 0;
        s.last_selected = static_cast<uint16_t>(n - 1);
        s.found_count = n;
      }
    } else {
      s.shown_level = 2;
      s.first_selected = sel_FirstFrom(0, [](uint16_t i) { return MeetsCriteria(i); });
      for (uint16_t j = s.first_selected; j < n; ++j) {
        if (MeetsCriteria(j)) {
          Post(j).selection_mark = 2;
          ++s.found_count;
          s.last_selected = j;
        } else {
          Post(j).selection_mark = 1;
        }
      }
    }
  } else if (g_criteria.no_criteria) {
    // A category chosen in the table of contents (or a search without
    // criteria in it): the category's posts at mark 2, the others untouched.
    const uint16_t category = s.selected_category;
    auto in_category = [category](uint16_t i) { return Post(i).category == category; };
    s.first_selected = sel_FirstFrom(0, in_category);
    for (uint16_t j = s.first_selected; j < n; ++j) {
      if (!in_category(j)) continue;
      Post(j).selection_mark = 2;
      ++s.found_count;
      s.last_selected = j;
    }
  } else {
    // A search within the category: every post with a mark other than 0
    // takes part, so marks 2 and 3 both count and each search starts again
    // from the whole category; only posts a word search has set to 0 stay
    // out. Taking part and not meeting gives 2 wherever the post stands, so
    // no mark 3 of an earlier search lingers before the first hit.
    for (uint16_t j = 0; j < n; ++j) {
      if (Post(j).selection_mark == 0) continue;
      if (MeetsCriteria(j)) {
        Post(j).selection_mark = 3;
        if (s.found_count == 0) s.first_selected = j;
        ++s.found_count;
        s.last_selected = j;
      } else {
        Post(j).selection_mark = 2;
      }
    }
  }
  s.top_post = s.first_selected;
}
