// Finding the issues in the current directory and letting the user choose:
// several (E-WIRLO, SelectIssues) or exactly one (EWIRLO, ChooseIssue).
#pragma once
#include <string>

void SelectIssues();
void ChooseIssue();
bool CheckMemoFile(const std::string& name);
