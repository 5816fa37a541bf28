// Parses the command line (options, the directory to work in, the issue),
// brings the terminal up and down around the lifecycle, and turns every
// ProgramEnd into the exit code. Writes g_edition and, through
// ResetProgramState, every module's state; changes the current directory
// for -C and for an issue named with its directory.
#include "shell/program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/dosfile.h"
#include "platform/printer.h"
#include "platform/program_end.h"
#include "platform/run_dir.h"
#include "shell/lifecycle.h"
#include "shell/program_state.h"
#include "shell/usage.h"

namespace {

// Exit statuses of a command line the program cannot follow, as sysexits.h
// numbers them: far from 0, 5 and the DOS error numbers.
constexpr int kUsageExit = 64;        // an option it does not know
constexpr int kNoDirectoryExit = 66;  // a directory it cannot work in

constexpr std::size_t kIssueNameChars = 79;

int prg_Usage(const Edition& e, const std::string& why) {
  std::fprintf(stderr, "%s: %s\nUsage: %s [-C DIR] [ISSUE]   (%s --help tells more)\n", e.command_name,
               why.c_str(), e.command_name, e.command_name);
  return kUsageExit;
}

// Changes into dir as if the program had been started there; 0, or the
// exit status after saying why not.
int prg_ChangeDir(const Edition& e, const std::string& dir) {
  if (chdir(dir.c_str()) == 0) return 0;
  std::fprintf(stderr, "%s: cannot work in directory '%s': %s\n", e.command_name, dir.c_str(),
               std::strerror(errno));
  return kNoDirectoryExit;
}

}  // namespace

int RunProgram(const Edition& edition, int argc, char** argv, HostTerminal terminal) {
  g_edition = &edition;
  CommandLine cmd{false, {}};
  std::string directory, issue;
  bool have_directory = false, have_issue = false, options_done = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (!options_done && a.size() > 1 && a[0] == '-') {
      if (a == "--") {
        options_done = true;
      } else if (a == "--help" || a == "-h") {
        std::fputs(UsageText(edition).c_str(), stdout);
        return 0;
      } else if (a == "--version") {
        std::printf("%s %s\n", edition.program_name, edition.version);
        return 0;
      } else if (a == "-C" || a == "--directory") {
        if (i + 1 >= argc) return prg_Usage(edition, "option " + a + " needs a directory");
        directory = argv[++i];
        have_directory = true;
      } else if (a.rfind("--directory=", 0) == 0) {
        directory = a.substr(std::strlen("--directory="));
        have_directory = true;
      } else if (a.rfind("-C", 0) == 0) {
        directory = a.substr(2);
        have_directory = true;
      } else {
        return prg_Usage(edition, "unknown option '" + a + "'");
      }
      continue;
    }
    // The first operand is the issue; further ones are ignored.
    if (!have_issue) issue = a;
    have_issue = true;
  }
  if (have_directory && directory.empty()) return prg_Usage(edition, "an empty directory name");
  if (have_directory)
    if (int rc = prg_ChangeDir(edition, directory); rc != 0) return rc;
  // An issue with a directory part is read in that directory under its base
  // name, so that the screens and the export names show only the name.
  if (auto slash = issue.rfind('/'); have_issue && slash != std::string::npos) {
    if (int rc = prg_ChangeDir(edition, slash == 0 ? "/" : issue.substr(0, slash)); rc != 0) return rc;
    issue = issue.substr(slash + 1);
    have_issue = !issue.empty();  // "zek/": only the directory
  }
  if (have_issue) {
    cmd.has_issue = true;
    cmd.issue_name = issue.substr(0, kIssueNameChars);
  }
  ResetProgramState();
  if (int rc = terminal.start(); rc != 0) return rc;
  InstallHostPrinter();
  ProgramEnd end{0, false};
  try {
    RunLifecycle(cmd);
  } catch (const ProgramEnd& e) {
    end = e;
  } catch (const std::bad_alloc&) {
    // Memory the program could not get: the run-time error report with
    // DOS error 8 (not enough memory), as after a failed file operation.
    end = ProgramEnd{kDosNotEnoughMemory, true};
  } catch (...) {
    terminal.stop();
    throw;
  }
  // Whatever ended the run: the print job still open (E-WIRLO's pages
  // shared across posts) goes to the printer now.
  PrinterEndJob();
  terminal.stop();
  // The run directory goes at every end but the run-time error report, which
  // leaves the temporary files as they are (the next start removes them).
  if (!end.runtime_error) RunDirRemove();
  if (end.runtime_error) {
    std::printf("Runtime error %d\n", end.exit_code);
    std::fflush(stdout);
  }
  return end.exit_code;
}
