// The table of contents "Der Inhalt": the 13 main categories, the categories
// of the highlighted one with the current issue's post counts, and in
// E-WIRLO the switch between the loaded issues. Owns g_toc; reads g_issue
// and the store, writes the selection and the search criteria on Enter.
#include "browse/toc.h"

#include <string>

#include "browse/catalogue.h"
#include "browse/post_list.h"
#include "issue/issue_state.h"
#include "issue/store.h"
#include "issue/switch_issue.h"
#include "platform/memory/bios.h"
#include "platform/text/cp437.h"
#include "platform/files/dosfile.h"
#include "platform/text/keys.h"
#include "platform/program_end.h"
#include "platform/screen/vmem.h"
#include "screen/edition.h"
#include "screen/toolkit.h"
#include "search/criteria.h"
#include "search/selection.h"

TocState g_toc{};

namespace {

// Where the two editions put the pieces of the screen.
struct TocLayout {
  int title_x1, title_x2;  // the blank-bordered title box; the framed one sits one column inside
  int title_x;             // " " + issue name + "  Der Inhalt "
  int heading_x, heading_y;
  int columns_title_x;     // "Unterrubriken ... Anzahl Beiträge" on row 1
  int main_x, main_row0;   // main category m stands at (main_x, main_row0 + m)
  int box_x1, box_x2, box_y2;  // the blank box behind the category column
  int number_x, name_x, count_x;
};

constexpr TocLayout kMultiLayout{7, 33, 10, 7, 10, 39, 7, 10, 38, 80, 23, 39, 44, 77};
constexpr TocLayout kSingleLayout{8, 34, 11, 8, 6, 38, 8, 7, 37, 79, 24, 38, 43, 76};

const TocLayout& toc_Layout() { return g_edition->multi_issue ? kMultiLayout : kSingleLayout; }

bool toc_Mono() { return IsMonochrome(); }
uint8_t toc_Colour(uint8_t colour, uint8_t mono) { return toc_Mono() ? mono : colour; }

bool toc_SeveralIssues() { return g_edition->multi_issue && g_issue.loaded_issue_count > 1; }

// Loaded issue k in the issue window: four names a row, rows 5 to 8.
void toc_IssueName(int k, uint8_t attr) {
  WriteGlyphsAt(((k - 1) % 4) * 8 + 4, (k - 1) / 4 + 5, attr,
                " " + g_issue.issue_list[static_cast<std::size_t>(k)] + " ");
}

void toc_HighlightMain(int m, int row, bool on) {
  const TocLayout& l = toc_Layout();
  if (toc_Mono()) {
    WriteGlyphsAt(l.main_x - 1, row, 0x0F, on ? "►"_cp : " ");
  } else {
    WriteAt(l.main_x, row, on ? 0x7F : 0x4E, MainCategoryName(MainCategoryUpperHundred(m)));
  }
}

void toc_HighlightCategory(int k, int row, bool on) {
  const TocLayout& l = toc_Layout();
  if (toc_Mono()) {
    WriteGlyphsAt(l.box_x1, row, 0x0F, on ? "►"_cp : " ");
  } else {
    WriteAt(l.name_x, row, on ? 0x7F : 0x5E, CategoryName(CategoryAt(k)));
  }
}

// The category column of main category m. E-WIRLO blanks it only when the
// main category changes and, without a full redraw, rewrites just the counts
// (PgUp/PgDn, issue switch); EWIRLO always draws it whole.
void toc_DrawColumn(int m, bool full) {
  const TocLayout& l = toc_Layout();
  const CategorySpan span = CategoryRange(m);
  if (!g_edition->multi_issue || m != g_toc.remembered.main_index)
    OpenFrame(l.box_x1, 2, l.box_x2, l.box_y2, ' ', 0x1F, 0x1F);
  for (int k = span.first; k <= span.last; ++k) {
    const int row = 2 + k - span.first;
    if (full) {
      WriteAt(l.box_x1, row, 0x5E, std::string(43, ' '));
      WriteAt(l.number_x, row, 0x5E, std::to_string(CategoryAt(k)));
      WriteAt(l.name_x, row, 0x5E, CategoryName(CategoryAt(k)));
    }
    WriteAt(l.count_x, row, 0x5E, RightAligned(g_issue.category_post_counts[k], 3));
  }
  if (g_toc.remembered.catalogue_index == 0) {
    g_toc.remembered.catalogue_index = span.first;
    g_toc.remembered.category_row = 2;
  }
  toc_HighlightCategory(g_toc.remembered.catalogue_index, g_toc.remembered.category_row, true);
}

void toc_DrawScreen(bool enhanced_keyboard) {
  const TocLayout& l = toc_Layout();
  const bool multi = g_edition->multi_issue;
  SetWindow(1, 1, kScreenCols, kScreenRows);
  ClearWindow(toc_Colour(0x1F, 0x0F));

  if (multi) {
    OpenFrame(l.title_x1, 1, l.title_x2, 3, ' ', toc_Colour(0x7F, 0x0F), 0x7F);
    OpenFrame(l.title_x1 + 1, 1, l.title_x2 - 1, 3, U'┌'_cp, toc_Colour(0x7F, 0x0F), 0x7F);
    WriteAt(1, 1, 0x7F, " ESC ");
  } else {
    OpenFrame(l.title_x1, 1, l.title_x2, 3, ' ', 0x7F, 0x7F);
    OpenFrame(l.title_x1 + 1, 1, l.title_x2 - 1, 3, U'┌'_cp, 0x7F, 0x7F);
  }
  WriteGlyphsAt(l.title_x, 2, 0x7F, " " + g_issue.current_issue_name);
  WriteText("  Der Inhalt ");

  if (toc_SeveralIssues()) {
    OpenFrame(3, 4, 37, 9, U'┌'_cp, toc_Colour(0x1F, 0x07), toc_Colour(0x1F, 0x07));
    WriteAt(11, 4, toc_Colour(0x1F, 0x0F), " gelesene Ausgaben ");
    for (int k = 1; k <= g_issue.loaded_issue_count; ++k) toc_IssueName(k, toc_Colour(0x1F, 0x0F));
    toc_IssueName(g_issue.current_issue_index, 0x7F);
  }

  const uint8_t text_attr = toc_Colour(0x1F, 0x0F);
  if (toc_Mono()) {
    ClearRowFrom(37, 1, 0x0F);
    ClearRow(25, 0x0F);
  }
  WriteAt(l.heading_x, l.heading_y, text_attr, "***  Die Hauptrubriken  ***");
  WriteAt(l.columns_title_x, 1, text_attr, "Unterrubriken             Anzahl Beiträge"_cp);

  // The key line.
  if (multi) {
    WriteAt(7, 25, toc_Colour(0x4E, 0x0F), " Cursor ↑↓ "_cp);
    WriteAt(38, 25, toc_Colour(0x5E, 0x0F), " ^Cursor ↑↓ + Bild ↑↓ "_cp);
    if (toc_SeveralIssues()) WriteAt(23, 25, toc_Colour(0x7F, 0x0F), " Cursor ←→ "_cp);
    WriteAt(63, 25, toc_Colour(0x7F, 0x0F), " ◄──┘ = zeigen "_cp);
  } else {
    WriteAt(8, 25, toc_Colour(0x4E, 0x0F), " Cursor ↑↓"_cp);
    WriteAt(37, 25, toc_Colour(0x5E, 0x0F), enhanced_keyboard ? " ^CURSOR ↑↓ + Bild ↑↓"_cp : " Bild ↑↓"_cp);
    WriteAt(62, 25, toc_Colour(0x7F, 0x0F), "◄──┘ = zeigen "_cp);
  }

  for (int m = 1; m <= kMainCategories; ++m) {
    WriteAt(l.main_x, l.main_row0 + m, 0x4E, MainCategoryName(MainCategoryUpperHundred(m)));
  }
  if (!multi) WriteAt(1, 1, 0x7F, " ESC ");
}

// Left/Right: the neighbouring loaded issue becomes current, with wrap-around.
void toc_StepIssue(int step) {
  const int n = g_issue.loaded_issue_count;
  toc_IssueName(g_issue.current_issue_index, toc_Colour(0x1F, 0x0F));
  int k = g_issue.current_issue_index + step;
  if (k < 1) k = n;
  if (k > n) k = 1;
  g_issue.current_issue_index = k;
  toc_IssueName(k, 0x7F);
  WriteGlyphsAt(toc_Layout().title_x + 1, 2, 0x7F, g_issue.issue_list[static_cast<std::size_t>(k)]);
  SwitchIssue(k);
}

void toc_OpenCategory() {
  g_selection.selected_category = CategoryAt(g_toc.remembered.catalogue_index);
  ResetSearchTexts();
  SetAllMarks(0);
  g_criteria.no_criteria = true;
  g_selection.shown_level = 2;
  g_criteria.criteria_count = 0;
  BuildSelection();
  DrawListPage();
  RunPostList();
}

// Where the table stands between two keys: the highlighted main category,
// its row, and what the category column needs next.
struct TocCursor {
  int main;
  int main_row;
  bool full;        // the column is drawn whole, not only its counts
  bool column_due;  // EWIRLO: the column is drawn at entry and after Up/Down only
};

// What the keys do; false leaves the table of contents.
bool toc_StepMain(TocCursor& c, int step) {
  toc_HighlightMain(c.main, c.main_row, false);
  c.main = (c.main - 1 + step + kMainCategories) % kMainCategories + 1;
  c.main_row = toc_Layout().main_row0 + c.main;
  toc_HighlightMain(c.main, c.main_row, true);
  g_toc.remembered.catalogue_index = 0;
  c.column_due = true;
  return true;
}
bool toc_MainUp(TocCursor& c) { return toc_StepMain(c, -1); }
bool toc_MainDown(TocCursor& c) { return toc_StepMain(c, 1); }

// The next category of the column, with wrap-around; only the counts are
// drawn again.
bool toc_StepCategory(TocCursor& c, int step) {
  const CategorySpan span = CategoryRange(c.main);
  RememberedPosition& r = g_toc.remembered;
  c.full = false;
  toc_HighlightCategory(r.catalogue_index, r.category_row, false);
  if (step < 0)
    r.catalogue_index = r.catalogue_index == span.first ? span.last : r.catalogue_index - 1;
  else
    r.catalogue_index = r.catalogue_index == span.last ? span.first : r.catalogue_index + 1;
  r.category_row = 2 + r.catalogue_index - span.first;
  toc_HighlightCategory(r.catalogue_index, r.category_row, true);
  return true;
}
bool toc_CategoryBack(TocCursor& c) { return toc_StepCategory(c, -1); }
bool toc_CategoryForward(TocCursor& c) { return toc_StepCategory(c, 1); }

// With one issue loaded only the counts are drawn again.
bool toc_IssueStep(TocCursor& c, int step) {
  c.full = false;
  if (g_issue.loaded_issue_count > 1) toc_StepIssue(step);
  return true;
}
bool toc_IssueBack(TocCursor& c) { return toc_IssueStep(c, -1); }
bool toc_IssueForward(TocCursor& c) { return toc_IssueStep(c, 1); }

bool toc_Open(TocCursor&) {
  toc_OpenCategory();
  return false;
}

bool toc_Leave(TocCursor&) {
  g_toc.menu_key = 9;
  // EWIRLO has kept the issue's memo file open since the issue choice.
  if (!g_edition->multi_issue && g_issue.memo_file.fd >= 0) DosCheck(DosClose(g_issue.memo_file));
  return false;
}

struct TocKey {
  uint8_t code;     // the character byte, or the scan code of an extended key
  bool multi_only;  // EWIRLO drops the key
  bool (*action)(TocCursor& c);
};

// No upper-casing here, so only the capital letters share codes with the
// arrows (H, P, I, Q, K, M).
constexpr TocKey kTocKeys[] = {
    {scan::kUp, false, toc_MainUp},
    {scan::kDown, false, toc_MainDown},
    {scan::kPgUp, false, toc_CategoryBack},
    {scan::kCtrlUp, false, toc_CategoryBack},
    {scan::kPgDn, false, toc_CategoryForward},
    {scan::kCtrlDown, false, toc_CategoryForward},
    {scan::kLeft, true, toc_IssueBack},
    {scan::kRight, true, toc_IssueForward},
    {keys::kEnter, false, toc_Open},
    {keys::kEsc, false, toc_Leave},
};

// One key of the table by the BIOS rule: the scan code when the character
// byte is 0 (or E0h, the grey keys of an enhanced keyboard, which the plain
// read of an old keyboard never delivers), else the character byte. Other
// codes are dropped.
const TocKey& toc_ReadKey(bool enhanced_keyboard) {
  const bool multi = g_edition->multi_issue;
  for (;;) {
    // EWIRLO drops typed-ahead keys before every read.
    const uint8_t code = ReadKey({.flush_first = !multi, .e0_extended = enhanced_keyboard});
    for (const TocKey& k : kTocKeys)
      if (k.code == code && (multi || !k.multi_only)) return k;
  }
}

// EWIRLO asks once whether the keyboard BIOS knows the extended functions:
// an old one leaves AX as it was, and the keys are then read the plain way.
bool toc_EnhancedKeyboard() {
  if (g_edition->multi_issue) return true;
  Regs r{.ax = 0x1200};
  return CallKeyboardService(r).ax != 0x1200;
}

// The main category to start on: the remembered one, or the first.
TocCursor toc_StartCursor() {
  TocCursor c{.main = 1, .main_row = toc_Layout().main_row0 + 1, .full = true, .column_due = true};
  if (g_toc.remembered.main_index != 0) {
    c.main = g_toc.remembered.main_index;
    c.main_row = g_toc.remembered.main_row;
  }
  return c;
}

}  // namespace

void ResetRememberedPosition() { g_toc.remembered = RememberedPosition{}; }

void TableOfContents() {
  const bool enhanced_keyboard = toc_EnhancedKeyboard();
  toc_DrawScreen(enhanced_keyboard);
  // Every list opened from here starts in single-category mode.
  g_criteria.all_categories = false;
  TocCursor c = toc_StartCursor();
  toc_HighlightMain(c.main, c.main_row, true);
  do {
    if (g_edition->multi_issue || c.column_due) toc_DrawColumn(c.main, c.full);
    c.column_due = false;
    g_toc.remembered.main_index = c.main;
    g_toc.remembered.main_row = c.main_row;
    c.full = true;
  } while (toc_ReadKey(enhanced_keyboard).action(c));
}
