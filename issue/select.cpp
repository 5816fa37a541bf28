// Placeholder until the issue choice lands.
#include "issue/select.h"

void SelectIssues() {}
void ChooseIssue() {}
bool CheckMemoFile(const std::string&) { return false; }
