// Placeholder until the post list lands.
#include "browse/post_list.h"

PostListState g_list{};

void RunPostList() {}
void DrawListPage() {}
void DrawListHeader() {}
void DrawListRow(uint16_t, int) {}
void DrawListFooter() {}
void MoveDown() {}
void MoveUp() {}
std::string PostLabel(uint16_t) { return {}; }
