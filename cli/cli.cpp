// The command line of wirlo: the program's options, then a command of the
// table (cli/commands.h) and its options, --help and --version; and what the
// commands share.
#include "cli/cli.h"

#include <getopt.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "issue/post_names.h"
#include "platform/text/cp437.h"
#include "platform/text/host_charset.h"
#include "platform/host_output.h"
#include "platform/files/host_tree.h"
#include "platform/files/shown_name.h"

namespace {

// Options of the whole program, before the command. -r and --help are
// taken after it too.
enum : int { cl_kCharset = kCliLongOnly, cl_kJson, cl_kColour, cl_kNoPager };
const CliOption kProgramOptions[] = {
    {.name = "directory", .code = 'C', .value = "DIR", .help = "the issues of DIR instead of the current directory"},
    {.name = "recursive", .code = 'r', .help = "also the issues in the subdirectories (after the\ncommand too)"},
    {.name = "charset",
     .code = cl_kCharset,
     .value = "utf-8|cp437",
     .help = "text as UTF-8 glyphs or as the stored bytes\n(default: the locale's)"},
    {.name = "json", .code = cl_kJson, .help = "one JSON object a line (list, grep, show, thread)"},
    {.name = "color",
     .code = cl_kColour,
     .value = "WHEN",
     .help = "matches, labels and line numbers of grep in colour:\nauto (on a terminal, without NO_COLOR), always, never",
     .optional = true},
    {.name = "no-pager", .code = cl_kNoPager, .help = "show, thread and grep -n without a pager"},
    {.name = "help", .code = 'h', .help = "this help"},
    {.name = "version", .code = 'V', .help = "the version"},
};
// Of these, the ones a command takes as its own, wherever they stand: -r,
// and --help (not -h, which grep users know as a grep option).
bool cl_AlsoAfterCommand(const CliOption& o) { return o.code == 'r'; }
const CliOption kHelpAfterCommand = {.name = "help", .code = 'h' + kCliLongOnly};

const char kAbout[] =
    "The issues of the ZEK reader forum (ISSUE.DBF and ISSUE.DBT pairs) from the\n"
    "shell.\n";
const char kTrailer[] =
    "A LABEL names a post: issue, category, number (1997-03-1000-005).\n"
    "\n"
    "Exit status:\n"
    "  0  something was found\n"
    "  1  nothing was found\n"
    "  2  an error; a damaged issue is named on standard error, the others are\n"
    "     still read\n";

// "-C DIR" / "--charset=utf-8|cp437" / "--json": how a synopsis writes it.
std::string cl_Spelling(const CliOption& o) {
  std::string s = o.code < kCliLongOnly ? std::string("-") + static_cast<char>(o.code) : std::string("--") + o.name;
  if (o.value != nullptr && o.optional) s += "[=" + std::string(o.value) + "]";
  else if (o.value != nullptr) s += (o.code < kCliLongOnly ? " " : "=") + std::string(o.value);
  return s;
}

// Two columns: what is typed, then what it does, its further lines below.
void cl_HelpRow(std::string* out, const std::string& left, const char* right) {
  constexpr std::size_t kColumn = 27;
  std::string row = "  " + left;
  std::string_view text = right;
  if (row.size() + 1 > kColumn) {
    *out += row + "\n";
    row.clear();
  }
  for (;;) {
    row.resize(kColumn, ' ');
    const std::size_t nl = text.find('\n');
    *out += row + std::string(text.substr(0, nl)) + "\n";
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
    row.clear();
  }
}

void cl_HelpOptions(std::string* out, std::span<const CliOption> options) {
  for (const CliOption& o : options) {
    if (o.help == nullptr) continue;
    std::string left = o.code < kCliLongOnly ? std::string("-") + static_cast<char>(o.code) + ", " : "";
    left += std::string("--") + o.name;
    if (o.value != nullptr) left += o.optional ? "[=" + std::string(o.value) + "]" : "=" + std::string(o.value);
    cl_HelpRow(out, left, o.help);
  }
}

std::string cl_Usage() {
  std::string u = "Usage: wirlo";
  for (const CliOption& o : kProgramOptions)
    if (o.code != 'h' && o.code != 'V') u += " [" + cl_Spelling(o) + "]";
  u += " COMMAND [OPTION...] [ARG...]\n";
  u += kAbout;
  u += "\nCommands:\n";
  for (const CliCommand* c : CliCommands()) cl_HelpRow(&u, std::string(c->name) + " " + c->operands, c->summary);
  u += "\nOptions of the program, before the command:\n";
  cl_HelpOptions(&u, kProgramOptions);
  for (const CliCommand* c : CliCommands()) {
    if (c->options.empty()) continue;
    u += std::string("\nOptions of ") + c->name + ":\n";
    cl_HelpOptions(&u, c->options);
    if (c->notes != nullptr) u += c->notes;
  }
  return u + "\n" + kTrailer;
}

// One getopt_long pass over a table of options: the command's own, those
// of the program that it takes too, and the rest of the program's, which
// are known only to say where they belong.
struct cl_Entry {
  const CliOption* option;
  bool misplaced;  // a program option after the command
};

struct cl_Pass {
  std::vector<cl_Entry> entries;
  std::vector<option> longs;
  std::string shorts;
};

constexpr int kLongCodes = 1000;  // getopt's value for entry k of a long-only option

cl_Pass cl_MakePass(std::vector<cl_Entry> entries, bool stop_at_operand) {
  cl_Pass p;
  p.entries = std::move(entries);
  p.shorts = stop_at_operand ? "+:" : ":";
  for (std::size_t k = 0; k < p.entries.size(); ++k) {
    const CliOption& o = *p.entries[k].option;
    const int has_arg = o.value == nullptr ? no_argument : o.optional ? optional_argument : required_argument;
    const bool letter = o.code < kCliLongOnly;
    p.longs.push_back({o.name, has_arg, nullptr, letter ? o.code : kLongCodes + static_cast<int>(k)});
    if (letter && p.shorts.find(static_cast<char>(o.code)) == std::string::npos) {
      p.shorts += static_cast<char>(o.code);
      if (o.value != nullptr) p.shorts += o.optional ? "::" : ":";
    }
  }
  p.longs.push_back({nullptr, 0, nullptr, 0});
  return p;
}

// The entry getopt's answer stands for, or nullptr.
const cl_Entry* cl_EntryOf(const cl_Pass& p, int got) {
  if (got >= kLongCodes && got - kLongCodes < static_cast<int>(p.entries.size()))
    return &p.entries[static_cast<std::size_t>(got - kLongCodes)];
  for (const cl_Entry& e : p.entries)
    if (e.option->code == got) return &e;
  return nullptr;
}

// The error for getopt's '?' or ':', in words. getopt leaves in optopt the
// short letter it did not know (0 for a long name it did not know), or the
// option whose value was missing or not wanted.
std::string cl_GetoptError(const cl_Pass& p, int got, char** argv, const std::string& where) {
  const std::string last = argv[optind - 1];  // the word the option was in, once getopt left it
  const cl_Entry* e = optopt != 0 ? cl_EntryOf(p, optopt) : nullptr;
  if (got == ':' && e != nullptr) {
    const std::string name =
        last.rfind("--", 0) == 0 ? last.substr(0, last.find('=')) : cl_Spelling(*e->option).substr(0, 2);
    return "option " + ShownName(name) + " needs a value";
  }
  if (e != nullptr) return "option --" + std::string(e->option->name) + " takes no value";
  if (optopt != 0) return "unknown option " + ShownName("-" + std::string(1, static_cast<char>(optopt))) + where;
  const std::string name = last.substr(0, last.find('='));
  std::string matches;
  int n = 0;
  for (const option& o : p.longs)
    if (o.name != nullptr && name.size() > 2 && std::string_view(o.name).starts_with(name.substr(2)))
      matches += (n++ > 0 ? ", --" : "--") + std::string(o.name);
  if (n > 1) return "option " + ShownName(name) + " is ambiguous (" + matches + ")" + where;
  return "unknown option " + ShownName(name) + where;
}

struct cl_Parsed {
  CliOptions o;
  std::string error;
  bool help = false, version = false;
};

std::string cl_ProgramOption(cl_Parsed& p, int code, const char* value) {
  CliOptions& o = p.o;
  switch (code) {
    case 'C':
      if (*value == 0) return "-C wants a directory";
      o.dir = value;
      break;
    case 'r':
      o.recursive = true;
      break;
    case cl_kCharset: {
      const std::string_view v = value;
      if (v == "utf-8" || v == "UTF-8" || v == "utf8") o.form.charset = TextCharset::kUtf8;
      else if (v == "cp437" || v == "CP437") o.form.charset = TextCharset::kCp437;
      else return "--charset wants utf-8 or cp437";
      break;
    }
    case cl_kJson:
      o.form.json = true;
      break;
    case cl_kColour: {
      const std::string_view v = value != nullptr ? value : "auto";
      if (v == "auto" || v == "tty" || v == "if-tty") o.colour = CliOptions::Colour::kAuto;
      else if (v == "always" || v == "yes" || v == "force") o.colour = CliOptions::Colour::kAlways;
      else if (v == "never" || v == "no" || v == "none") o.colour = CliOptions::Colour::kNever;
      else return "--color wants auto, always or never";
      break;
    }
    case cl_kNoPager:
      o.no_pager = true;
      break;
    case 'h':
      p.help = true;
      break;
    case 'V':
      p.version = true;
      break;
    default:
      break;
  }
  return "";
}

// wirlo [PROGRAM OPTION...] COMMAND [OPTION...] [OPERAND...]: the program's
// options up to the command, then the command's own, with its operands
// mixed in as grep takes them; "--" ends the options.
bool cl_Parse(int argc, char** argv, cl_Parsed& p) {
  CliOptions& o = p.o;
  opterr = 0;
  std::vector<cl_Entry> program;
  for (const CliOption& opt : kProgramOptions) program.push_back({&opt, false});
  const cl_Pass first = cl_MakePass(program, true);
  optind = 0;  // a fresh start of getopt's scan
  // getopt keeps its scan in globals: fine here, before any thread starts.
  // NOLINTNEXTLINE(concurrency-mt-unsafe)
  for (int got; p.error.empty() && (got = getopt_long(argc, argv, first.shorts.c_str(), first.longs.data(), nullptr)) != -1;) {
    const cl_Entry* e = got == '?' || got == ':' ? nullptr : cl_EntryOf(first, got);
    if (e == nullptr) p.error = cl_GetoptError(first, got, argv, "");
    else p.error = cl_ProgramOption(p, e->option->code, optarg);
  }
  if (!p.error.empty()) return false;
  if (p.help || p.version) return true;
  if (optind >= argc) {
    p.error = "a command is wanted: " + CliCommandNames(" or ");
    return false;
  }
  const int at = optind;
  o.cmd = FindCliCommand(argv[at]);
  if (o.cmd == nullptr) {
    p.error = "unknown command " + ShownName(argv[at]) + " (" + CliCommandNames(", ") + ")";
    return false;
  }
  o.command = o.cmd->name;

  std::vector<cl_Entry> entries;
  for (const CliOption& opt : o.cmd->options) entries.push_back({&opt, false});
  auto taken = [&](const CliOption& opt) {
    for (const CliOption& own : o.cmd->options)
      if (std::string_view(own.name) == opt.name || (opt.code < kCliLongOnly && own.code == opt.code)) return true;
    return false;
  };
  for (const CliOption& opt : kProgramOptions)
    if (opt.code == 'h') entries.push_back({&kHelpAfterCommand, false});
    else if (!taken(opt)) entries.push_back({&opt, !cl_AlsoAfterCommand(opt)});
  const cl_Pass second = cl_MakePass(entries, false);
  const std::string where = " for " + o.command;
  const int sub_argc = argc - at;
  char** const sub_argv = argv + at;
  optind = 0;
  // NOLINTNEXTLINE(concurrency-mt-unsafe): before any thread starts, as above
  for (int got; p.error.empty() && (got = getopt_long(sub_argc, sub_argv, second.shorts.c_str(), second.longs.data(), nullptr)) != -1;) {
    const cl_Entry* e = got == '?' || got == ':' ? nullptr : cl_EntryOf(second, got);
    if (e == nullptr) {
      p.error = cl_GetoptError(second, got, sub_argv, where);
    } else if (e->misplaced) {
      p.error = cl_Spelling(*e->option) + " stands before the command: wirlo " + cl_Spelling(*e->option) + " " +
                o.command + " ...";
    } else if (e->option == &kHelpAfterCommand) {
      p.help = true;
    } else if (e->option >= std::begin(kProgramOptions) && e->option < std::end(kProgramOptions)) {
      p.error = cl_ProgramOption(p, e->option->code, optarg);
    } else if (o.cmd->option != nullptr) {
      p.error = o.cmd->option(o, e->option->code, optarg);
    } else {
      o.given.emplace_back(e->option->code, optarg != nullptr ? optarg : "");
    }
  }
  if (!p.error.empty()) return false;
  if (p.help) return true;
  for (int k = optind; k < sub_argc; ++k) o.args.emplace_back(sub_argv[k]);
  const int n = static_cast<int>(o.args.size());
  if (n < o.cmd->min_operands || (o.cmd->max_operands != kCliAnyNumber && n > o.cmd->max_operands))
    p.error = o.cmd->operands_wanted;
  else if (o.cmd->check != nullptr)
    p.error = o.cmd->check(o);
  return p.error.empty();
}

}  // namespace

