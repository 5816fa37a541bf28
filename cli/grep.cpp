// wirlo grep: the posts of every issue that meet the criteria and hold the
// word, with the readers' own rules, issue after issue in order while the
// issues are read on several threads.
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "cli/memo_scan.h"
#include "cli/parallel.h"
#include "issue/dbf.h"
#include "issue/prepare_text.h"
#include "issue/post_names.h"
#include "search/criteria.h"
#include "search/word_search.h"

namespace {

// A post found whose output the writer makes itself (see gr_kHeldText):
// what it needs to read the post again.
struct gr_Later {
  uint16_t record, block_count;
};

struct gr_Issue {
  bool ok = false;
  std::string problem;
  std::string text;
  std::size_t found = 0;
  std::vector<gr_Later> later;  // found posts behind text, in order
};

// The most text an issue's result holds while it waits to be written; the
// posts found behind it are written by the writer as it comes to them, so
// the results waiting stay small whatever an issue holds.
constexpr std::size_t gr_kHeldText = 128 * 1024;

struct gr_Search {
  const CliOptions& o;
  SearchCriteria criteria;
  std::string word;  // folded with -i
};

bool gr_LineHolds(const gr_Search& s, const std::string& line) {
  return (s.o.ignore_case ? FoldedWord(line) : line).find(s.word) != std::string::npos;
}

// The output of one post found; false with *problem when its text cannot
// be read.
bool gr_Found(const gr_Search& s, const ArchiveIssue& is, FilePieces& memo, const PostHeader& p,
              const std::string& date, std::string* out, std::string* problem) {
  const TextForm& form = s.o.form;
  if (s.o.labels_only) {
    const std::string label = ArchiveLabel(is, p);
    *out += form.json ? JsonLine().Host("label", label).End() : ShownHostName(label, form) + "\n";
  } else if (s.o.line_numbers) {
    const std::string label = ArchiveLabel(is, p);
    std::size_t n = 0;
    if (int err = EachViewerLine(memo, p, [&](const std::string& line) {
          ++n;
          if (!s.word.empty() && !gr_LineHolds(s, line)) return;
          if (form.json)
            *out += JsonLine().Host("label", label).Number("line", static_cast<int64_t>(n)).Text("text", line).End();
          else
            *out += ShownHostName(label, form) + ":" + std::to_string(n) + ":" + Shown(line, form) + "\n";
        })) {
      *problem = FileProblem(is.dbt_path, err, memo.why);
      return false;
    }
  } else if (form.json) {
    *out += PostJson(is.name, is, p, date);
  } else {
    *out += PostLine(is.label, p, form);
  }
  return true;
}

std::string gr_Count(const gr_Search& s, const ArchiveIssue& is, std::size_t found) {
  return s.o.form.json ? JsonLine()
                             .Host("issue", is.name)
                             .Host("file", is.dbf_path)
                             .Number("count", static_cast<int64_t>(found))
                             .End()
                       : ShownHostName(is.label, s.o.form) + ":" + std::to_string(found) + "\n";
}

gr_Issue gr_SearchIssue(const gr_Search& s, const ArchiveIssue& is) {
  gr_Issue r;
  if (!is.problem.empty()) {
    r.problem = is.problem;
    return r;
  }
  // An issue whose memo file does not hold the word has no post that does:
  // its posts are not read, only its header is judged.
  FilePieces memo;
  if (int err = OpenFilePieces(is.dbt_path, &memo)) {
    r.problem = FileProblem(is.dbt_path, err, memo.why);
    return r;
  }
  bool may_hold = true;
  if (!s.word.empty()) {
    if (int err = MemoHoldsWord(memo, s.word, s.o.ignore_case, kMemoReach, &may_hold)) {
      r.problem = FileProblem(is.dbt_path, err, memo.why);
      return r;
    }
  }
  if (!may_hold) {
    r.ok = CheckIssue(is, &r.problem);
    if (r.ok && s.o.count_only) r.text = gr_Count(s, is, 0);
    return r;
  }
  thread_local LoadedIssue l;
  const bool dates = s.o.form.json && !s.o.labels_only && !s.o.count_only && !s.o.line_numbers;
  r.ok = LoadIssue(is, false, dates, &l, &r.problem);
  if (!r.ok) return r;
  const auto count = static_cast<uint16_t>(l.table.size());
  thread_local std::vector<uint8_t> holds;
  if (s.word.empty()) {
    holds.assign(count, 1);
  } else if (int err = PostsHoldingWordIn(memo, l.table.data(), count, s.word, s.o.ignore_case, &holds)) {
    r.ok = false;
    r.problem = FileProblem(is.dbt_path, err, memo.why);
    return r;
  }
  for (uint16_t i = 0; i < count; ++i) {
    const PostHeader& p = l.table[i].h;
    if (!holds[i] || !PostMeetsCriteria(p, s.criteria)) continue;
    ++r.found;
    if (s.o.count_only) continue;
    if (r.text.size() >= gr_kHeldText) {
      r.later.push_back({p.record_index, p.block_count});
    } else if (!gr_Found(s, is, memo, p, dates ? l.dates[p.record_index] : std::string(), &r.text, &r.problem)) {
      r.ok = false;
      return r;
    }
  }
  if (s.o.count_only) r.text = gr_Count(s, is, r.found);
  return r;
}

// The posts an issue's result left to the writer, read again and written
// one by one.
bool gr_WriteLater(CliRun& run, const gr_Search& s, const ArchiveIssue& is, const std::vector<gr_Later>& later) {
  FilePieces dbf, memo;
  std::string problem;
  if (int err = OpenFilePieces(is.dbf_path, &dbf)) {
    run.Problem(FileProblem(is.dbf_path, err, dbf.why));
    return false;
  }
  if (int err = OpenFilePieces(is.dbt_path, &memo)) {
    run.Problem(FileProblem(is.dbt_path, err, memo.why));
    return false;
  }
  uint8_t first[kDbfHeaderBytes] = {};
  std::size_t got = 0;
  if (int err = ReadFilePieceAt(dbf, 0, first, sizeof first, &got)) {
    run.Problem(FileProblem(is.dbf_path, err, dbf.why));
    return false;
  }
  DbfHeader h{};
  DbfParseHeader(first, &h);
  std::string text;
  for (const gr_Later& post : later) {
    uint8_t rec[kMinRecordLength];
    const std::size_t want = std::min<std::size_t>(h.record_length, sizeof rec);
    if (int err = ReadFilePieceAt(dbf, h.header_length + static_cast<uint64_t>(post.record) * h.record_length, rec,
                                  want, &got)) {
      run.Problem(FileProblem(is.dbf_path, err, dbf.why));
      return false;
    }
    PostHeader p{};
    DbfParseRecord(rec, static_cast<uint32_t>(got), &p);
    // The table's numbers, as the search saw them.
    p.record_index = post.record;
    p.block_count = post.block_count;
    text.clear();
    if (!gr_Found(s, is, memo, p, DbfPostDate(rec, static_cast<uint32_t>(got)), &text, &problem)) {
      run.Problem(problem);
      return false;
    }
    run.Write(text);
  }
  return true;
}

int gr_Run(CliRun& run, const Archive& a) {
  const CliOptions& o = run.o;
  const std::vector<int> chosen = ChosenIssues(run, a);
  gr_Search s{o,
              CriteriaFor({.pseudonym = o.pseudonym,
                           .topic = o.topic,
                           .infos = o.infos,
                           .fragen = o.fragen,
                           .antworten = o.antworten,
                           .question_number = o.answers_to}),
              o.ignore_case ? FoldedWord(o.word) : o.word};
  std::size_t found = 0;
  InIssueOrder<gr_Issue>(
      chosen.size(), [&](std::size_t k) { return gr_SearchIssue(s, a.issues[static_cast<std::size_t>(chosen[k])]); },
      [&](std::size_t k, const gr_Issue& r) {
        if (!r.ok) {
          run.Problem(r.problem);
          return;
        }
        found += r.found;
        run.Write(r.text);
        if (!r.later.empty()) gr_WriteLater(run, s, a.issues[static_cast<std::size_t>(chosen[k])], r.later);
      });
  return found > 0 ? kCliFound : kCliNone;
}

}  // namespace

