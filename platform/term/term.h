// The real terminal back end: ncursesw output of g_vmem, the key decoder on
// the terminal's bytes, resize and signal handling, and the restore of the
// terminal on every way out.
#pragma once

int TermStart();
void TermStop();
