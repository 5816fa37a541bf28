// wirlo grep: the posts of every issue that meet the criteria and match
// the patterns, with the readers' own rules, issue after issue in order
// while the issues are read on several threads, each memo file in pieces.
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "cli/colour.h"
#include "cli/grep_match.h"
#include "cli/memo_scan.h"
#include "cli/parallel.h"
#include "issue/catalogue.h"
#include "issue/dbf.h"
#include "issue/prepare_text.h"
#include "issue/post_names.h"
#include "platform/files/dosfile.h"
#include "search/criteria.h"
#include "search/word_search.h"

namespace {

// The main category (1 to 13) a hundred of the catalogue belongs to (22 and
// 26 to Software-Spezialistenecke, 2200 to 2699), or 0.
int MainCategoryOfHundred(uint8_t hundred) {
  for (int m = 1; m <= kMainCategories; ++m)
    if (hundred > kMainCategoryBounds[m] && hundred <= kMainCategoryBounds[m + 1]) return hundred >= 10 ? m : 0;
  return 0;
}

// A post found whose output the writer makes itself (see gr_kHeldText):
// what it needs to read the post again.
struct gr_Later {
  uint16_t record, block_count;
};

// What goes out for one issue: the lines of its posts, where each post's
// lines end (so that -m can stop after any post), the posts found behind
// them, and the count.
struct gr_Issue {
  bool ok = false;
  bool skipped = false;  // not read: -q or -m had what they wanted
  std::string problem;
  std::string text;
  std::vector<std::size_t> ends;  // text.size() after each post in text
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
  GrepMatcher m;
  GrepColours colours;
  std::atomic<bool> stop{false};  // -q found a post, or -m its last

