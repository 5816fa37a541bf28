// wirlo grep: the posts of every issue that meet the criteria and hold the
// word, with the readers' own rules, issue after issue in order while the
// issues are read on several threads.
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "cli/parallel.h"
#include "issue/post_names.h"
#include "search/criteria.h"
#include "search/word_search.h"

namespace {

struct gr_Issue {
  bool ok = false;
  std::string problem;
  std::string text;
  std::size_t found = 0;
};

struct gr_Search {
  const CliOptions& o;
  SearchCriteria criteria;
  std::string word;  // folded with -i
};

bool gr_LineHolds(const gr_Search& s, const std::string& line) {
  return (s.o.ignore_case ? FoldedWord(line) : line).find(s.word) != std::string::npos;
}

void gr_Found(const gr_Search& s, const ArchiveIssue& is, const LoadedIssue& l, const PostHeader& p,
              std::string* out) {
  const TextForm& form = s.o.form;
  if (s.o.labels_only) {
    const std::string label = PostLabel(is.name, p);
    *out += form.json ? "{\"label\":" + JsonText(label) + "}\n" : Shown(label, form.utf8) + "\n";
  } else if (s.o.line_numbers) {
    const std::string label = PostLabel(is.name, p);
    const std::vector<std::string> lines = PostLines(l.memo.bytes(), p);
    for (std::size_t n = 0; n < lines.size(); ++n) {
      if (!s.word.empty() && !gr_LineHolds(s, lines[n])) continue;
      if (form.json)
        *out += "{\"label\":" + JsonText(label) + ",\"line\":" + std::to_string(n + 1) +
                ",\"text\":" + JsonText(lines[n]) + "}\n";
      else
        *out += Shown(label, form.utf8) + ":" + std::to_string(n + 1) + ":" + Shown(lines[n], form.utf8) + "\n";
    }
  } else if (form.json) {
    *out += PostJson(is.name, is, p, l.dates[p.record_index]);
  } else {
    *out += PostLine(is.name, p, form.utf8);
  }
}

std::string gr_Count(const gr_Search& s, const ArchiveIssue& is, std::size_t found) {
  return s.o.form.json ? "{\"issue\":" + JsonText(is.name) + ",\"file\":" + JsonText(is.dbf_path) +
                             ",\"count\":" + std::to_string(found) + "}\n"
                       : Shown(is.name, s.o.form.utf8) + ":" + std::to_string(found) + "\n";
}

gr_Issue gr_SearchIssue(const gr_Search& s, const ArchiveIssue& is) {
  gr_Issue r;
  // An issue whose memo file does not hold the word has no post that does:
  // its posts are not read, only its header is judged.
  bool may_hold = true;
  if (!is.problem.empty()) {
    r.problem = is.problem;
    return r;
  }
  if (!s.word.empty()) {
    if (int err = FileHoldsWord(is.dbt_path, s.word, s.o.ignore_case, &may_hold)) {
      r.problem = FileProblem(is.dbt_path, err);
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
  r.ok = LoadIssue(is, true, dates, &l, &r.problem);
  if (!r.ok) return r;
  const auto count = static_cast<uint16_t>(l.table.size());
  std::vector<uint8_t> holds;
  if (s.word.empty()) {
    holds.assign(count, 1);
  } else if (s.o.ignore_case) {
    // A folded copy: the lines of -n are written from the text as it is.
    thread_local std::vector<uint8_t> folded;
    folded.assign(l.memo.data.get(), l.memo.data.get() + l.memo.size);
    FoldBytes(folded.data(), folded.size());
    PostsHoldingWord(folded, l.table.data(), count, s.word, &holds);
  } else {
    PostsHoldingWord(l.memo.bytes(), l.table.data(), count, s.word, &holds);
  }
  for (uint16_t i = 0; i < count; ++i) {
    const PostHeader& p = l.table[i].h;
    if (!holds[i] || !PostMeetsCriteria(p, s.criteria)) continue;
    ++r.found;
    if (!s.o.count_only) gr_Found(s, is, l, p, &r.text);
  }
  if (s.o.count_only) r.text = gr_Count(s, is, r.found);
  return r;
}

int gr_Run(CliRun& run, const Archive& a) {
  const CliOptions& o = run.o;
  const std::vector<int> chosen = ChosenIssues(run, a);
  gr_Search s{o, CriteriaFor(o.pseudonym, o.topic, "", o.infos, o.fragen, o.antworten, o.answers_to),
              o.ignore_case ? FoldedWord(o.word) : o.word};
  std::size_t found = 0;
  InIssueOrder<gr_Issue>(
      chosen.size(), [&](std::size_t k) { return gr_SearchIssue(s, a.issues[static_cast<std::size_t>(chosen[k])]); },
      [&](std::size_t, gr_Issue r) {
        if (!r.ok) {
          run.Problem(r.problem);
          return;
        }
        found += r.found;
        run.Write(r.text);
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
  if (criteria && !adjusted.word.empty() && FindArchiveIssue(a, IssueArgName(adjusted.word)) >= 0) {
    adjusted.args.insert(adjusted.args.begin(), adjusted.word);
    adjusted.word.clear();
  }
  CliRun inner{adjusted, run.out, run.err};
  const int status = gr_Run(inner, a);
  run.failed = run.failed || inner.failed;
  return status;
}
