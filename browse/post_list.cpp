// The post list: the selection one post a row, rows 4 to 23, with the row
// cursor on the current post, and the keys that read, search, print and
// export from it. Owns g_list; reads g_selection, g_criteria and g_issue,
// sets g_text's prepared post and current post header, stores and fetches
// E-WIRLO's slot around the viewer.
#include "browse/post_list.h"

#include <cstring>

#include "browse/catalogue.h"
#include "browse/selection.h"
#include "browse/viewer.h"
#include "issue/issue_state.h"
#include "issue/prepare_text.h"
#include "issue/store.h"
#include "platform/vmem.h"
#include "screen/edition.h"
#include "screen/toolkit.h"
#include "search/criteria.h"

PostListState g_list{};

namespace {

constexpr int kFirstRow = 4;
constexpr int kLastRow = 23;
constexpr int kPageRows = kLastRow - kFirstRow + 1;
constexpr int kRowBytes = kScreenCols * 2;

// Key codes of the list. Plain keys are upper-cased and scan codes are not,
// so letters and extended keys share one code space: P is Down, H Up, I
// PgUp, Q PgDn, G Home, O End, M Right, S Delete, R Insert.
constexpr uint8_t kEnter = 0x0D, kEsc = 0x1B, kHelp = 0x3B, kBackWalk = 0x3C, kForwardWalk = 0x3E,
                  kCard = 0x3F, kPrint = 0x44, kExport = 0x45, kHome = 0x47, kUp = 0x48, kPgUp = 0x49,
                  kRead = 0x4C, kRight = 0x4D, kEnd = 0x4F, kDown = 0x50, kPgDn = 0x51, kLeave = 0x52,
                  kSearch = 0x53, kCtrlEnd = 0x75, kCtrlHome = 0x77;

bool pl_AllCategories() { return g_criteria.all_categories; }
// The all-categories list has a light-blue instead of a dark-blue background.
uint8_t pl_B() { return pl_AllCategories() ? 0x20 : 0x00; }
bool pl_Mono() { return IsMonochrome(); }
bool pl_Shown(unsigned i) { return Post(i).selection_mark == g_selection.shown_level; }
bool pl_SeveralIssues() { return g_edition->multi_issue && g_issue.loaded_issue_count > 1; }
bool pl_EveryPostListed() { return pl_AllCategories() && g_criteria.no_criteria; }

void pl_Text(int x, int y, uint8_t attr, std::string_view s) {
  MoveCursor(x, y);
  g_console.attr = attr;
  WriteText(s);
}

std::string pl_ReferenceText(const PostHeader& p) {
  return std::string(p.ref_year >= 90 ? "19" : "20") + ZeroPad(p.ref_year, 2) + "-" + ZeroPad(p.ref_issue, 2) +
         "-" + std::to_string(p.ref_category) + "-" + ZeroPad(p.ref_number, 3);
}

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

// Steps from the current post back over n shown posts.
void pl_BackOver(int n) {
  while (n > 0) {
    --g_list.current_post;
    if (pl_Shown(g_list.current_post)) --n;
  }
}

void pl_PageBack() {
  const SelectionState& s = g_selection;
  if (g_list.current_post <= s.first_selected) {
    RefusalSound();
    return;
  }
  pl_BackOver(g_list.cursor_row - kFirstRow);
  // Back over 19 more shown posts: the old first row becomes the new last.
  int count = 1;
  while (g_list.current_post > s.first_selected && count < kPageRows) {
    --g_list.current_post;
    if (pl_Shown(g_list.current_post)) ++count;
  }
  g_selection.top_post = g_list.current_post;
  DrawListPage();
}

void pl_PageForward() {
  const SelectionState& s = g_selection;
  if (g_list.current_post >= s.last_selected) {
    RefusalSound();
    return;
  }
  pl_BackOver(g_list.cursor_row - kFirstRow);
  // Forward over 19 shown posts: the old last row becomes the new first.
  int count = 1;
  do {
    ++g_list.current_post;
    if (pl_Shown(g_list.current_post)) ++count;
  } while (count < kPageRows && g_list.current_post != s.last_selected);
  g_selection.top_post = g_list.current_post;
  DrawListPage();
}

void pl_Home() {
  if (g_list.cursor_row <= kFirstRow) {
    RefusalSound();
    return;
  }
  UnmarkRow(g_list.cursor_row, pl_AllCategories());
  while (g_list.cursor_row > kFirstRow) {
    --g_list.current_post;
    if (pl_Shown(g_list.current_post)) --g_list.cursor_row;
  }
  MarkRow(g_list.cursor_row, pl_AllCategories());
}

void pl_End() {
  if (g_list.cursor_row >= kLastRow || g_list.current_post >= g_selection.last_selected) {
    RefusalSound();
    return;
  }
  UnmarkRow(g_list.cursor_row, pl_AllCategories());
  while (g_list.cursor_row < kLastRow && g_list.current_post != g_selection.last_selected) {
    ++g_list.current_post;
    if (pl_Shown(g_list.current_post)) ++g_list.cursor_row;
  }
  MarkRow(g_list.cursor_row, pl_AllCategories());
}

void pl_Read() {
  if (g_selection.found_count == 0) {
    SirenSound();
    return;
  }
  ClearRow(25, static_cast<uint8_t>(0x1F + pl_B()));
  g_selection.top_post = g_list.current_post;
  // The viewer's lines take E-WIRLO's working area, where the post table
  // lives: the table goes to its slot before and comes back after.
  const bool swap = g_edition->multi_issue && g_store.store_ready;
  const int slot = g_issue.current_issue_index - 1;
  if (swap) StoreSlot(slot, kSlotSizeKb);
  ShowPostText(g_list.current_post);
  if (swap) FetchSlot(slot, kSlotSizeKb);
  DrawListPage();
}

// One key: upper-cased when it is a plain letter; for an extended key (0 or
// E0h) the scan code that follows, as it is.
uint8_t pl_ReadKey() {
  uint8_t b = ReadKeyCode();
  if (b == 0 || b == 0xE0) return ReadKeyCode();
  if (b >= 'a' && b <= 'z') b = static_cast<uint8_t>(b - 32);
  return b;
}

// The position of the current post in a list of every post of the issue,
// with its main category and category on row 3.
void pl_ShowPosition() {
  const uint16_t category = Post(g_list.current_post).category;
  MoveCursor(15, 3);
  g_console.attr = pl_Mono() ? 0x0F : 0x4E;
  WriteMainCategoryName(static_cast<uint8_t>(category / 100));
  if (!pl_Mono()) g_console.attr = 0x5E;
  MoveCursor(44, 3);
  ClearToLineEnd();
  WriteCategoryName(category);
  if (!g_criteria.word.empty()) return;
  const uint8_t attr = pl_Mono() ? 0x0F : 0x3B;
  if (g_edition->multi_issue)
    pl_Text(76, 25, attr, RightAligned(g_list.current_post + 1, 4));
  else
    pl_Text(75, 25, attr, RightAligned(g_list.current_post + 1, 5));
}

}  // namespace