int RunGrep(CliRun& run) {
  const Archive a = OpenArchive(run);
  // With a criterion the word may be left out: a first argument that names
  // an issue of the archive is then that issue.
  CliOptions adjusted = run.o;
  const bool criteria = !adjusted.pseudonym.empty() || !adjusted.topic.empty() || adjusted.infos || adjusted.fragen ||
                        adjusted.antworten || adjusted.answers_to != 0;
  if (criteria && !adjusted.word.empty() && !NamedIssues(a, IssueArgName(adjusted.word)).empty()) {
    adjusted.args.insert(adjusted.args.begin(), adjusted.word);
    adjusted.word.clear();
  }
  CliRun inner{adjusted, run.out, run.err};
  const int status = gr_Run(inner, a);
  run.failed = run.failed || inner.failed;
  return status;
}

namespace {

enum : int { gr_kPseudo = kCliLongOnly, gr_kTopic, gr_kType, gr_kAnswersTo };

const CliOption kGrepOptions[] = {
    {.name = "ignore-case", .code = 'i', .help = "WORD in any letter case (umlauts included)"},
    {.name = "labels", .code = 'l', .help = "only the labels of the posts"},
    {.name = "files-with-matches", .code = 'l'},
    {.name = "count", .code = 'c', .help = "only the number of posts of each issue"},
    {.name = "line-number", .code = 'n', .help = "the lines that hold WORD, with their numbers"},
    {.name = "pseudo", .code = gr_kPseudo, .value = "P", .help = "the pseudonym begins with P (case and blanks aside)"},
    {.name = "topic", .code = gr_kTopic, .value = "T", .help = "the topic holds T, spelt exactly"},
    {.name = "type", .code = gr_kType, .value = "I,F,A", .help = "infos, questions, answers (any of those given)"},
    {.name = "answers-to", .code = gr_kAnswersTo, .value = "N", .help = "answers to question number N (1 to 999)"},
};

bool gr_Types(std::string_view v, CliOptions* o) {
  for (const char c : v) {
    if (c == ',') continue;
    if (c == 'I' || c == 'i') o->infos = true;
    else if (c == 'F' || c == 'f') o->fragen = true;
    else if (c == 'A' || c == 'a') o->antworten = true;
    else return false;
  }
  return o->infos || o->fragen || o->antworten;
}

std::string gr_Option(CliOptions& o, int code, const char* value) {
  std::string error;
  switch (code) {
    case 'i':
      o.ignore_case = true;
      break;
    case 'l':
      o.labels_only = true;
      break;
    case 'c':
      o.count_only = true;
      break;
    case 'n':
      o.line_numbers = true;
      break;
    case gr_kPseudo:
      ArgCp437(value, &o.pseudonym, &error);
      break;
    case gr_kTopic:
      ArgCp437(value, &o.topic, &error);
      break;
    case gr_kType:
      if (!gr_Types(value, &o)) error = "--type wants letters of I, F and A, as in I,F";
      break;
    case gr_kAnswersTo: {
      const std::string_view v = value;
      unsigned n = 0;
      const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      if (ec != std::errc() || end != v.data() + v.size() || n < 1 || n > 999)
        error = "--answers-to wants a question number from 1 to 999";
      o.answers_to = static_cast<uint16_t>(n);
      break;
    }
    default:
      break;
  }
  return error;
}

// The first operand is the word, the others are issues.
std::string gr_Check(CliOptions& o) {
  std::string error;
  if (!o.args.empty()) {
    if (!ArgCp437(o.args.front(), &o.word, &error)) return error;
    o.args.erase(o.args.begin());
  }
  if (o.word.size() > kLongestSearchWord) return "WORD is longer than " + std::to_string(kLongestSearchWord) + " bytes";
  if (o.count_only + o.labels_only + o.line_numbers > 1) return "-c, -l and -n go one at a time";
  return "";
}

}  // namespace

extern const CliCommand kGrepCommand;  // a row of cli/commands.cpp
const CliCommand kGrepCommand = {
    .name = "grep",
    .operands = "[OPTION...] [WORD] [ISSUE...]",
    .summary = "the posts that meet the criteria and hold WORD",
    .options = kGrepOptions,
    .option = gr_Option,
    .check = gr_Check,
    .run = RunGrep,
    .notes = "WORD is matched byte for byte in the post's own text; '' gives none.\n",
};
