// ResetProgramState: one assignment per module's state, all in one place, so
// that start-up and the tests cannot disagree on what a fresh program is.
// Writes every g_ state struct above the platform.
#include "shell/program_state.h"

#include "browse/catalogue.h"
#include "browse/chains.h"
#include "browse/post_list.h"
#include "browse/toc.h"
#include "browse/viewer.h"
#include "issue/analysis.h"
#include "issue/issue_state.h"
#include "issue/prepare_text.h"
#include "issue/select.h"
#include "issue/store.h"
#include "output/export_file.h"
#include "output/print.h"
#include "screen/toolkit.h"
#include "search/criteria.h"
#include "search/selection.h"
#include "shell/lifecycle.h"

void ResetProgramState() {
  g_toolkit = ToolkitState{};
  ResetIssueState();
  g_store = StoreState{};
  g_text = TextBuffer{};
  g_analysis = AnalysisState{};
  g_selection = SelectionState{};
  g_criteria = SearchCriteria{};
  g_toc = TocState{};
  g_list = PostListState{};
  g_viewer = ViewerState{};
  g_chain = ChainState{};
  g_shell = ShellState{};
  g_print = PrintState{};
  g_export = ExportState{};
  // The issue modules lie below the shell and the catalogue: they reach the
  // exit path and the catalogue index through these hooks.
  g_issue_exit_path = ExitPath;
  g_category_index = CategoryIndex;
}