std::string PostLabel(uint16_t post) {
  // Issue number, two-digit year, category, ".", post number: "01971000.014"
  // for post 14 of category 1000 in "1997-01".
  const std::string& name = g_issue.current_issue_name;
  auto part = [&name](std::size_t from, std::size_t n) { return from < name.size() ? name.substr(from, n) : ""; };
  const PostHeader& p = Post(post);
  return part(5, 2) + part(2, 2) + ZeroPad(p.category, 4) + "." + ZeroPad(p.post_number, 3);
}

void DrawListHeader() {
  const bool mono = pl_Mono();
  const bool all = pl_AllCategories();
  const uint8_t b = pl_B();
  SetWindow(1, 1, kScreenCols, kScreenRows);
  g_console.attr = static_cast<uint8_t>(0x1B + b);
  ClearWindow();

  // Row 1: issue, category or the all-categories title, found count.
  const uint8_t title_attr = mono ? 0x0F : 0x7B;
  ClearRow(1, title_attr);
  MoveCursor(2, 1);
  WriteGlyphs(g_issue.current_issue_name);
  pl_Text(77, 1, title_attr, RightAligned(g_selection.found_count, 3));
  const uint16_t category = g_selection.selected_category;
  if (all) {
    pl_Text(18, 1, title_attr, " *** Such-Ergebnis aus  a l l e n  Rubriken *** ");
  } else {
    pl_Text(9, 1, title_attr, "-" + std::to_string(category));
    MoveCursor(16, 1);
    g_console.attr = mono ? 0x0F : 0x4E;
    WriteMainCategoryName(static_cast<uint8_t>(category / 100));
    MoveCursor(44, 1);
    g_console.attr = mono ? 0x0F : 0x5E;
    WriteCategoryName(category);
  }

  // Row 2: the column titles, all 80 columns.
  if (mono) {
    ClearRow(2, 0x0F);
    ClearRow(3, 0x0F);
  }
  pl_Text(1, 2, mono ? 0x70 : 0x76,
          all ? " Rubi Num Art Thema / Inhalt                          Pseudo         Textblocks "
              : " Num Art   Thema / Inhalt                             Pseudo         Textblocks ");

  // Row 24: the rule.
  if (mono) ClearRow(24, 0x0F);
  pl_Text(2, 24, mono ? 0x0F : static_cast<uint8_t>(0x1F + b), std::string(78, '\xC4'));

  // Row 3: the criteria. The search texts were typed, but go out as glyphs
  // all the same: no byte of them may move the cursor.
  MoveCursor(2, 3);
  g_console.attr = mono ? 0x0F : static_cast<uint8_t>(0x1A + b);
  WriteGlyphs(pl_CriteriaLine());
}

