// The search criteria dialog: pseudonym, topic, word, the post types and
// the number of an answered question, each field with its hint window, and
// the offer to search all categories. The search run follows at its end.
#pragma once

// Called by the post list on S. Fills g_criteria, then runs the search; the
// list redraws its page afterwards, which removes the dialog.
void SearchDialog();

// E-WIRLO's note before the first dialog of the run.
void ShowSearchNote();
