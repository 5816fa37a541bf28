// The post list: the selection one post a row, twenty rows a page, with the
// row cursor on the current post; the hub for reading, search and output.
#pragma once
#include <cstdint>
#include <string>

struct PostListState {
  uint16_t current_post;  // index of the post under the cursor
  int cursor_row;         // 4 .. 23
  std::string post_label; // E-WIRLO: e.g. "01971000.014", the export's file name
};

extern PostListState g_list;

void RunPostList();
void DrawListPage();
void DrawListHeader();
void DrawListRow(uint16_t post, int y);
void DrawListFooter();
void MoveDown();
void MoveUp();
// The post label of a post of the current issue (E-WIRLO).
std::string PostLabel(uint16_t post);
