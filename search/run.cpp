// The search run after the search dialog. Completes g_criteria's count and
// flag, sets g_selection's shown level and has the selection built and
// narrowed; writes the running notice on row 22.
#include "search/run.h"

#include "platform/text/cp437.h"
#include "screen/toolkit.h"
#include "search/criteria.h"
#include "search/selection.h"
#include "search/word_search.h"

void RunSearch() {
  SearchCriteria& c = g_criteria;
  if (c.infos || c.fragen || c.antworten) ++c.criteria_count;
  c.no_criteria = c.criteria_count == 0;
  g_selection.shown_level = c.criteria_count > 0 ? 3 : 2;

  // The dialog's " ESC " hint goes; the notice stays until the list redraws.
  WriteAt(27, 22, 0x7F, "     ");
  WriteAt(34, 22, IsMonochrome() ? 0x0F : 0x1F, " Suche läuft "_cp);
  ShowProgress();

  BuildSelection();
  if (!c.word.empty()) WordSearch();
}
