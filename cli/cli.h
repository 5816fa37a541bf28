// wirlo: the archive of forum issues from the shell. One entry for the
// program and the tests: the arguments in, text out to two streams, the exit
// status back (0 found, 1 nothing found, 2 an error, as grep).
#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/archive.h"
#include "cli/commands.h"
#include "cli/json_out.h"
#include "cli/text_out.h"
#include "platform/files/file_replace.h"

constexpr int kCliFound = 0;
constexpr int kCliNone = 1;
constexpr int kCliError = 2;

int WirloMain(int argc, char** argv, std::FILE* out, std::FILE* err);
// The same with the standard input given (labels read with -).
int WirloMainFrom(int argc, char** argv, std::FILE* in, std::FILE* out, std::FILE* err);

// What the command line asked for.
struct CliOptions {
  std::string command;  // the command's name (list, grep ...)
  const CliCommand* cmd = nullptr;
  std::string dir = ".";
  bool recursive = false;
  TextForm form{};
  enum class Colour { kAuto, kAlways, kNever } colour = Colour::kAuto;  // --color
  bool no_pager = false;
  // grep
  bool ignore_case = false, labels_only = false, count_only = false, line_numbers = false;
  bool regex = false, whole_word = false, invert = false, quiet = false, total = false;
  int64_t max_posts = -1;           // -m; -1: no limit
  int after = 0, before = 0;        // -A, -B (-C both): lines of context
  bool context = false;             // one of them given (also as 0): "--" between groups
  std::string pseudonym, topic;     // code page 437
  bool infos = false, fragen = false, antworten = false;
  uint16_t answers_to = 0;
  uint16_t category = 0;            // --category; 0: any
  uint8_t main_hundred = 0;         // --main; 0: any
  std::string since, until;         // --since, --until (YYYY-MM-DD); empty: open
  std::vector<std::string> patterns;  // -e PATTERN as typed, else WORD as typed; none: no word
  // export
  std::string to_dir = ".";
  // mbox: the file to write, empty for standard output
  std::string output;
  std::vector<std::string> args;  // ISSUE or LABEL arguments
  // The options of the command that its row does not take itself, in the
  // order given: code and value ("" for a flag).
  std::vector<std::pair<int, std::string>> given;

  bool Given(int code) const;
  // The value last given for the option, or nullptr.
  const std::string* Value(int code) const;
};

// The run of one subcommand: the options, the streams, and the status so far
// (an error anywhere makes it 2 at the end).
struct CliRun {
  const CliOptions& o;
  std::FILE* out;
  std::FILE* err;
  bool failed = false;
  int write_error = 0;  // errno of the first write to out that failed
  std::FILE* in = stdin;

  void Problem(const std::string& text);  // "wirlo: text" on stderr; the run ends with 2
  void Write(const std::string& text);
};

int RunList(CliRun& run);
int RunGrep(CliRun& run);
int RunShow(CliRun& run);
int RunThread(CliRun& run);
int RunExport(CliRun& run);
int RunSite(CliRun& run);
int RunMbox(CliRun& run);
int RunMaildir(CliRun& run);

// Why a file could not be replaced, for a message: the host's reason when
// it is known, else the cause.
std::string ReplaceFailure(ReplaceCause cause, int host_error, int dos_error);

// Shared by the subcommands.
// Text of an argument in code page 437: UTF-8 as typed in a UTF-8 terminal;
// bytes that are no UTF-8 are taken as code page 437 already. False, with
// *error, for a character that code page 437 lacks.
bool ArgCp437(std::string_view arg, std::string* out, std::string* error);
// One line of a post, as list and grep write it: label, type, date
// (YYYY-MM-DD, or - when the record has none), pseudonym, topic, blocks.
std::string PostLine(const ArchiveIssue& is, const PostHeader& p, const std::string& date, const TextForm& form);
std::string PostJson(const ArchiveIssue& is, const PostHeader& p, const std::string& date);
// The issue name an ISSUE argument gives: an issue may be named with its
// extension too (.DBF or .dbf).
std::string_view IssueArgName(std::string_view arg);
// The issues the ISSUE arguments name (all when none); unknown names are
// problems.
std::vector<int> ChosenIssues(CliRun& run, const Archive& a);
// ISSUE operands that name no issue of the archive but files of the host:
// a directory (its issues), or DIR/NAME.DBF (that issue of DIR, the
// extension and the letter case as they come), added to the archive.
void AddIssuePaths(CliRun& run, Archive* a);
// A post named by a label: its issue's table read, its memo file open
// (read it with cli/memo_scan.h).
struct LabelledPost {
  int issue = -1;
  LoadedIssue loaded;
  uint16_t index = 0;
  FilePieces memo;
};
// False, with the problem reported, when the label is malformed or names
// no post of the archive.
bool FindLabel(CliRun& run, const Archive& a, const std::string& label, LabelledPost* out);
// The LABEL operands, each "-" among them replaced by the labels read from
// standard input, one a line: as written (grep -l), or the label field of
// a --json line. A line that gives none is a problem.
std::vector<std::string> LabelOperands(CliRun& run);
// The archive of -C and -r, its unreadable directories reported.
// With issue_paths, the ISSUE operands that are paths add their issues
// (AddIssuePaths).
Archive OpenArchive(CliRun& run, bool issue_paths = false);
