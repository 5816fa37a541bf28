// The post list: the selection one post a row, rows 4 to 23, with the row
// cursor on the current post, and the keys that read, search, print and
// export from it. Owns g_list; reads g_selection, g_criteria and g_issue,
// sets g_text's prepared post and current post header, stores and fetches
// E-WIRLO's slot around the viewer.
#include "browse/post_list.h"

#include <cstring>

#include "browse/catalogue.h"
#include "browse/post_list_keys.h"
#include "issue/issue_state.h"
#include "issue/post_names.h"
#include "issue/prepare_text.h"
#include "platform/text/cp437.h"
#include "platform/screen/vmem.h"
#include "screen/edition.h"
#include "screen/toolkit.h"
#include "search/criteria.h"
#include "search/selection.h"

PostListState g_list{};

namespace {

constexpr int kFirstRow = kListFirstRow;
constexpr int kLastRow = kListLastRow;
constexpr int kPageRows = kLastRow - kFirstRow + 1;
constexpr int kRowBytes = kScreenCols * 2;

bool pl_AllCategories() { return g_criteria.all_categories; }
// The all-categories list has a light-blue instead of a dark-blue background.
uint8_t pl_B() { return ListBackground(); }
bool pl_Mono() { return IsMonochrome(); }
bool pl_Shown(unsigned i) { return ListShows(i); }
bool pl_SeveralIssues() { return g_edition->multi_issue && g_issue.loaded_issue_count > 1; }
bool pl_EveryPostListed() { return pl_AllCategories() && g_criteria.no_criteria; }

// The criteria line on row 3. It is cut at the screen edge: with every
// criterion given it is longer than the row and would run into the list.
std::string pl_CriteriaLine() {
  const SearchCriteria& c = g_criteria;
  std::string line;
  if (c.no_criteria) {
    line = c.word.empty() ? "--- alle ---" : c.word;
  } else {
    if (!c.pseudonym_key.empty()) line += "Pseudo: " + c.pseudonym_key + "  ";
    if (!c.topic.empty()) line += "Thema: " + c.topic + " ";
    if (!c.word.empty()) line += "Wort: " + c.word + " ";
    if (c.question_number != 0) {
      line += "-- Frage Nummer: " + ZeroPad(c.question_number, 3) + " --";
    } else {
      if (c.infos) line += "-Infos- ";
      if (c.antworten) line += "-Antworten- ";
      if (c.fragen) line += "-Fragen- ";
    }
  }
  if (line.size() > kScreenCols - 1) line.resize(kScreenCols - 1);
  return line;
}

// The position of the current post in a list of every post of the issue,
// with its main category and category on row 3.
void pl_ShowPosition() {
  const uint16_t category = Post(g_list.current_post).category;
  WriteAt(15, 3, pl_Mono() ? 0x0F : 0x4E, MainCategoryName(static_cast<uint8_t>(category / 100)));
  ClearRowFrom(44, 3, pl_Mono() ? 0x0F : 0x5E);
  WriteCategoryName(category);
  if (!g_criteria.word.empty()) return;
  const uint8_t attr = pl_Mono() ? 0x0F : 0x3B;
  if (g_edition->multi_issue)
    WriteAt(76, 25, attr, RightAligned(g_list.current_post + 1, 4));
  else
    WriteAt(75, 25, attr, RightAligned(g_list.current_post + 1, 5));
}

}  // namespace

bool ListShows(unsigned post) { return Post(post).selection_mark == g_selection.shown_level; }
uint8_t ListBackground() { return g_criteria.all_categories ? 0x20 : 0x00; }

