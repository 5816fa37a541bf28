// Owns g_issue.
#include "issue/issue_state.h"

IssueState g_issue{};

// Only nulls post_table without freeing its block; FreeIssueMemory still releases single_table
// afterwards.
void ResetIssueState() { g_issue = IssueState{}; }
