// The post list: the selection one post a row, twenty rows a page, with the
// row cursor on the current post; the hub for reading, search and output.
#pragma once
#include <cstdint>
#include <string>

struct PostListState {
  uint16_t current_post;  // index of the post under the cursor
  int cursor_row;         // 4 .. 23
  std::string post_label;  // E-WIRLO: the export file name of the current post, "01971000.014"
};

extern PostListState g_list;

// The rows the posts stand on.
constexpr int kListFirstRow = 4;
constexpr int kListLastRow = 23;

void RunPostList();
void DrawListPage();
void DrawListHeader();
void DrawListRow(uint16_t post, int y);
void DrawListFooter();
void MoveDown();
void MoveUp();
// Whether post (of the current issue) has a row in the list: its mark is the
// shown level.
bool ListShows(unsigned post);
// The background the all-categories list adds to its attributes (20h: light
// blue instead of dark blue), else 0.
uint8_t ListBackground();
