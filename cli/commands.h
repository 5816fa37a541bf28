// wirlo's commands as a table: one row a command, defined in the command's
// own file (its name, options, usage, operands, Run) and listed once in
// kCliCommands (cli/commands.cpp). The table drives the command line's
// parsing, the names in its messages, --help, and the tests that hold the
// man page and the bash completion to it.
#pragma once
#include <span>
#include <string>
#include <string_view>

struct CliOptions;
struct CliRun;

// One option, as getopt_long takes it.
struct CliOption {
  const char* name;             // the long name, without "--"
  int code;                     // the short letter ('i'), or kCliLongOnly + n for a long name only
  const char* value = nullptr;  // the value's name in --help ("N"); nullptr: a flag
  const char* help = nullptr;   // its lines in --help ('\n' between); nullptr: not shown (a second spelling)
  bool optional = false;        // the value may be left out (--color); only as --name=value then
};
constexpr int kCliLongOnly = 256;

constexpr int kCliAnyNumber = -1;

struct CliCommand {
  const char* name;
  const char* operands;  // how --help and the man page write them: "[WORD] [ISSUE...]"
  const char* summary;   // what it does, for --help ('\n' between lines)
  std::span<const CliOption> options = {};
  // The argument rule: how many operands, and the error when they do not fit.
  int min_operands = 0;
  int max_operands = kCliAnyNumber;
  const char* operands_wanted = nullptr;
  // An option of the command given (value nullptr for a flag): "" or the
  // error. nullptr: the options are only kept, in CliOptions::given.
  std::string (*option)(CliOptions& o, int code, const char* value) = nullptr;
  // After all of the command line: "" or the error. nullptr: nothing to check.
  std::string (*check)(CliOptions& o) = nullptr;
  int (*run)(CliRun& run) = nullptr;
  const char* notes = nullptr;  // lines of --help after its options
  // Whether the output goes through a pager on a terminal; nullptr: never.
  bool (*paged)(const CliOptions& o) = nullptr;
};

// Every command, in the order --help lists them.
std::span<const CliCommand* const> CliCommands();
// The command of that name, or nullptr.
const CliCommand* FindCliCommand(std::string_view name);
// "list, grep, show, thread or export": the names for a message.
std::string CliCommandNames(const char* last_joint);