bool CliOptions::Given(int code) const { return Value(code) != nullptr; }

const std::string* CliOptions::Value(int code) const {
  for (auto it = given.rbegin(); it != given.rend(); ++it)
    if (it->first == code) return &it->second;
  return nullptr;
}

bool ArgCp437(std::string_view arg, std::string* out, std::string* error) {
  if (Cp437FromUtf8Exact(arg, out)) return true;
  if (IsUtf8(arg)) {
    *error = QuotedName(arg) + " has a character that code page 437 lacks";
    return false;
  }
  *out = std::string(arg);
  return true;
}

// Does not stop the run: the caller goes on with the next issue or label, and WirloMain turns
// failed into the status. The text is no format string, so a % in a file name is printed as it is.
void CliRun::Problem(const std::string& text) {
  failed = true;
  const std::string line = "wirlo: " + text + "\n";
  std::fwrite(line.data(), 1, line.size(), err);
}

void CliRun::Write(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), out) != text.size() && write_error == 0) write_error = errno;
}

std::string PostLine(const ArchiveIssue& is, const PostHeader& p, const std::string& date, const TextForm& form) {
  std::string label = ShownHostName(ArchiveLabel(is, p), form);
  label.resize(std::max<std::size_t>(label.size(), 16), ' ');
  std::string type(PostTypeWord(p.post_type));
  if (type.empty()) type = Shown(TypeByte(p.post_type), form);
  type.resize(std::max<std::size_t>(type.size(), 7), ' ');
  std::string when = date.empty() ? "-" : date;
  when.resize(10, ' ');
  std::string blocks = std::to_string(p.block_count);
  blocks.insert(0, blocks.size() < 5 ? 5 - blocks.size() : 0, ' ');
  return label + "  " + type + "  " + when + "  " + Shown(Pseudonym(p), form) + "  " + Shown(Topic(p), form) + "  " +
         blocks + "\n";
}