void DrawListRow(uint16_t post, int y) {
  const PostHeader& p = Post(post);
  const bool all = pl_AllCategories();
  g_console.attr = all ? 0x3B : 0x1E;
  MoveCursor(2, y);
  if (all) WriteText(std::to_string(p.category) + "-");
  WriteText(ZeroPad(p.post_number, 3));
  ClearToLineEnd();
  // Topic and pseudonym come from the issue file: written as glyphs.
  const std::string_view topic = Topic(p);
  MoveCursor(all ? 11 : 6, y);
  switch (p.post_type) {
    case 'I':
      WriteText(all ? "I " : "Info  ");
      WriteGlyphs(topic.substr(0, all ? 39 : 40));
      break;
    case 'F':
      WriteText(all ? "F " : "Frage ");
      WriteGlyphs(topic.substr(0, all ? 39 : 40));
      break;
    case 'A':
      WriteText((all ? "A zu " : "Antwort zu ") + pl_ReferenceText(p));
      break;
    default:
      break;
  }
  MoveCursor(55, y);
  WriteGlyphs(Pseudonym(p).substr(0, 21));
  // Counts of 150 blocks and more are not believable; they show as "?".
  pl_Text(76, y, static_cast<uint8_t>(0x1A + pl_B()), p.block_count < 150 ? RightAligned(p.block_count, 4) : "   ?");
}

