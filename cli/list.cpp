// wirlo list: the issues of the archive with their post counts and dates,
// or the posts of the issues named.
#include <algorithm>
#include <string>

#include "cli/cli.h"
#include "cli/parallel.h"

namespace {

// Handed from the worker that reads the issue to the writer: text counts when ok is true, problem
// when it is not.
struct ls_Issue {
  bool ok = false;
  std::string problem;
  std::string text;  // what goes out for the issue
};

// Right means the text stands at the right, with the spaces before it: "42" at width 5 gets three
// in front. A longer text is not cut.
std::string ls_Padded(std::string s, std::size_t width, bool right) {
  if (s.size() < width) s.insert(right ? 0 : s.size(), width - s.size(), ' ');
  return s;
}

// One line for the issue: name, post count, first and last date, file.
std::string ls_Summary(const ArchiveIssue& is, const LoadedIssue& l, const TextForm& form) {
  std::string first, last;
  for (const std::string& d : l.dates) {
    // An empty date would sort before all others and become the first. The dates are compared as
    // text, which gives their order in time only while the year leads and the fields have fixed
    // widths.
    if (d.empty()) continue;
    if (first.empty() || d < first) first = d;
    if (last.empty() || d > last) last = d;
  }
  if (form.json)
    return JsonLine()
        .Host("issue", is.name)
        .Host("file", is.dbf_path)
        .Number("posts", static_cast<int64_t>(l.table.size()))
        .Utf8OrNull("first_date", first)
        .Utf8OrNull("last_date", last)
        .End();
  return ls_Padded(ShownHostName(is.label, form), 10, false) + "  " + ls_Padded(std::to_string(l.table.size()), 5, true) +
         "  " + ls_Padded(first.empty() ? "-" : first, 10, false) + "  " +
         ls_Padded(last.empty() ? "-" : last, 10, false) + "  " + ShownHostName(is.dbf_path, form) + "\n";
}

std::string ls_Posts(const ArchiveIssue& is, const LoadedIssue& l, const TextForm& form) {
  std::string out;
  for (const PostPlace& place : l.table) {
    const PostHeader& p = place.h;
    // The dates go by record number, not by place in the post table.
    const std::string& date = l.dates[p.record_index];
    out += form.json ? PostJson(is, p, date) : PostLine(is, p, date, form);
  }
  return out;
}

}  // namespace

int RunList(CliRun& run) {
  const Archive a = OpenArchive(run, true);
  const bool posts = !run.o.args.empty();
  const std::vector<int> chosen = ChosenIssues(run, a);
  bool any = false;
  InIssueOrder<ls_Issue>(
      chosen.size(),
      [&](std::size_t k) {
        const ArchiveIssue& is = a.issues[static_cast<std::size_t>(chosen[k])];
        ls_Issue r;
        // Each worker thread keeps one issue's buffers and fills them again for its next issue;
        // what must last is therefore put into r.
        thread_local LoadedIssue l;
        // Both forms of output use the dates, so they are asked for in either case.
        r.ok = LoadIssue(is, {.dates = true}, &l, &r.problem);
        if (r.ok) r.text = posts ? ls_Posts(is, l, run.o.form) : ls_Summary(is, l, run.o.form);
        return r;
      },
      [&](std::size_t, const ls_Issue& r) {
        if (!r.ok) {
          // Problems are reported here and not in the worker, so they come in issue order along
          // with the output.
          run.Problem(r.problem);
          return;
        }
        // A summary line counts as found even for an issue without posts; with ISSUE arguments, at
        // least one post must have been listed.
        any = any || !r.text.empty() || !posts;
        run.Write(r.text);
      });
  return any ? kCliFound : kCliNone;
}

// A const at namespace scope is local to its source file unless declared extern first; without
// this line the command table could not link to it.
extern const CliCommand kListCommand;  // a row of cli/commands.cpp
const CliCommand kListCommand = {
    .name = "list",
    .operands = "[ISSUE...]",
    .summary = "the issues with post count and first and last date;\nwith ISSUE, its posts",
    .run = RunList,
};
