// Parses the command line (options, the directory to work in, the issue),
// brings the terminal up and down around the lifecycle, and turns every
// ProgramEnd into the exit code. Writes g_edition and, through
// ResetProgramState, every module's state; changes the current directory
// for -C and for an issue named with its directory.
#include "shell/program.h"

#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "output/export_file.h"
#include "output/print.h"
#include "platform/files/dosfile.h"
#include "platform/files/file_replace.h"
#include "platform/print/printer.h"
#include "platform/program_end.h"
#include "platform/files/run_dir.h"
#include "platform/files/shown_name.h"
#include "shell/lifecycle.h"
#include "shell/program_state.h"
#include "shell/settings.h"
#include "shell/usage.h"
#include "screen/toolkit.h"

namespace {

// Exit statuses of a command line the program cannot follow, as sysexits.h
// numbers them: far from 0, 5 and the DOS error numbers.
constexpr int kUsageExit = 64;        // an option or a setting it does not know
constexpr int kNoDirectoryExit = 66;  // a directory it cannot work in
constexpr int kWriteErrorExit = 74;   // the help or the version could not be written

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
  std::fprintf(stderr, "%s: cannot work in directory %s: %s\n", e.command_name, QuotedName(dir).c_str(),
               std::strerror(errno));
  return kNoDirectoryExit;
}

// Standard output written through, as coreutils' close_stdout checks it:
// a help text that went into a full disk is an error, not a success. The
// errno of the write is kept from before the flush.
int prg_Written(const Edition& e) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  const int why = errno;
  std::fprintf(stderr, "%s: cannot write to standard output%s%s\n", e.command_name, why != 0 ? ": " : "",
               why != 0 ? std::strerror(why) : "");
  return kWriteErrorExit;
}

// What the command line asks for: a --help or --version answered at once,
// a usage error, or the directory to work in and the issue.
struct ParsedArgs {
  int exit_now;  // -1: go on; else the exit status (after --help, --version or a usage error)
  bool have_directory, have_issue;
  std::string directory, issue;
  std::string start_directory;  // where exports go: kept when the program moves, else ""
};

// [-C DIR | --directory=DIR] [-h | --help] [-V | --version] [ISSUE]: options
// anywhere among the operands, as getopt_long takes them; "--" ends them.
ParsedArgs prg_ParseArgs(const Edition& e, int argc, char** argv) {
  ParsedArgs r{-1, false, false, {}, {}, {}};
  static const option kLongOptions[] = {
      {"directory", required_argument, nullptr, 'C'},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  opterr = 0;
  optind = 0;  // a fresh start of getopt's scan
  for (int got; (got = getopt_long(argc, argv, ":C:hV", kLongOptions, nullptr)) != -1;) {
    const std::string last = argv[optind - 1];  // the word the option was in, once getopt left it
    switch (got) {
      case 'h':
        errno = 0;
        std::fputs(UsageText(e).c_str(), stdout);
        r.exit_now = prg_Written(e);
        return r;
      case 'V':
        errno = 0;
        std::fputs(VersionText(e).c_str(), stdout);
        r.exit_now = prg_Written(e);
        return r;
      case 'C':
        r.directory = optarg;
        r.have_directory = true;
        break;
      case ':':
        r.exit_now = prg_Usage(e, "option " + (last.rfind("--", 0) == 0 ? ShownName(last) : std::string("-C")) +
                                      " needs a directory");
        return r;
      default:  // '?': getopt names an unknown letter in optopt, else it was a long name
        r.exit_now = prg_Usage(e, "unknown option " + QuotedName(optopt != 0 && last.rfind("--", 0) != 0
                                                                     ? std::string("-") + static_cast<char>(optopt)
                                                                     : last));
        return r;
    }
  }
  // The first operand is the issue; further ones are ignored.
  if (optind < argc) {
    r.issue = argv[optind];
    r.have_issue = true;
  }
  if (r.have_directory && r.directory.empty()) r.exit_now = prg_Usage(e, "an empty directory name");
  return r;
}

// Moves into the directory to work in: the one of -C, then the directory
// part of the issue, which is read there under its base name, so that the
// screens and the export names show only the name. Exports stay where the
// user stands: the directory the program was started in is kept for them.
// An extension .DBF or .DBT (as shell completion writes the name) is taken
// off. 0, or the exit status.
int prg_EnterDirectories(const Edition& e, ParsedArgs& a) {
  const auto slash = a.issue.rfind('/');
  const bool issue_dir = a.have_issue && slash != std::string::npos;
  if (a.have_directory || issue_dir) {
    if (DosGetCurrentDir(&a.start_directory) != kDosOk) {
      std::fprintf(stderr, "%s: cannot tell the current directory, where exports go: %s\n", e.command_name,
                   std::strerror(errno));
      return kNoDirectoryExit;
    }
  }
  if (a.have_directory)
    if (int rc = prg_ChangeDir(e, a.directory); rc != 0) return rc;
  if (issue_dir) {
    if (int rc = prg_ChangeDir(e, slash == 0 ? "/" : a.issue.substr(0, slash)); rc != 0) return rc;
    a.issue = a.issue.substr(slash + 1);
    a.have_issue = !a.issue.empty();  // "zek/": only the directory
  }
  if (a.issue.size() > 4) {
    const std::string ext = UpperCaseGerman(a.issue.substr(a.issue.size() - 4));
    if (ext == ".DBF" || ext == ".DBT") a.issue.resize(a.issue.size() - 4);
  }
  return 0;
}

}  // namespace

int RunProgram(const Edition& edition, int argc, char** argv, HostTerminal terminal) {
  g_edition = &edition;
  ParsedArgs args = prg_ParseArgs(edition, argc, argv);
  if (args.exit_now >= 0) return args.exit_now;
  if (std::string why; !SettingsValid(why)) return prg_Usage(edition, why);
  if (int rc = prg_EnterDirectories(edition, args); rc != 0) return rc;
  CommandLine cmd{false, {}};
  if (args.have_issue) {
    cmd.has_issue = true;
    cmd.issue_name = args.issue.substr(0, kIssueNameChars);
  }
  ResetProgramState();
  g_export.directory = args.start_directory;
  // The hidden file of an export that a killed run left where exports go.
  ReplaceRemoveAbandoned(g_export.directory);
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
  // shared across posts) goes to the printer now, and what does not go is
  // said once the terminal is back.
  const bool printed = FinishPrinting();
  terminal.stop();
  if (!printed && !end.runtime_error)
    std::fprintf(stderr, "%s: the last print job did not go through; it was stopped\n", edition.command_name);
  // The run directory goes at every end but the run-time error report, which
  // leaves the temporary files as they are (the next start removes them).
  if (!end.runtime_error) RunDirRemove();
  if (end.runtime_error) {
    std::printf("Runtime error %d\n", end.exit_code);
    // Out before the line on standard error; the exit status says it anyway.
    (void)std::fflush(stdout);
    // What failed, in the words of the host, when a file operation did.
    if (g_dos_failure.host_error != 0 && g_dos_failure.dos_error == end.exit_code)
      std::fprintf(stderr, "%s: %s: %s\n", edition.command_name, ShownName(g_dos_failure.name).c_str(),
                   DosFailureReason().c_str());
  }
  return end.exit_code;
}
