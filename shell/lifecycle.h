// Start-up, main loop and the orderly end of both programs.
#pragma once
#include <cstdint>

#include "shell/program.h"

// Runs the program from its start-up notices to its end; never returns
// normally (every end is a ProgramEnd).
[[noreturn]] void RunLifecycle(const CommandLine& cmd);

// The main loop of the running edition, entered after start-up: title
// menu, issue choice, analysis and the table of contents, until the program
// ends. An issue name already in g_issue skips the menu once.
[[noreturn]] void MainLoop();

// The orderly end: temporary files deleted, store released, screen and
// cursor restored, exit code 0.
[[noreturn]] void ExitPath();

// Waits until more than n hundredths of a second have passed on the clock.
void Wait(unsigned n);

struct ShellState {
  uint8_t start_attribute;  // the attribute found when the program started
  bool started_with_issue;  // an issue name was on the command line
};

extern ShellState g_shell;
