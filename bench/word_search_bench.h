// The issue the word search benchmark writes into the scratch directory on
// its first run, so that the scratch directory's removal knows its files.
#pragma once

extern const char kWordSearchIssue[];