  bool Context() const { return o.context; }
};

// wirlo's own criteria, which the readers' dialog does not have.
bool gr_MeetsOwn(const CliOptions& o, const PostHeader& p, const std::string& date) {
  if (o.category != 0 && p.category != o.category) return false;
  if (o.main_hundred != 0 && MainCategoryOfHundred(static_cast<uint8_t>(p.category / 100)) !=
                                 MainCategoryOfHundred(o.main_hundred))
    return false;
  if (!o.since.empty() && (date.empty() || date < o.since)) return false;
  if (!o.until.empty() && (date.empty() || date > o.until)) return false;
  return true;
}

// The post's own text as the word search sees it (its blocks from
// memo_block on, two for a count of 0, up to the first byte 26), read in
// pieces. 0 or a DOS error.
int gr_PostText(FilePieces& memo, const PostHeader& p, std::string* out) {
  out->clear();
  const uint64_t start = static_cast<uint64_t>(p.memo_block) * kMemoBlockSize;
  const uint64_t end = std::min<uint64_t>(
      memo.size, (static_cast<uint64_t>(p.memo_block) + (p.block_count == 0 ? 2u : p.block_count)) * kMemoBlockSize);
  char piece[64 * 1024];
  for (uint64_t at = start; at < end;) {
    std::size_t got = 0;
    if (int err = ReadFilePieceAt(memo, at, piece, static_cast<std::size_t>(std::min<uint64_t>(sizeof piece, end - at)),
                                  &got))
      return err;
    if (got == 0) break;
    const std::string_view read(piece, got);
    const std::size_t eot = read.find(static_cast<char>(kEndOfText));
    out->append(read.substr(0, eot));
    if (eot != std::string_view::npos) break;
    at += got;
  }
  return kDosOk;
}

// A line of -n: LABEL:N:TEXT for a line that matches, LABEL-N-TEXT around
// it, as grep marks its context lines; the matches coloured.
std::string gr_NumberedLine(const gr_Search& s, const ArchiveIssue& is, const PostHeader& p, const std::string& date,
                            std::size_t n, const std::string& line, std::size_t own_from, bool context) {
  const TextForm& form = s.o.form;
  if (form.json) {
    JsonLine j;
    j.Host("label", ArchiveLabel(is, p)).Host("issue", is.label).Host("file", is.dbf_path).Utf8OrNull("date", date);
    j.Number("line", static_cast<int64_t>(n + 1)).Text("text", line);
    if (s.Context()) j.Bool("context", context);
    return j.End();
  }
  const GrepColours& c = s.colours;
  const std::string sep = c.Paint(c.separator, context ? "-" : ":");
  std::string text;
  if (c.on && !context && !s.o.invert) {
    std::size_t at = 0;
    own_from = std::min(own_from, line.size());
    for (auto [from, to] : GrepMatchRanges(s.m, std::string_view(line).substr(own_from))) {
      from += own_from;
      to += own_from;
      text += Shown(line.substr(at, from - at), form);
      text += c.Paint(c.match, Shown(line.substr(from, to - from), form));
      at = to;
    }
    text += Shown(line.substr(at), form);
  } else {
    text = Shown(line, form);
  }
  return c.Paint(c.label, ShownHostName(ArchiveLabel(is, p), form)) + sep +
         c.Paint(c.line_number, std::to_string(n + 1)) + sep + text + "\n";
}

// The lines of -n, with the context lines around them and "--" between
// groups that do not touch, as grep writes them. A line is matched from
// where its own characters begin (behind column 1, and behind the line
// feed of a CR LF in column 2), so that ^ is the start of the post's line.
int gr_Lines(const gr_Search& s, const ArchiveIssue& is, FilePieces& memo, const PostHeader& p,
             const std::string& date, std::string* out, bool* printed) {
  std::vector<std::string> lines;
  std::vector<uint8_t> own;
  if (int err = EachPostLine(memo, p, [&](std::string_view raw) {
        own.push_back(raw.size() > 1 && raw[1] == '\n' ? 2 : 1);
        std::string line(raw);
        BlankLineFeedColumn(line);
        lines.emplace_back(Trimmed(line));
      }))
    return err;
  const auto count = static_cast<long>(lines.size());
  auto own_text = [&](long n) {
    const std::string& line = lines[static_cast<std::size_t>(n)];
    return std::string_view(line).substr(std::min<std::size_t>(own[static_cast<std::size_t>(n)], line.size()));
  };
  auto numbered = [&](long n, bool context) {
    return gr_NumberedLine(s, is, p, date, static_cast<std::size_t>(n), lines[static_cast<std::size_t>(n)],
                           own[static_cast<std::size_t>(n)], context);
  };
  long last = -1;  // the last line written
  int after_left = 0;
  for (long n = 0; n < count; ++n) {
    const bool hit = s.m.Empty() ? !s.o.invert : GrepTextMatches(s.m, own_text(n)) != s.o.invert;
    if (hit) {
      const long from = std::max(last + 1, n - s.o.before);
      if (s.Context() && *printed && (last < 0 || from > last + 1) && !s.o.form.json)
        *out += s.colours.Paint(s.colours.separator, "--") + "\n";
      for (long k = from; k < n; ++k) *out += numbered(k, true);
      *out += numbered(n, false);
      last = n;
      after_left = s.o.after;
      *printed = true;
    } else if (after_left > 0) {
      *out += numbered(n, true);
      last = n;
      --after_left;
    }
  }
  return kDosOk;
}

// The output of one post found; false with *problem when its text cannot
// be read.
bool gr_Found(const gr_Search& s, const ArchiveIssue& is, FilePieces& memo, const PostHeader& p,
              const std::string& date, std::string* out, bool* printed, std::string* problem) {
  const TextForm& form = s.o.form;
  if (s.o.labels_only) {
    const std::string label = ArchiveLabel(is, p);
    *out += form.json ? JsonLine()
                            .Host("label", label)
                            .Host("issue", is.label)
                            .Host("file", is.dbf_path)
                            .Utf8OrNull("date", date)
                            .End()
                      : s.colours.Paint(s.colours.label, ShownHostName(label, form)) + "\n";
  } else if (s.o.line_numbers) {
    if (int err = gr_Lines(s, is, memo, p, date, out, printed)) {
      *problem = FileProblem(is.dbt_path, err, memo.why);
      return false;
    }
  } else if (form.json) {
    *out += PostJson(is, p, date);
  } else {
    *out += PostLine(is, p, date, form);
  }
  return true;
}

std::string gr_Count(const gr_Search& s, const ArchiveIssue& is, std::size_t found) {
  if (s.o.form.json)
    return JsonLine()
        .Host("issue", is.label)
        .Host("file", is.dbf_path)
        .Number("count", static_cast<int64_t>(found))
        .End();
  return s.colours.Paint(s.colours.label, ShownHostName(is.label, s.o.form)) +
         s.colours.Paint(s.colours.separator, ":") + std::to_string(found) + "\n";
}

// Which posts' texts match: 1 for each that does (before -v). The
// literals every match needs are looked for first, in one pass over the
// memo file each; only the posts holding one are matched in full.
int gr_Matching(const gr_Search& s, FilePieces& memo, const LoadedIssue& l, std::vector<uint8_t>* holds) {
  const auto count = static_cast<uint16_t>(l.table.size());
  const GrepMatcher& m = s.m;
  if (m.Empty() || m.literals.empty()) {
    holds->assign(count, 1);
    if (m.Empty()) return kDosOk;
  } else {
    thread_local std::vector<uint8_t> one;
    holds->assign(count, 0);
    for (const std::string& literal : m.literals) {
      if (int err = PostsHoldingWordIn(memo, l.table.data(), count, literal, s.o.ignore_case, &one)) return err;
      for (uint16_t i = 0; i < count; ++i) (*holds)[i] |= one[i];
    }
    if (m.LiteralsDecide()) return kDosOk;
  }
  thread_local std::string text;
  for (uint16_t i = 0; i < count; ++i) {
    if (!(*holds)[i]) continue;
    if (int err = gr_PostText(memo, l.table[i].h, &text)) return err;
    (*holds)[i] = GrepTextMatches(m, text) ? 1 : 0;
  }
  return kDosOk;
}

gr_Issue gr_SearchIssue(gr_Search& s, const ArchiveIssue& is) {
  gr_Issue r;
  if (!is.problem.empty()) {
    r.problem = is.problem;
    return r;
  }
  if (s.stop.load(std::memory_order_relaxed)) {
    r.ok = r.skipped = true;
    return r;
  }
  FilePieces memo;
  if (int err = OpenFilePieces(is.dbt_path, &memo)) {
    r.problem = FileProblem(is.dbt_path, err, memo.why);
    return r;
  }
  // An issue whose memo file holds none of the literals every match needs
  // has no post that matches: its posts are not read, only its header is
  // judged (with -v every post of it is one).
  bool may_hold = s.m.Empty() || s.m.literals.empty() || s.o.invert;
  for (std::size_t k = 0; !may_hold && k < s.m.literals.size(); ++k)
    if (int err = MemoHoldsWord(memo, s.m.literals[k], s.o.ignore_case, kMemoReach, &may_hold)) {
      r.problem = FileProblem(is.dbt_path, err, memo.why);
      return r;
    }
  if (!may_hold) {
    r.ok = CheckIssue(is, &r.problem);
    if (r.ok && s.o.count_only) r.text = gr_Count(s, is, 0);
    return r;
  }
  thread_local LoadedIssue l;
  r.ok = LoadIssue(is, {.dates = true}, &l, &r.problem);
  if (!r.ok) return r;
  const auto count = static_cast<uint16_t>(l.table.size());
  thread_local std::vector<uint8_t> holds;
  if (int err = gr_Matching(s, memo, l, &holds)) {
    r.ok = false;
    r.problem = FileProblem(is.dbt_path, err, memo.why);
    return r;
  }
  bool printed = false;
  for (uint16_t i = 0; i < count; ++i) {
    const PostHeader& p = l.table[i].h;
    const std::string& date = l.dates[p.record_index];
    if ((holds[i] != 0) == (s.o.invert && !s.m.Empty()) || !PostMeetsCriteria(p, s.criteria) ||
        !gr_MeetsOwn(s.o, p, date))
      continue;
    ++r.found;
    if (s.o.quiet) {
      s.stop = true;
      break;
    }
    if (!s.o.count_only) {
      if (r.text.size() >= gr_kHeldText) {
        r.later.push_back({p.record_index, p.block_count});
      } else {
        if (!gr_Found(s, is, memo, p, date, &r.text, &printed, &r.problem)) {
          r.ok = false;
          return r;
        }
        r.ends.push_back(r.text.size());
      }
    }
    if (s.o.max_posts >= 0 && r.found >= static_cast<std::size_t>(s.o.max_posts)) break;
  }
  if (s.o.count_only) r.text = gr_Count(s, is, r.found);
  return r;
}

// The posts an issue's result left to the writer, read again and written
// one by one (the first `take` of them).
bool gr_WriteLater(CliRun& run, const gr_Search& s, const ArchiveIssue& is, const std::vector<gr_Later>& later,
                   std::size_t take) {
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
  bool printed = true;  // the text before them had lines
  for (std::size_t k = 0; k < later.size() && k < take; ++k) {
    const gr_Later& post = later[k];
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
    if (!gr_Found(s, is, memo, p, DbfPostDate(rec, static_cast<uint32_t>(got)), &text, &printed, &problem)) {
      run.Problem(problem);
      return false;
    }
    run.Write(text);
  }
  return true;
}

int gr_Run(CliRun& run, const Archive& a, const GrepMatcher& m) {
  const CliOptions& o = run.o;
  const std::vector<int> chosen = ChosenIssues(run, a);
  gr_Search s{o,
              CriteriaFor({.pseudonym = o.pseudonym,
                           .topic = o.topic,
                           .infos = o.infos,
                           .fragen = o.fragen,
                           .antworten = o.antworten,
                           .question_number = o.answers_to}),
              m, GrepColoursFor(run), {}};
  std::size_t found = 0;
  bool printed = false;  // for the "--" between groups of two issues
  const auto limit = static_cast<std::size_t>(o.max_posts);
  InIssueOrder<gr_Issue>(
      chosen.size(), [&](std::size_t k) { return gr_SearchIssue(s, a.issues[static_cast<std::size_t>(chosen[k])]); },
      [&](std::size_t k, gr_Issue r) {
        const ArchiveIssue& is = a.issues[static_cast<std::size_t>(chosen[k])];
        if (!r.ok) {
          run.Problem(r.problem);
          return;
        }
        if (r.skipped) return;
        // -m counts over the whole archive: of this issue, what is left.
        std::size_t take = r.found;
        if (o.max_posts >= 0) take = std::min(take, limit - std::min(found, limit));
        found += take;
        if (o.max_posts >= 0 && found >= limit) s.stop = true;
        if (o.quiet || (o.total && !o.count_only)) return;
        if (o.count_only) {
          run.Write(take == r.found ? r.text : gr_Count(s, is, take));
          return;
        }
        if (take == 0) return;
        if (s.Context() && printed && !o.form.json) run.Write(s.colours.Paint(s.colours.separator, "--") + "\n");
        printed = true;
        if (take < r.ends.size()) {
          run.Write(r.text.substr(0, r.ends[take - 1]));
          return;
        }
        run.Write(r.text);
        if (!r.later.empty()) gr_WriteLater(run, s, is, r.later, take - r.ends.size());
      });
  if (o.total && !o.quiet)
    run.Write(o.form.json ? JsonLine().Number("total", static_cast<int64_t>(found)).End()
                          : std::to_string(found) + "\n");
  return found > 0 ? kCliFound : kCliNone;
}

bool gr_HasCriterion(const CliOptions& o) {
  return !o.pseudonym.empty() || !o.topic.empty() || o.infos || o.fragen || o.antworten || o.answers_to != 0 ||
         o.category != 0 || o.main_hundred != 0 || !o.since.empty() || !o.until.empty();
}

// An operand shaped like an issue's name: YYYY-MM, YYYY-M, or a name with
// .DBF.
bool gr_IssueShaped(std::string_view arg) {
  if (arg.size() > 4 && DosSameName(arg.substr(arg.size() - 4), ".DBF")) return true;
  if (arg.size() < 6 || arg.size() > 7 || arg[4] != '-') return false;
  for (std::size_t k = 0; k < arg.size(); ++k)
    if (k != 4 && (arg[k] < '0' || arg[k] > '9')) return false;
  return true;
}

}  // namespace