void DrawListHeader() {
  const bool mono = pl_Mono();
  const bool all = pl_AllCategories();
  const uint8_t b = pl_B();
  SetWindow(1, 1, kScreenCols, kScreenRows);
  ClearWindow(static_cast<uint8_t>(0x1B + b));

  // Row 1: issue, category or the all-categories title, found count.
  const uint8_t title_attr = mono ? 0x0F : 0x7B;
  ClearRow(1, title_attr);
  WriteGlyphsAt(2, 1, g_issue.current_issue_name);
  WriteAt(77, 1, title_attr, RightAligned(g_selection.found_count, 3));
  const uint16_t category = g_selection.selected_category;
  if (all) {
    WriteAt(18, 1, title_attr, " *** Such-Ergebnis aus  a l l e n  Rubriken *** ");
  } else {
    WriteAt(9, 1, title_attr, "-" + std::to_string(category));
    WriteAt(16, 1, mono ? 0x0F : 0x4E, MainCategoryName(static_cast<uint8_t>(category / 100)));
    WriteAt(44, 1, mono ? 0x0F : 0x5E, CategoryName(category));
  }

  // Row 2: the column titles, all 80 columns.
  if (mono) {
    ClearRow(2, 0x0F);
    ClearRow(3, 0x0F);
  }
  WriteAt(1, 2, mono ? 0x70 : 0x76,
          all ? " Rubi Num Art Thema / Inhalt                          Pseudo         Textblocks "
              : " Num Art   Thema / Inhalt                             Pseudo         Textblocks ");

  // Row 24: the rule.
  if (mono) ClearRow(24, 0x0F);
  WriteAt(2, 24, mono ? 0x0F : static_cast<uint8_t>(0x1F + b), std::string(78, static_cast<char>(U'─'_cp)));

  // Row 3: the criteria. The search texts were typed, but go out as glyphs
  // all the same: no byte of them may move the cursor.
  WriteGlyphsAt(2, 3, mono ? 0x0F : static_cast<uint8_t>(0x1A + b), pl_CriteriaLine());
}

void DrawListRow(uint16_t post, int y) {
  const PostHeader& p = Post(post);
  const bool all = pl_AllCategories();
  WriteAt(2, y, all ? 0x3B : 0x1E, (all ? std::to_string(p.category) + "-" : "") + ZeroPad(p.post_number, 3));
  ClearToLineEnd();
  // The rest of the row in the same attribute. Topic and pseudonym come from
  // the issue file: written as glyphs.
  const std::string_view topic = Topic(p);
  MoveCursor(all ? 11 : 6, y);
  switch (p.post_type) {
    case 'I':
    case 'F':
      // The all-categories list has room for the type letter only.
      WriteText(all ? std::string(1, static_cast<char>(p.post_type)) + " "
                    : PadRight(PostTypeWord(p.post_type), 6));
      WriteGlyphs(topic.substr(0, all ? 39 : 40));
      break;
    case 'A':
      WriteText((all ? std::string("A") : std::string(PostTypeWord('A'))) + " zu " + ReferenceLabel(p));
      break;
    default:
      break;
  }
  WriteGlyphsAt(55, y, Pseudonym(p).substr(0, 21));
  // Counts of 150 blocks and more are not believable; they show as "?".
  WriteAt(76, y, static_cast<uint8_t>(0x1A + pl_B()),
          p.block_count < 150 ? RightAligned(p.block_count, 4) : "   ?");
}