std::string PostJson(const ArchiveIssue& is, const PostHeader& p, const std::string& date) {
  JsonLine j;
  j.Host("label", ArchiveLabel(is, p)).Host("issue", is.label).Host("file", is.dbf_path);
  j.Number("category", p.category).Number("number", p.post_number).Text("type", TypeByte(p.post_type));
  j.Text("pseudonym", Trimmed(Pseudonym(p))).Text("topic", Trimmed(Topic(p))).Number("blocks", p.block_count);
  j.Utf8OrNull("date", date);
  if (p.post_type == 'A') j.Host("answers", ArchiveReferenceLabel(p));
  else j.Null("answers");
  return j.End();
}

std::vector<std::string> LabelOperands(CliRun& run) {
  std::vector<std::string> labels;
  bool read = false;
  for (const std::string& arg : run.o.args) {
    if (arg != "-") {
      labels.push_back(arg);
      continue;
    }
    if (read) continue;  // standard input is read once
    read = true;
    std::string line;
    std::size_t number = 0;
    for (int c; (c = std::fgetc(run.in)) != EOF || !line.empty();) {
      if (c != EOF && c != '\n') {
        line.push_back(static_cast<char>(c));
        continue;
      }
      ++number;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      std::string label;
      if (line.front() != '{') labels.push_back(line);
      else if (JsonBytesField(line, "label", &label)) labels.push_back(label);
      else run.Problem("standard input, line " + std::to_string(number) + ": a JSON line without a label");
      line.clear();
      if (c == EOF) break;
    }
  }
  return labels;
}