int RunGrep(CliRun& run) {
  const Archive a = OpenArchive(run, true);
  GrepMatcher m;
  std::string error;
  if (!MakeGrepMatcher({.patterns = run.o.patterns,
                        .regex = run.o.regex,
                        .ignore_case = run.o.ignore_case,
                        .whole_word = run.o.whole_word},
                       &m, &error)) {
    run.Problem(error);
    return kCliError;
  }
  CliRun inner{run.o, run.out, run.err};
  const int status = gr_Run(inner, a, m);
  // -q: a post found is the answer, whatever else went wrong, as grep -q.
  run.failed = run.failed || (inner.failed && !(run.o.quiet && status == kCliFound));
  run.write_error = inner.write_error;
  return status;
}

namespace {

enum : int {
  gr_kPseudo = kCliLongOnly,
  gr_kTopic,
  gr_kType,
  gr_kAnswersTo,
  gr_kTotal,
  gr_kCategory,
  gr_kMain,
  gr_kSince,
  gr_kUntil,
};

const CliOption kGrepOptions[] = {
    {.name = "regexp", .code = 'e', .value = "PATTERN", .help = "look for PATTERN (several: any of them); also for a\nword that begins with - or looks like an issue"},
    {.name = "fixed-strings", .code = 'F', .help = "patterns are strings, byte for byte (the default)"},
    {.name = "extended-regexp", .code = 'E', .help = "patterns are regular expressions (PCRE2), over the\ntext as characters, ^ and $ at its line ends"},
    {.name = "ignore-case", .code = 'i', .help = "in any letter case (umlauts included)"},
    {.name = "word-regexp", .code = 'w', .help = "whole words only (letters with umlauts and \xC3\x9F, digits, _)"},
    {.name = "invert-match", .code = 'v', .help = "the posts that do not match"},
    {.name = "labels", .code = 'l', .help = "only the labels of the posts"},
    {.name = "files-with-matches", .code = 'l'},
    {.name = "count", .code = 'c', .help = "only the number of posts of each issue"},
    {.name = "total", .code = gr_kTotal, .help = "one count for the whole archive (after -c's lines)"},
    {.name = "line-number", .code = 'n', .help = "the lines that match, with their numbers"},
    {.name = "after-context", .code = 'A', .value = "NUM", .help = "with -n: NUM lines after each line that matches"},
    {.name = "before-context", .code = 'B', .value = "NUM", .help = "with -n: NUM lines before it"},
    {.name = "context", .code = 'C', .value = "NUM", .help = "with -n: NUM lines before and after it"},
    {.name = "quiet", .code = 'q', .help = "nothing written: the exit status only"},
    {.name = "silent", .code = 'q'},
    {.name = "max-count", .code = 'm', .value = "NUM", .help = "at most NUM posts over the whole archive"},
    {.name = "pseudo", .code = gr_kPseudo, .value = "P", .help = "the pseudonym begins with P (case and blanks aside)"},
    {.name = "topic", .code = gr_kTopic, .value = "T", .help = "the topic holds T, spelt exactly"},
    {.name = "type", .code = gr_kType, .value = "I,F,A", .help = "infos, questions, answers (any of those given)"},
    {.name = "answers-to", .code = gr_kAnswersTo, .value = "N", .help = "answers to question number N (1 to 999)"},
    {.name = "category", .code = gr_kCategory, .value = "N", .help = "posts of category N (2203)"},
    {.name = "main", .code = gr_kMain, .value = "N", .help = "posts of the main category of hundred N (22: 2200\nto 2699, Software-Spezialistenecke)"},
    {.name = "since", .code = gr_kSince, .value = "DATE", .help = "posts of DATE (YYYY-MM-DD) and later"},
    {.name = "until", .code = gr_kUntil, .value = "DATE", .help = "posts of DATE and earlier"},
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

// A whole number from min to max, or false.
bool gr_Number(std::string_view v, int64_t min, int64_t max, int64_t* out) {
  int64_t n = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (v.empty() || ec != std::errc() || end != v.data() + v.size() || n < min || n > max) return false;
  *out = n;
  return true;
}

// YYYY-MM-DD with a month and a day that can be.
bool gr_Date(std::string_view v) {
  if (v.size() != 10 || v[4] != '-' || v[7] != '-') return false;
  int64_t y = 0, m = 0, d = 0;
  return gr_Number(v.substr(0, 4), 0, 9999, &y) && gr_Number(v.substr(5, 2), 1, 12, &m) &&
         gr_Number(v.substr(8, 2), 1, 31, &d);
}

std::string gr_Option(CliOptions& o, int code, const char* value) {
  std::string error;
  int64_t n = 0;
  switch (code) {
    case 'e':
      o.patterns.emplace_back(value);
      break;
    case 'F':
      o.regex = false;
      break;
    case 'E':
      o.regex = true;
      break;
    case 'i':
      o.ignore_case = true;
      break;
    case 'w':
      o.whole_word = true;
      break;
    case 'v':
      o.invert = true;
      break;
    case 'l':
      o.labels_only = true;
      break;
    case 'c':
      o.count_only = true;
      break;
    case gr_kTotal:
      o.total = true;
      break;
    case 'n':
      o.line_numbers = true;
      break;
    case 'q':
      o.quiet = true;
      break;
    case 'A':
    case 'B':
    case 'C':
      if (!gr_Number(value, 0, 1000000, &n)) return std::string("-") + static_cast<char>(code) + " wants a number of lines";
      if (code != 'B') o.after = static_cast<int>(n);
      if (code != 'A') o.before = static_cast<int>(n);
      o.context = true;
      break;
    case 'm':
      if (!gr_Number(value, 0, INT64_MAX, &n)) return "-m wants a number of posts";
      o.max_posts = n;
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
    case gr_kAnswersTo:
      if (!gr_Number(value, 1, 999, &n)) return "--answers-to wants a question number from 1 to 999";
      o.answers_to = static_cast<uint16_t>(n);
      break;
    case gr_kCategory:
      if (!gr_Number(value, 1, 65535, &n)) return "--category wants a category number, as 2203";
      o.category = static_cast<uint16_t>(n);
      break;
    case gr_kMain:
      if (!gr_Number(value, 0, 255, &n) || MainCategoryOfHundred(static_cast<uint8_t>(n)) == 0)
        return "--main wants a hundred of the catalogue from 10 to 90, as 22";
      o.main_hundred = static_cast<uint8_t>(n);
      break;
    case gr_kSince:
    case gr_kUntil:
      if (!gr_Date(value)) return std::string(code == gr_kSince ? "--since" : "--until") + " wants a date, YYYY-MM-DD";
      (code == gr_kSince ? o.since : o.until) = value;
      break;
    default:
      break;
  }
  return error;
}

// Without -e the first operand is the word, the others are issues; with a
// criterion, a first operand shaped like an issue's name is an issue.
std::string gr_Check(CliOptions& o) {
  const bool criterion = gr_HasCriterion(o);
  if (o.patterns.empty() && !o.args.empty() && !(criterion && gr_IssueShaped(o.args.front()))) {
    if (!o.args.front().empty()) o.patterns.push_back(o.args.front());
    o.args.erase(o.args.begin());
  } else if (o.patterns.empty() && !criterion) {
    return "grep wants a WORD, -e PATTERN or a criterion (--pseudo, --topic, --type, --answers-to,\n"
           "--category, --main, --since, --until)";
  }
  if (o.count_only + o.labels_only + o.line_numbers > 1) return "-c, -l and -n go one at a time";
  if (o.context && !o.line_numbers) return "-A, -B and -C go with -n";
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
    .notes = "WORD is matched byte for byte in the post's own text; '' gives none.\n"
             "With a criterion the WORD may be left out: a first operand shaped like an\n"
             "issue (1997-03, 1997-3, NAME.DBF) is an issue then; look for such a word\n"
             "with -e.\n",
    .paged = [](const CliOptions& o) { return o.line_numbers && !o.quiet; },
};
