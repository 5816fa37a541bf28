// The whole program state at once: every module's state as at program start.
#pragma once

// Puts every module's state back to what it is when the program starts (no
// issue, no selection, no store, nothing open) and installs the hooks by which
// the issue modules reach the exit path and the catalogue. Start-up calls it
// before anything else runs; the tests call it before every test. The
// platform (hooks, video memory, console, the machine's answers) is not
// touched: the terminal or the test installs it.
void ResetProgramState();
