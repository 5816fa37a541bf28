// Finding the issues in the current directory and letting the user choose:
// several (E-WIRLO, SelectIssues) or exactly one (EWIRLO, ChooseIssue).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

void SelectIssues();
void ChooseIssue();
bool CheckMemoFile(const std::string& name);

// Year * 100 + issue number of a YYYY-NN name; a part that does not convert
// counts 0, so other names sort first.
uint32_t IssueKey(std::string_view name);

// Ordered insertion is off only for the first two issues, whose files were
// published in category-and-number order.
bool UsesOrderedInsertion(std::string_view name);

// The orderly end of the program lives in the shell, above this folder. The
// shell puts its exit path here at start; until then the issue code ends the
// program with exit code 0. Discovery (no or too many issues) and the
// analysis (too many posts) leave through IssueExitPath.
using IssueExitHook = void (*)();
extern IssueExitHook g_issue_exit_path;
[[noreturn]] void IssueExitPath();
