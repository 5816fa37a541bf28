// The selection: which posts of the current issue the list shows, held in
// each header's selection_mark, with the shown level and the bounds. The
// table of contents and the search both build it; the list walks it.
#pragma once
#include <cstdint>

struct SelectionState {
  uint16_t selected_category;  // the category chosen in the table of contents
  uint8_t shown_level;         // 1, 2 or 3: the mark that puts a post in the list
  uint16_t first_selected;     // post count when nothing is selected
  uint16_t last_selected;      // 0 when nothing is selected
  uint16_t found_count;
  uint16_t top_post;  // the post on the first list row
};

extern SelectionState g_selection;

void SetAllMarks(uint8_t mark);
void BuildSelection();
