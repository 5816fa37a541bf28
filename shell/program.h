// The frame of a run: command line, the host terminal, the lifecycle, and
// every way out of it coming back here as a ProgramEnd.
#pragma once
#include <string>

#include "screen/edition.h"

// The host terminal as the program uses it. start brings it up and installs
// the platform hooks; it returns 0, or an exit code after printing why it
// could not. stop restores the terminal; it may be called more than once.
struct HostTerminal {
  int (*start)();
  void (*stop)();
};

struct CommandLine {
  bool has_issue;
  std::string issue_name;  // parameter 1, at most 79 characters kept
};

int RunProgram(const Edition& edition, int argc, char** argv, HostTerminal terminal);