Archive OpenArchive(CliRun& run, bool issue_paths) {
  Archive a = FindArchive(run.o.dir, run.o.recursive);
  for (const std::string& d : a.problems) run.Problem(ShownName(d) + ": cannot read the directory");
  if (issue_paths) AddIssuePaths(run, &a);
  // As the readers say it on their screen; nothing found, no error.
  if (a.issues.empty() && a.problems.empty()) {
    const std::string note = "wirlo: no issues (*.DBF with a *.DBT) in " + ShownName(a.dir) + "\n";
    std::fwrite(note.data(), 1, note.size(), run.err);
  }
  return a;
}

std::string_view IssueArgName(std::string_view arg) {
  // 1997-03.DBF gives 1997-03, while a bare .DBF is left alone. The result points into the
  // caller's text, which must outlive it.
  if (arg.size() > 4 && (arg.ends_with(".DBF") || arg.ends_with(".dbf"))) arg.remove_suffix(4);
  return arg;
}

void AddIssuePaths(CliRun& run, Archive* a) {
  for (const std::string& arg : run.o.args) {
    if (arg.empty() || !NamedIssues(*a, IssueArgName(arg)).empty()) continue;
    std::string path = arg;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // A folder of the archive (with -r) is in it already.
    if (path == a->dir ||
        std::any_of(a->issues.begin(), a->issues.end(), [&](const ArchiveIssue& is) {
          return is.folder == path || is.folder.starts_with(path + "/");
        }))
      continue;
    // A directory: its issues (and its subdirectories' with -r).
    if (Archive d = FindArchive(path, run.o.recursive); d.problems.empty()) {
      AddToArchive(a, std::move(d), path, arg);
      continue;
    }
    // DIR/NAME or DIR/NAME.DBF: that issue of DIR.
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) continue;
    const std::string dir = slash == 0 ? "/" : path.substr(0, slash);
    Archive d = FindArchive(dir, false);
    if (!d.problems.empty()) continue;
    const std::string key = ArchiveNameKey(IssueArgName(std::string_view(path).substr(slash + 1)));
    std::erase_if(d.issues, [&](const ArchiveIssue& is) { return ArchiveNameKey(is.name) != key; });
    if (!d.issues.empty()) AddToArchive(a, std::move(d), dir, arg);
  }
}