void DrawListFooter() {
  const bool mono = pl_Mono();
  const bool several = pl_SeveralIssues();
  const uint8_t key_attr = mono ? 0x0F : 0x7F;
  const uint8_t word_attr = mono ? 0x07 : 0x76;
  const uint8_t mark_attr = mono ? 0x0F : static_cast<uint8_t>(0x1F + pl_B());
  if (mono) ClearRow(25, 0x0F);

  // Each item: its key letter in key_attr, the rest of the word in
  // word_attr; the marks ► and ◄ around the items of a post.
  WriteAt(2, 25, mono ? 0x07 : 0x5B, " F1=Hilfe ");
  WriteAt(several ? 13 : 15, 25, key_attr, " S ");
  WriteIn(word_attr, mono ? "uchen" : "uchen ");
  if (g_selection.found_count > 0) {
    WriteGlyphsAt(several ? 23 : 26, 25, mark_attr, "►"_cp);
    if (several) {
      // The chain marks: < when an earlier issue is loaded, > when a later one.
      WriteIn(key_attr, " ");
      WriteText(g_issue.current_issue_index >= 2 ? "< " : "  ");
      WriteText(g_issue.current_issue_index < g_issue.loaded_issue_count ? "> " : "  ");
      WriteAt(30, 25, key_attr, " D ");
    } else {
      WriteIn(key_attr, " D ");
    }
    WriteIn(word_attr, "rucken ");
    WriteAt(several ? 41 : 38, 25, key_attr, " E ");
    WriteIn(word_attr, "xport ");
    WriteAt(several ? 51 : 48, 25, key_attr, " L ");
    WriteIn(word_attr, "esen ");
    WriteGlyphsIn(mark_attr, "◄"_cp);
    if (ShowsQueryMark(g_issue.current_issue_name)) {
      if (mono) {
        WriteAt(several ? 71 : 72, 25, 0x0F, " ?");
        WriteIn(0x07, "??");
      } else {
        WriteAt(several ? 71 : (pl_EveryPostListed() ? 70 : 72), 25, 0x5B, " ??? ");
      }
    }
  }
  WriteAt(several ? 61 : 59, 25, key_attr, " R ");
  WriteIn(word_attr, "ubi's ");
}

void DrawListPage() {
  DrawListHeader();
  const SelectionState& s = g_selection;
  if (s.found_count > 0) {
    int row = kFirstRow;
    unsigned i = s.top_post;
    do {
      if (pl_Shown(i)) DrawListRow(static_cast<uint16_t>(i), row++);
      ++i;
    } while (i <= s.last_selected && row <= kLastRow);
  }
  g_list.current_post = s.top_post;
  g_list.cursor_row = kFirstRow;
  MarkRow(kFirstRow, pl_AllCategories());
  DrawListFooter();
}

void MoveDown() {
  if (g_list.current_post >= g_selection.last_selected) {
    RefusalSound();
    return;
  }
  UnmarkRow(g_list.cursor_row, pl_AllCategories());
  do ++g_list.current_post;
  while (!pl_Shown(g_list.current_post));
  if (g_list.cursor_row < kLastRow) {
    ++g_list.cursor_row;
  } else {
    // Rows 5 to 23 move up one row in video memory; only row 23 is drawn.
    uint8_t* v = VideoBytes();
    std::memmove(v + kFirstRow * kRowBytes - kRowBytes, v + kFirstRow * kRowBytes, (kPageRows - 1) * kRowBytes);
    DrawListRow(g_list.current_post, kLastRow);
  }
  MarkRow(g_list.cursor_row, pl_AllCategories());
}

void MoveUp() {
  if (g_list.current_post <= g_selection.first_selected) {
    RefusalSound();
    return;
  }
  UnmarkRow(g_list.cursor_row, pl_AllCategories());
  do --g_list.current_post;
  while (!pl_Shown(g_list.current_post));
  if (g_list.cursor_row > kFirstRow) {
    --g_list.cursor_row;
  } else {
    // Rows 4 to 22 move down one row in video memory; only row 4 is drawn.
    uint8_t* v = VideoBytes();
    std::memmove(v + kFirstRow * kRowBytes, v + kFirstRow * kRowBytes - kRowBytes, (kPageRows - 1) * kRowBytes);
    DrawListRow(g_list.current_post, kFirstRow);
  }
  MarkRow(g_list.cursor_row, pl_AllCategories());
}

void RunPostList() {
  // No post is prepared yet: the first read prepares its text anew.
  g_text.prepared_post = g_edition->no_post_prepared;
  DrawListFooter();
  for (;;) {
    // An empty list has no current post: nothing of it is shown or copied.
    const bool any = g_selection.found_count > 0;
    if (any && pl_EveryPostListed()) pl_ShowPosition();
    if (any) {
      if (g_edition->multi_issue)
        g_list.post_label = ExportFileName(g_issue.current_issue_name, Post(g_list.current_post));
      g_text.current_post_header = Post(g_list.current_post);
    }
    // Plain keys are upper-cased and scan codes are not (see the key table).
    if (RunListKey(ReadKey({.upper_case = true})) == ListStep::kLeave) return;
  }
}
