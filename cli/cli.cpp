// The command line of wirlo: global options and subcommands, --help and
// --version, and what the subcommands share.
#include "cli/cli.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "issue/post_names.h"
#include "platform/cp437.h"
#include "platform/host_tree.h"
#include "platform/shown_name.h"
#include "search/word_search.h"

namespace {

const char kUsage[] =
    "Usage: wirlo [-C DIR] [-r] [--charset=utf-8|cp437] [--json] COMMAND [ARG...]\n"
    "The issues of the ZEK reader forum (ISSUE.DBF and ISSUE.DBT pairs) from the\n"
    "shell.\n"
    "\n"
    "Commands:\n"
    "  list [ISSUE...]          the issues with post count and first and last date;\n"
    "                           with ISSUE, its posts\n"
    "  grep [OPTION...] [WORD] [ISSUE...]\n"
    "                           the posts that meet the criteria and hold WORD\n"
    "  show LABEL...            a post as the viewer shows it\n"
    "  thread LABEL             the question and every answer around a post\n"
    "  export [--to DIR] LABEL...\n"
    "                           the post's export file, as the readers write it\n"
    "\n"
    "A LABEL names a post: issue, category, number (1997-03-1000-005).\n"
    "\n"
    "Options of every command:\n"
    "  -C DIR, --directory=DIR  the issues of DIR instead of the current directory\n"
    "  -r, --recursive          also the issues in the subdirectories\n"
    "  --charset=utf-8|cp437    text as UTF-8 glyphs or as the stored bytes\n"
    "                           (default: the locale's)\n"
    "  --json                   one JSON object a line (list, grep, thread)\n"
    "  -h, --help               this help\n"
    "  -V, --version            the version\n"
    "\n"
    "Options of grep:\n"
    "  -i, --ignore-case        WORD in any letter case (umlauts included)\n"
    "  -l, --labels             only the labels of the posts\n"
    "  -c, --count              only the number of posts of each issue\n"
    "  -n, --line-number        the lines that hold WORD, with their numbers\n"
    "  --pseudo=P               the pseudonym begins with P (case and blanks aside)\n"
    "  --topic=T                the topic holds T, spelt exactly\n"
    "  --type=I,F,A             infos, questions, answers (any of those given)\n"
    "  --answers-to=N           answers to question number N (1 to 999)\n"
    "WORD is matched byte for byte in the post's own text; '' gives none.\n"
    "\n"
    "Exit status:\n"
    "  0  something was found\n"
    "  1  nothing was found\n"
    "  2  an error; a damaged issue is named on standard error, the others are\n"
    "     still read\n";

struct cl_Parser {
  int argc = 0;
  char** argv = nullptr;
  int i = 1;
  CliOptions o;
  std::string error;
  bool help = false, version = false;
};

// Text of an argument in code page 437: UTF-8 as typed in a UTF-8
// terminal; bytes that are no UTF-8 are taken as code page 437 already.
bool cl_Cp437(std::string_view arg, std::string* out, std::string* error) {
  if (Cp437FromUtf8Exact(arg, out)) return true;
  if (IsUtf8(arg)) {
    *error = QuotedName(arg) + " has a character that code page 437 lacks";
    return false;
  }
  *out = std::string(arg);
  return true;
}

// The value of an option given as --name=value, --name value, or -Xvalue /
// -X value for a short one.
bool cl_Value(cl_Parser& p, std::string_view arg, std::string_view name, std::string* value) {
  if (arg.rfind(name, 0) != 0) return false;
  const std::string_view rest = arg.substr(name.size());
  if (!rest.empty() && rest[0] == '=' && name.size() > 2) {
    *value = std::string(rest.substr(1));
    return true;
  }
  if (!rest.empty() && name.size() == 2) {
    *value = std::string(rest);
    return true;
  }
  if (!rest.empty()) return false;
  if (p.i + 1 >= p.argc) {
    p.error = "option " + std::string(name) + " needs a value";
    *value = "";
    return true;
  }
  *value = p.argv[++p.i];
  return true;
}

bool cl_Types(std::string_view v, CliOptions* o) {
  for (std::size_t k = 0; k < v.size(); ++k) {
    const char c = v[k];
    if (c == ',') continue;
    if (c == 'I' || c == 'i') o->infos = true;
    else if (c == 'F' || c == 'f') o->fragen = true;
    else if (c == 'A' || c == 'a') o->antworten = true;
    else return false;
  }
  return o->infos || o->fragen || o->antworten;
}

bool cl_GrepOption(cl_Parser& p, std::string_view arg) {
  std::string v;
  CliOptions& o = p.o;
  if (arg == "--ignore-case") o.ignore_case = true;
  else if (arg == "--labels" || arg == "--files-with-matches") o.labels_only = true;
  else if (arg == "--count") o.count_only = true;
  else if (arg == "--line-number") o.line_numbers = true;
  else if (cl_Value(p, arg, "--pseudo", &v)) {
    if (p.error.empty() && !cl_Cp437(v, &o.pseudonym, &p.error)) return true;
  } else if (cl_Value(p, arg, "--topic", &v)) {
    if (p.error.empty() && !cl_Cp437(v, &o.topic, &p.error)) return true;
  } else if (cl_Value(p, arg, "--type", &v)) {
    if (p.error.empty() && !cl_Types(v, &o)) p.error = "--type wants letters of I, F and A, as in I,F";
  } else if (cl_Value(p, arg, "--answers-to", &v)) {
    unsigned n = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (p.error.empty() && (ec != std::errc() || end != v.data() + v.size() || n < 1 || n > 999))
      p.error = "--answers-to wants a question number from 1 to 999";
    o.answers_to = static_cast<uint16_t>(n);
  } else if (arg.size() >= 2 && arg[0] == '-' && arg[1] != '-') {
    for (char c : arg.substr(1)) {
      if (c == 'i') o.ignore_case = true;
      else if (c == 'l') o.labels_only = true;
      else if (c == 'c') o.count_only = true;
      else if (c == 'n') o.line_numbers = true;
      else if (c == 'r') o.recursive = true;  // as in grep -ri
      else return false;
    }
  } else {
    return false;
  }
  return true;
}

// Options of every command, wherever they stand.
bool cl_GlobalOption(cl_Parser& p, std::string_view arg) {
  std::string v;
  CliOptions& o = p.o;
  if (arg == "-r" || arg == "--recursive") o.recursive = true;
  else if (arg == "--json") o.form.json = true;
  else if (arg == "-h" || arg == "--help") p.help = true;
  else if (arg == "-V" || arg == "--version") p.version = true;
  else if (cl_Value(p, arg, "--directory", &v) || cl_Value(p, arg, "-C", &v)) {
    if (p.error.empty() && v.empty()) p.error = "-C wants a directory";
    o.dir = v;
  } else if (cl_Value(p, arg, "--charset", &v)) {
    if (v == "utf-8" || v == "UTF-8" || v == "utf8") o.form.utf8 = true;
    else if (v == "cp437" || v == "CP437") o.form.utf8 = false;
    else if (p.error.empty()) p.error = "--charset wants utf-8 or cp437";
  } else {
    return false;
  }
  return true;
}

bool cl_Parse(cl_Parser& p) {
  CliOptions& o = p.o;
  o.form.utf8 = HostLocaleIsUtf8();
  bool only_args = false, word_given = false;
  for (; p.i < p.argc && p.error.empty(); ++p.i) {
    const std::string_view arg = p.argv[p.i];
    if (!only_args && arg == "--") {
      only_args = true;
      continue;
    }
    if (!only_args && arg.size() > 1 && arg[0] == '-') {
      if (cl_GlobalOption(p, arg)) continue;
      if (o.command == "grep" && cl_GrepOption(p, arg)) continue;
      std::string v;
      if (o.command == "export" && cl_Value(p, arg, "--to", &v)) {
        o.to_dir = v;
        continue;
      }
      p.error = "unknown option " + ShownName(arg) + (o.command.empty() ? "" : " for " + o.command);
      break;
    }
    if (o.command.empty()) {
      if (arg != "list" && arg != "grep" && arg != "show" && arg != "thread" && arg != "export") {
        p.error = "unknown command " + ShownName(arg) + " (list, grep, show, thread, export)";
        break;
      }
      o.command = arg;
      continue;
    }
    if (o.command == "grep" && !word_given) {
      word_given = true;
      if (!cl_Cp437(arg, &o.word, &p.error)) break;
      continue;
    }
    o.args.emplace_back(arg);
  }
  if (!p.error.empty() || p.help || p.version) return p.error.empty();
  if (o.command.empty()) p.error = "a command is wanted: list, grep, show, thread or export";
  else if ((o.command == "show" || o.command == "export") && o.args.empty()) p.error = o.command + " wants a LABEL";
  else if (o.command == "thread" && o.args.size() != 1) p.error = "thread wants one LABEL";
  else if (o.word.size() > kLongestSearchWord) p.error = "WORD is longer than " + std::to_string(kLongestSearchWord) + " bytes";
  else if (o.command == "grep" && o.count_only + o.labels_only + o.line_numbers > 1)
    p.error = "-c, -l and -n go one at a time";
  return p.error.empty();
}

}  // namespace

