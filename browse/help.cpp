// The help windows of the post list. Reads g_edition, g_issue (how many
// issues are loaded) and g_criteria (all-categories mode); the texts are in
// browse/help_texts.cpp. Ends with the list's key line (DrawListFooter).
#include "browse/help.h"

#include "browse/help_texts.h"
#include "browse/post_list.h"
#include "issue/issue_state.h"
#include "platform/text/cp437.h"
#include "screen/edition.h"
#include "screen/toolkit.h"
#include "search/criteria.h"

namespace {

constexpr uint8_t kHelpMarker = 0x5F;

void hlp_Write(std::span<const PlacedText> lines) {
  const bool mono = IsMonochrome();
  for (const PlacedText& t : lines)
    WriteAt(t.x, t.y, mono && t.attr == kHelpKeyRest ? kHelpKey : t.attr, Cp437FromUtf8(t.text));
}

// The " F1=Hilfe " item of the key line gives way while a window is open.
void hlp_HideF1(uint8_t attr) { WriteAt(2, 25, attr, "          "); }

// EWIRLO blanks the item in the list's own row-25 attribute.
uint8_t hlp_SingleRow25Attr() {
  if (IsMonochrome()) return 0x0F;
  return g_criteria.all_categories ? 0x3F : 0x1F;
}

void hlp_Page(int y1, int y2, std::span<const PlacedText> lines, bool title) {
  OpenFrame(5, y1, 76, y2, U'┌'_cp, kHelpPlain, kHelpPlain);
  if (title) WriteAt(26, y1, kHelpPlain, kHelpTitle);
  hlp_Write(lines);
  ShowContinueMarker(36, y2, kHelpMarker);
  WaitKey();
  RestoreArea(5, y1, 76, y2);
}

}  // namespace

void ShowListHelp() {
  if (g_edition->multi_issue) {
    hlp_HideF1(0x1F);
    hlp_Page(2, 24, kListHelpMulti, true);
    // The page on the chain walks only where there is something to walk.
    if (g_issue.loaded_issue_count > 1) hlp_Page(2, 24, kChainHelp, false);
  } else {
    hlp_HideF1(hlp_SingleRow25Attr());
    hlp_Page(2, 24, kListHelpSingle, true);
  }
  DrawListFooter();
}

void ShowAllCategoriesHelp() {
  ClearRow(25, 0x3F);
  hlp_HideF1(g_edition->multi_issue ? 0x3F : hlp_SingleRow25Attr());
  hlp_Page(4, 23, kAllCategoriesHelp, true);
  DrawListFooter();
}
