// Placeholder until the content analysis lands.
#include "issue/analysis.h"

void AnalyseIssues() {}
void AnalyseIssue() {}
void FreeIssueMemory() {}