void CliRun::Problem(const std::string& text) {
  failed = true;
  const std::string line = "wirlo: " + text + "\n";
  std::fwrite(line.data(), 1, line.size(), err);
}

void CliRun::Write(const std::string& text) { std::fwrite(text.data(), 1, text.size(), out); }

std::string PostLine(const std::string& issue, const PostHeader& p, bool utf8) {
  std::string label = PostLabel(issue, p);
  label.resize(std::max<std::size_t>(label.size(), 16), ' ');
  std::string type(PostTypeWord(p.post_type));
  if (type.empty()) type = TypeLetter(p.post_type);
  type.resize(std::max<std::size_t>(type.size(), 7), ' ');
  std::string blocks = std::to_string(p.block_count);
  blocks.insert(0, blocks.size() < 5 ? 5 - blocks.size() : 0, ' ');
  return Shown(label, utf8) + "  " + type + "  " + Shown(Pseudonym(p), utf8) + "  " + Shown(Topic(p), utf8) + "  " +
         blocks + "\n";
}

std::string PostJson(const std::string& issue, const ArchiveIssue& where, const PostHeader& p,
                     const std::string& date) {
  std::string j = "{\"label\":" + JsonText(PostLabel(issue, p));
  j += ",\"issue\":" + JsonText(issue);
  j += ",\"file\":" + JsonText(where.dbf_path);
  j += ",\"category\":" + std::to_string(p.category);
  j += ",\"number\":" + std::to_string(p.post_number);
  j += ",\"type\":" + JsonUtf8(TypeLetter(p.post_type));
  j += ",\"pseudonym\":" + JsonText(Trimmed(Pseudonym(p)));
  j += ",\"topic\":" + JsonText(Trimmed(Topic(p)));
  j += ",\"blocks\":" + std::to_string(p.block_count);
  j += ",\"date\":" + (date.empty() ? std::string("null") : JsonUtf8(date));
  j += ",\"answers\":" + (p.post_type == 'A' ? JsonText(ReferenceLabel(p)) : std::string("null"));
  return j + "}\n";
}