void DrawListFooter() {
  const bool mono = pl_Mono();
  const bool several = pl_SeveralIssues();
  const uint8_t key_attr = mono ? 0x0F : 0x7F;
  const uint8_t word_attr = mono ? 0x07 : 0x76;
  const uint8_t mark_attr = mono ? 0x0F : static_cast<uint8_t>(0x1F + pl_B());
  if (mono) ClearRow(25, 0x0F);

  auto item = [&](int x, std::string_view key, std::string_view rest) {
    if (x != 0) MoveCursor(x, 25);
    g_console.attr = key_attr;
    WriteText(key);
    g_console.attr = word_attr;
    WriteText(rest);
  };
  auto glyph = [&](uint8_t ch) {
    g_console.attr = mark_attr;
    WriteGlyph(ch);
  };

  pl_Text(2, 25, mono ? 0x07 : 0x5B, " F1=Hilfe ");
  item(several ? 13 : 15, " S ", mono ? "uchen" : "uchen ");
  if (g_selection.found_count > 0) {
    MoveCursor(several ? 23 : 26, 25);
    glyph(0x10);
    if (several) {
      // The chain marks: < when an earlier issue is loaded, > when a later one.
      g_console.attr = key_attr;
      WriteText(" ");
      WriteText(g_issue.current_issue_index >= 2 ? "< " : "  ");
      WriteText(g_issue.current_issue_index < g_issue.loaded_issue_count ? "> " : "  ");
      item(30, " D ", "rucken ");
    } else {
      item(0, " D ", "rucken ");
    }
    item(several ? 41 : 38, " E ", "xport ");
    item(several ? 51 : 48, " L ", "esen ");
    glyph(0x11);
    if (g_issue.current_issue_name == "1997-01") {
      if (mono) {
        MoveCursor(several ? 71 : 72, 25);
        g_console.attr = 0x0F;
        WriteText(" ?");
        g_console.attr = 0x07;
        WriteText("??");
      } else {
        pl_Text(several ? 71 : (pl_EveryPostListed() ? 70 : 72), 25, 0x5B, " ??? ");
      }
    }
  }
  item(several ? 61 : 59, " R ", "ubi's ");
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
      if (g_edition->multi_issue) g_list.post_label = PostLabel(g_list.current_post);
      g_text.current_post_header = Post(g_list.current_post);
    }

    const uint8_t key = pl_ReadKey();
    switch (key) {
      case kDown:
        if (any) MoveDown(); else RefusalSound();
        break;
      case kUp:
        if (any) MoveUp(); else RefusalSound();
        break;
      case kPgUp:
        if (any) pl_PageBack(); else RefusalSound();
        break;
      case kPgDn:
        if (any) pl_PageForward(); else RefusalSound();
        break;
      case kHome:
        if (any) pl_Home(); else RefusalSound();
        break;
      case kEnd:
        if (any) pl_End(); else RefusalSound();
        break;
      case kCtrlHome:
        if (any && g_list.current_post > g_selection.first_selected) {
          g_selection.top_post = g_selection.first_selected;
          DrawListPage();
        } else {
          RefusalSound();
        }
        break;
      case kCtrlEnd:
        if (any && g_list.current_post < g_selection.last_selected) {
          g_selection.top_post = g_selection.last_selected;
          DrawListPage();
        } else {
          RefusalSound();
        }
        break;
      case kEnter:
      case kRead:
        pl_Read();
        break;
      case kExport:
        if (!any) {
          SirenSound();
          break;
        }
        // KEY SWITCHED ON WITH THE EXPORT: ClearRow 25 (1Fh + b), ExportPost
        // of the current post, DrawListFooter.
        break;
      case kPrint:
        if (!any) {
          SirenSound();
          break;
        }
        // KEY SWITCHED ON WITH PRINTING: ClearRow 25 (1Fh + b), TestPrinter;
        // on success print enabled (E-WIRLO), "Druck  läuft" at (34, 25),
        // PrintPost of the current post, ClearRow 25; then DrawListFooter.
        break;
      case kSearch:
        // KEY SWITCHED ON WITH THE SEARCH DIALOG: ClearRow 25 (1Fh + b),
        // SearchDialog, E-WIRLO clears the note flag, DrawListPage.
        break;
      case kCard:
        // KEY SWITCHED ON WITH THE CONTRIBUTOR CARD (not on an empty list):
        // ClearRow 25, ShowContributorCard of the current post, DrawListFooter.
        break;
      case kHelp:
        // KEY SWITCHED ON WITH THE HELP WINDOWS: ShowAllCategoriesHelp in
        // all-categories mode, else ShowListHelp.
        break;
      case kBackWalk:
      case kForwardWalk:
        // KEY SWITCHED ON WITH THE CHAIN WALKS (E-WIRLO only, not on an
        // empty list): the back and forward walk.
        break;
      case kEsc:
      case kRight:
      case kLeave:
        FlushKeyboard();
        return;
      default:
        break;
    }
  }
}
