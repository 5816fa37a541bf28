// The table of contents, "Der Inhalt": main categories and categories with
// the current issue's post counts; Enter opens a category's list.
#pragma once

struct RememberedPosition {
  int main_index, main_row;          // 0 = none
  int catalogue_index, category_row; // 0 = the first category of the main category
};

struct TocState {
  RememberedPosition remembered;
  int menu_key;  // 9 after ESC: back to the title menu
};

extern TocState g_toc;

void TableOfContents();
void ResetRememberedPosition();
