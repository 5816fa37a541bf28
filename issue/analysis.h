// The content analysis: each chosen issue's .DBF read once into its post
// table, with block counts, category counts and the progress display.
#pragma once

void AnalyseIssues();  // E-WIRLO: every loaded issue, then the memory report
void AnalyseIssue();   // one issue, g_issue.current_issue_name
// EWIRLO: gives back the post table and line store of the issue.
void FreeIssueMemory();