Archive OpenArchive(CliRun& run) {
  Archive a = FindArchive(run.o.dir, run.o.recursive);
  for (const std::string& d : a.problems) run.Problem(ShownName(d) + ": cannot read the directory");
  return a;
}

std::string_view IssueArgName(std::string_view arg) {
  if (arg.size() > 4 && (arg.ends_with(".DBF") || arg.ends_with(".dbf"))) arg.remove_suffix(4);
  return arg;
}

std::vector<int> ChosenIssues(CliRun& run, const Archive& a) {
  std::vector<int> chosen;
  if (run.o.args.empty()) {
    for (std::size_t i = 0; i < a.issues.size(); ++i) chosen.push_back(static_cast<int>(i));
    return chosen;
  }
  std::vector<bool> taken(a.issues.size(), false);
  for (const std::string& arg : run.o.args) {
    const std::string_view name = IssueArgName(arg);
    bool found = false;
    for (std::size_t i = 0; i < a.issues.size(); ++i)
      if (a.issues[i].name == name) {
        found = true;
        taken[i] = true;
      }
    if (!found) run.Problem(ShownName(arg) + ": no such issue in " + ShownName(a.dir));
  }
  for (std::size_t i = 0; i < a.issues.size(); ++i)
    if (taken[i]) chosen.push_back(static_cast<int>(i));
  return chosen;
}

int WirloMain(int argc, char** argv, std::FILE* out, std::FILE* err) {
  cl_Parser p;
  p.argc = argc;
  p.argv = argv;
  if (!cl_Parse(p)) {
    std::fprintf(err, "wirlo: %s\nTry 'wirlo --help' for more.\n", p.error.c_str());
    return kCliError;
  }
  if (p.help) {
    std::fputs(kUsage, out);
    return std::fflush(out) == 0 && !std::ferror(out) ? 0 : kCliError;
  }
  if (p.version) {
    std::fputs("wirlo " WIRLO_VERSION "\n", out);
    return std::fflush(out) == 0 && !std::ferror(out) ? 0 : kCliError;
  }
  CliRun run{p.o, out, err};
  int status = kCliError;
  if (p.o.command == "list") status = RunList(run);
  else if (p.o.command == "grep") status = RunGrep(run);
  else if (p.o.command == "show") status = RunShow(run);
  else if (p.o.command == "thread") status = RunThread(run);
  else if (p.o.command == "export") status = RunExport(run);
  if (std::fflush(out) != 0 || std::ferror(out)) {
    std::fputs("wirlo: cannot write the output\n", err);
    return kCliError;
  }
  return run.failed ? kCliError : status;
}
