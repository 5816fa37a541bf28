// Start-up, main loop and the orderly end of both programs.
#pragma once
#include "shell/program.h"

// Runs the program from its start-up notices to its end; never returns
// normally (every end is a ProgramEnd).
[[noreturn]] void RunLifecycle(const CommandLine& cmd);

// The orderly end: temporary files deleted, store released, screen and
// cursor restored, exit code 0.
[[noreturn]] void ExitPath();

struct ShellState {
  uint8_t start_attribute;  // the attribute found when the program started
  bool started_with_issue;  // an issue name was on the command line
};

extern ShellState g_shell;
