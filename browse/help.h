// The help windows of the post list (F1): the list's keys (in E-WIRLO with
// several issues loaded followed by a page on the chain walks), or the
// all-categories mode while the list is in it.
#pragma once

// Each waits for one key, restores the list area it covered and redraws the
// list's key line.
void ShowListHelp();
void ShowAllCategoriesHelp();
