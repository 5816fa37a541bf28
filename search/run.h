// The search run: turns the search criteria into the post list's selection.
#pragma once

// Completes the criteria count (the post types count once together), sets
// the no-criteria flag and the shown level, shows " Suche läuft ", builds
// the selection and, when a word was given, narrows it by the word search.
void RunSearch();