std::vector<int> ChosenIssues(CliRun& run, const Archive& a) {
  std::vector<int> chosen;
  if (run.o.args.empty()) {
    for (std::size_t i = 0; i < a.issues.size(); ++i) chosen.push_back(static_cast<int>(i));
    return chosen;
  }
  std::vector<bool> taken(a.issues.size(), false);
  for (const std::string& arg : run.o.args) {
    // The issues a path added, else those the name gives, else a folder
    // of the archive (with -r) given as a path.
    std::vector<int> named;
    for (std::size_t i = 0; i < a.issues.size(); ++i)
      if (a.issues[i].given == arg) named.push_back(static_cast<int>(i));
    if (named.empty()) named = NamedIssues(a, IssueArgName(arg));
    std::string folder = arg;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (named.empty())
      for (std::size_t i = 0; i < a.issues.size(); ++i)
        if (folder == a.dir || a.issues[i].folder == folder || a.issues[i].folder.starts_with(folder + "/"))
          named.push_back(static_cast<int>(i));
    for (int i : named) taken[static_cast<std::size_t>(i)] = true;
    if (named.empty()) run.Problem(ShownName(arg) + ": no such issue in " + ShownName(a.dir));
  }
  for (std::size_t i = 0; i < a.issues.size(); ++i)
    if (taken[i]) chosen.push_back(static_cast<int>(i));
  return chosen;
}

