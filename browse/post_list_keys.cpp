// The post list's keys as a table of code -> action, and the actions of the
// moves, the read and the leave. Reads and writes g_list and g_selection;
// stores and fetches E-WIRLO's slot around the viewer.
#include "browse/post_list_keys.h"

#include "browse/card.h"
#include "browse/chains.h"
#include "browse/help.h"
#include "browse/post_list.h"
#include "browse/viewer.h"
#include "issue/issue_state.h"
#include "issue/store.h"
#include "output/export.h"
#include "output/print.h"
#include "platform/text/keys.h"
#include "screen/edition.h"
#include "screen/toolkit.h"
#include "search/criteria.h"
#include "search/dialog.h"
#include "search/selection.h"

namespace {

constexpr int kPageRows = kListLastRow - kListFirstRow + 1;

bool plk_All() { return g_criteria.all_categories; }

// Steps from the current post back over n shown posts.
void plk_BackOver(int n) {
  while (n > 0) {
    --g_list.current_post;
    if (ListShows(g_list.current_post)) --n;
  }
}

ListStep plk_Down() {
  MoveDown();
  return ListStep::kStay;
}

ListStep plk_Up() {
  MoveUp();
  return ListStep::kStay;
}

ListStep plk_PageBack() {
  const SelectionState& s = g_selection;
  if (g_list.current_post <= s.first_selected) {
    RefusalSound();
    return ListStep::kStay;
  }
  plk_BackOver(g_list.cursor_row - kListFirstRow);
  // Back over 19 more shown posts: the old first row becomes the new last.
  int count = 1;
  while (g_list.current_post > s.first_selected && count < kPageRows) {
    --g_list.current_post;
    if (ListShows(g_list.current_post)) ++count;
  }
  g_selection.top_post = g_list.current_post;
  DrawListPage();
  return ListStep::kStay;
}

ListStep plk_PageForward() {
  const SelectionState& s = g_selection;
  if (g_list.current_post >= s.last_selected) {
    RefusalSound();
    return ListStep::kStay;
  }
  plk_BackOver(g_list.cursor_row - kListFirstRow);
  // Forward over 19 shown posts: the old last row becomes the new first.
  int count = 1;
  do {
    ++g_list.current_post;
    if (ListShows(g_list.current_post)) ++count;
  } while (count < kPageRows && g_list.current_post != s.last_selected);
  g_selection.top_post = g_list.current_post;
  DrawListPage();
  return ListStep::kStay;
}

ListStep plk_Home() {
  if (g_list.cursor_row <= kListFirstRow) {
    RefusalSound();
    return ListStep::kStay;
  }
  UnmarkRow(g_list.cursor_row, plk_All());
  while (g_list.cursor_row > kListFirstRow) {
    --g_list.current_post;
    if (ListShows(g_list.current_post)) --g_list.cursor_row;
  }
  MarkRow(g_list.cursor_row, plk_All());
  return ListStep::kStay;
}

ListStep plk_End() {
  if (g_list.cursor_row >= kListLastRow || g_list.current_post >= g_selection.last_selected) {
    RefusalSound();
    return ListStep::kStay;
  }
  UnmarkRow(g_list.cursor_row, plk_All());
  while (g_list.cursor_row < kListLastRow && g_list.current_post != g_selection.last_selected) {
    ++g_list.current_post;
    if (ListShows(g_list.current_post)) ++g_list.cursor_row;
  }
  MarkRow(g_list.cursor_row, plk_All());
  return ListStep::kStay;
}

// Ctrl+Home and Ctrl+End: the page that begins with the first or the last
// selected post.
ListStep plk_FirstPage() {
  if (g_list.current_post > g_selection.first_selected) {
    g_selection.top_post = g_selection.first_selected;
    DrawListPage();
  } else {
    RefusalSound();
  }
  return ListStep::kStay;
}

ListStep plk_LastPage() {
  if (g_list.current_post < g_selection.last_selected) {
    g_selection.top_post = g_selection.last_selected;
    DrawListPage();
  } else {
    RefusalSound();
  }
  return ListStep::kStay;
}

ListStep plk_Read() {
  ClearRow(25, static_cast<uint8_t>(0x1F + ListBackground()));
  g_selection.top_post = g_list.current_post;
  // The viewer's lines take E-WIRLO's working area, where the post table
  // lives: the table goes to its slot before and comes back after.
  const bool swap = g_edition->multi_issue && g_store.store_ready;
  const int slot = g_issue.current_issue_index - 1;
  if (swap) StoreSlot(slot, kSlotSizeKb);
  ShowPostText(g_list.current_post);
  if (swap) FetchSlot(slot, kSlotSizeKb);
  DrawListPage();
  return ListStep::kStay;
}

// The dialog ends in the search run, which builds the selection anew; the
// page is drawn over the dialog from the result's first post.
ListStep plk_Search() {
  ClearRow(25, static_cast<uint8_t>(0x1F + ListBackground()));
  SearchDialog();
  if (g_edition->multi_issue) g_criteria.note_flag = false;
  DrawListPage();
  return ListStep::kStay;
}

// Export and printing work on the current post; row 25 is cleared in the
// list's key-line attribute first and the key line comes back afterwards.
ListStep plk_Export() {
  ClearRow(25, static_cast<uint8_t>(0x1F + ListBackground()));
  ExportPost(g_list.current_post);
  DrawListFooter();
  return ListStep::kStay;
}

ListStep plk_Print() {
  StartPrintout(g_list.current_post, false, static_cast<uint8_t>(0x1F + ListBackground()));
  DrawListFooter();
  return ListStep::kStay;
}

ListStep plk_Leave() {
  FlushKeyboard();
  return ListStep::kLeave;
}

ListStep plk_Card() {
  ClearRow(25, static_cast<uint8_t>(0x1F + ListBackground()));
  ShowContributorCard();
  DrawListFooter();
  return ListStep::kStay;
}

ListStep plk_Help() {
  if (g_criteria.all_categories)
    ShowAllCategoriesHelp();
  else
    ShowListHelp();
  return ListStep::kStay;
}

ListStep plk_BackWalk() {
  BackWalk();
  return ListStep::kStay;
}

ListStep plk_ForwardWalk() {
  ForwardWalk();
  return ListStep::kStay;
}

// What a key does while the list shows no post (there is no current post).
enum class WhenEmpty : uint8_t {
  kRun,      // the action runs all the same
  kRefusal,  // the refusal sound
  kSiren,    // the siren: reading, printing and export need a post
  kNothing,  // the key is ignored
};

struct ListKey {
  uint8_t code;     // a plain key upper-cased, or an extended key's scan code
  bool multi_only;  // EWIRLO ignores the key
  WhenEmpty when_empty;
  ListStep (*action)();  // nullptr: the key is not switched on yet and does nothing
};

// Letters and scan codes share one code space, so each scan code is also a
// letter (or sign) that does the same: P is Down, H Up, I PgUp, Q PgDn, G
// Home, O End, M Right, R Insert, S Delete, ; F1.
//
// A feature that is not built yet has its row with a null action; building
// it means putting its action into that row, nothing else.
constexpr ListKey kListKeys[] = {
    {scan::kDown, false, WhenEmpty::kRefusal, plk_Down},
    {scan::kUp, false, WhenEmpty::kRefusal, plk_Up},
    {scan::kPgUp, false, WhenEmpty::kRefusal, plk_PageBack},
    {scan::kPgDn, false, WhenEmpty::kRefusal, plk_PageForward},
    {scan::kHome, false, WhenEmpty::kRefusal, plk_Home},
    {scan::kEnd, false, WhenEmpty::kRefusal, plk_End},
    {scan::kCtrlHome, false, WhenEmpty::kRefusal, plk_FirstPage},
    {scan::kCtrlEnd, false, WhenEmpty::kRefusal, plk_LastPage},
    {keys::kEnter, false, WhenEmpty::kSiren, plk_Read},
    {'L', false, WhenEmpty::kSiren, plk_Read},
    {keys::kEsc, false, WhenEmpty::kRun, plk_Leave},
    {scan::kRight, false, WhenEmpty::kRun, plk_Leave},
    {'R', false, WhenEmpty::kRun, plk_Leave},  // "Rubi's": back to the table of contents
    {'E', false, WhenEmpty::kSiren, plk_Export},
    {'D', false, WhenEmpty::kSiren, plk_Print},
    {'S', false, WhenEmpty::kRun, plk_Search},
    // The contributor card: ClearRow 25, the card of the current post,
    // DrawListFooter.
    {'?', false, WhenEmpty::kRefusal, plk_Card},
    // Help: the all-categories help in all-categories mode, else the list's.
    {scan::kF1, false, WhenEmpty::kRun, plk_Help},
    // The chain walks, back and forward.
    {'<', true, WhenEmpty::kRefusal, plk_BackWalk},
    {'>', true, WhenEmpty::kRefusal, plk_ForwardWalk},
};

}  // namespace

ListStep RunListKey(uint8_t code) {
  for (const ListKey& k : kListKeys) {
    if (k.code != code) continue;
    if (k.multi_only && !g_edition->multi_issue) return ListStep::kStay;
    if (g_selection.found_count == 0) {
      switch (k.when_empty) {
        case WhenEmpty::kRun:
          break;
        case WhenEmpty::kRefusal:
          RefusalSound();
          return ListStep::kStay;
        case WhenEmpty::kSiren:
          SirenSound();
          return ListStep::kStay;
        case WhenEmpty::kNothing:
          return ListStep::kStay;
      }
    }
    return k.action != nullptr ? k.action() : ListStep::kStay;
  }
  return ListStep::kStay;
}
