// Start-up, main loop and exit path. Until the title screens land, the
// program ends at once.
#include "shell/lifecycle.h"

#include "platform/program_end.h"

ShellState g_shell{};

void RunLifecycle(const CommandLine&) { ExitPath(); }

void ExitPath() { EndProgram(0); }
