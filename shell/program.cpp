// Parses the command line, brings the terminal up and down around the
// lifecycle, and turns every ProgramEnd into the exit code. Writes g_edition
// and, through ResetProgramState, every module's state.
#include "shell/program.h"

#include <cstdio>
#include <cstring>

#include "platform/program_end.h"
#include "shell/lifecycle.h"
#include "shell/program_state.h"
#include "shell/usage.h"

int RunProgram(const Edition& edition, int argc, char** argv, HostTerminal terminal) {
  g_edition = &edition;
  CommandLine cmd{false, {}};
  if (argc > 1) {
    std::string a = argv[1];
    if (a == "--help" || a == "-h") {
      std::fputs(UsageText(edition).c_str(), stdout);
      return 0;
    }
    if (a == "--version") {
      std::printf("%s %s\n", edition.program_name, edition.version);
      return 0;
    }
    cmd.has_issue = true;
    cmd.issue_name = a.substr(0, 79);
  }
  ResetProgramState();
  if (int rc = terminal.start(); rc != 0) return rc;
  ProgramEnd end{0, false};
  try {
    RunLifecycle(cmd);
  } catch (const ProgramEnd& e) {
    end = e;
  } catch (...) {
    terminal.stop();
    throw;
  }
  terminal.stop();
  if (end.runtime_error) {
    std::printf("Runtime error %d\n", end.exit_code);
    std::fflush(stdout);
  }
  return end.exit_code;
}