namespace {

// Everything written reached the output, as coreutils' close_stdout
// checks it; else the reason on standard error (a full disk, /dev/full).
// first_error: the errno of the first write that failed, where known.
// The pager: $WIRLO_PAGER, else $PAGER, else less; none when that is empty
// or cat, as git has it.
std::string cl_PagerCommand() {
  const char* wirlo = HostSetting("WIRLO_PAGER");
  const char* pager = wirlo != nullptr ? wirlo : HostSetting("PAGER");
  std::string command = pager != nullptr ? pager : "less";
  if (command.find_first_not_of(" \t") == std::string::npos || command == "cat") return "";
  return command;
}

bool cl_Written(std::FILE* out, std::FILE* err, int first_error) {
  if (std::fflush(out) == 0 && !std::ferror(out)) return true;
  const int why = first_error != 0 ? first_error : errno;
  // strerror's buffer is shared: fine here, the threads of the run are joined.
  // NOLINTNEXTLINE(concurrency-mt-unsafe)
  std::fprintf(err, "wirlo: cannot write the output%s%s\n", why != 0 ? ": " : "", why != 0 ? std::strerror(why) : "");
  return false;
}

}  // namespace

namespace {

int cl_Main(int argc, char** argv, std::FILE* in, std::FILE* out, std::FILE* err) {
  cl_Parsed p;
  if (!cl_Parse(argc, argv, p)) {
    std::fprintf(err, "wirlo: %s\nTry 'wirlo --help' for more.\n", p.error.c_str());
    return kCliError;
  }
  if (p.help) {
    errno = 0;
    std::fputs(cl_Usage().c_str(), out);
    return cl_Written(out, err, errno) ? 0 : kCliError;
  }
  if (p.version) {
    errno = 0;
    std::fputs("wirlo " WIRLO_VERSION "\n", out);
    return cl_Written(out, err, errno) ? 0 : kCliError;
  }
  // Colours for a terminal are asked of the terminal, not of a pager.
  if (p.o.colour == CliOptions::Colour::kAuto) {
    const char* no_colour = HostSetting("NO_COLOR");
    p.o.colour = HostIsTerminal(out) && (no_colour == nullptr || *no_colour == 0) ? CliOptions::Colour::kAlways
                                                                                  : CliOptions::Colour::kNever;
  }
  std::FILE* pager = nullptr;
  if (!p.o.no_pager && p.o.cmd->paged != nullptr && p.o.cmd->paged(p.o) && HostIsTerminal(out))
    if (const std::string command = cl_PagerCommand(); !command.empty()) pager = StartPager(command);
  p.o.form.terminal = HostIsTerminal(out);  // also behind a pager, which shows what it gets
  // The locale's charset is asked here, before the reading threads format
  // text in it: the asking sets the C library's locale for a moment.
  HostCharsetKind();
  CliRun run{p.o, pager != nullptr ? pager : out, err};
  run.in = in;
  const int status = p.o.cmd->run(run);
  if (pager != nullptr) {
    // A pager left before the end is no error: the reader has seen enough.
    errno = 0;
    const bool flushed = std::fflush(pager) == 0 && !std::ferror(pager);
    const bool left_early = run.write_error == EPIPE || (!flushed && errno == EPIPE);
    const bool written = flushed || left_early || cl_Written(pager, err, run.write_error);
    EndPager(pager);
    if (!written) return kCliError;
  } else if (!cl_Written(out, err, run.write_error)) {
    return kCliError;
  }
  return run.failed ? kCliError : status;
}

}  // namespace

int WirloMainFrom(int argc, char** argv, std::FILE* in, std::FILE* out, std::FILE* err) {
  // Memory that cannot be had, anywhere in a command (a table, a chain, a
  // line), ends it with a word and status 2; what was written stays.
  try {
    return cl_Main(argc, argv, in, out, err);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  (void)std::fflush(out);  // what fits goes out first; the status says the rest
  std::fputs("wirlo: not enough memory\n", err);
  return kCliError;
}

std::string ReplaceFailure(ReplaceCause cause, int host_error, int dos_error) {
  // strerror's text without its shared buffer: the issues are written on several threads.
  if (host_error != 0) return std::generic_category().message(host_error);
  switch (cause) {
    case ReplaceCause::kReadOnly:
      return "the file system is read-only";
    case ReplaceCause::kDiskFull:
      return "the disk is full";
    case ReplaceCause::kDirectoryOfName:
      return "a directory has that name";
    case ReplaceCause::kNoPermission:
      return "the directory may not be written";
    default:
      return "DOS error " + std::to_string(dos_error);
  }
}

int WirloMain(int argc, char** argv, std::FILE* out, std::FILE* err) { return WirloMainFrom(argc, argv, stdin, out, err); }
