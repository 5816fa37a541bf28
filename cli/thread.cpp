// wirlo thread: the question and answer chain around a post across every
// issue of the archive (the chains of cli/chain.h): back from the post as
// E-WIRLO's < walks, then the tree of answers under the post reached, the
// post asked about and its answers always among them. The lines go out as
// they come, so a chain of any length needs no more memory than its model.
#include <algorithm>
#include <string>

#include "cli/chain.h"
#include "cli/cli.h"
#include "issue/post_lookup.h"
#include "issue/post_names.h"
#include "platform/files/shown_name.h"

namespace {

constexpr int th_kIndentedLevels = 10;

std::string th_Line(const ArchiveIssue& is, const PostHeader& p, const std::string& date, int depth, bool start,
                    bool missing, const TextForm& form) {
  const std::string label = ArchiveLabel(is, p);
  const bool answer = p.post_type == 'A';
  if (form.json) {
    JsonLine j;
    j.Host("label", label).Host("issue", is.label).Host("file", is.dbf_path).Utf8OrNull("date", date);
    j.Number("depth", depth).Text("type", TypeByte(p.post_type));
    j.Text("pseudonym", Trimmed(Pseudonym(p))).Text("topic", Trimmed(Topic(p)));
    if (answer) j.Host("answers", ArchiveReferenceLabel(p)).Bool("answers_found", !missing);
    else j.Null("answers").Null("answers_found");
    return j.Bool("start", start).End();
  }
  // The post asked about is marked with * before its label. Past ten
  // levels the indentation stops growing and the level is written as a
  // number, so that a line of a deep chain stays a line.
  std::string indent(static_cast<std::size_t>(2 * std::min(depth, th_kIndentedLevels)), ' ');
  if (depth > th_kIndentedLevels) indent += "[" + std::to_string(depth) + "] ";
  const std::string text = "  " + (date.empty() ? std::string("-         ") : date) + "  " +
                           std::string(Trimmed(Pseudonym(p))) + "  " + std::string(Trimmed(Topic(p)));
  std::string line = indent + (start ? "*" : "") + ShownHostName(label, form) + Shown(Trimmed(text), form);
  if (missing) line += "  (answers " + ArchiveReferenceLabel(p) + ", not found)";
  return line + "\n";
}

}  // namespace

int RunThread(CliRun& run) {
  const Archive a = OpenArchive(run);
  PostName name;
  const std::vector<std::string> labels = LabelOperands(run);
  if (labels.size() != 1) {
    run.Problem("thread wants one LABEL, standard input gave " + std::to_string(labels.size()));
    return kCliError;
  }
  const std::string& label = labels[0];
  if (!ParseLabel(label, &name)) {
    run.Problem(ShownName(label) + ": not a post label (ISSUE-CATEGORY-NUMBER, as 1997-03-1000-005)");
    return kCliError;
  }
  std::string problem;
  const int k = LabelIssue(a, name.issue, &problem);
  if (k < 0) {
    run.Problem(ShownName(label) + ": " + problem);
    return kCliError;
  }
  // Every issue is read: the chain may pass through any of them.
  ChainModel m;
  LoadChains(a, &m, [&](const std::string& why) { run.Problem(why); });
  if (!m.read[static_cast<std::size_t>(k)]) return kCliError;
  const ChainPost start = ChainFind(m, k, name.category, name.number);
  if (start == kNoChainPost) {
    run.Problem(ShownName(label) + ": issue " + ShownName(a.issues[static_cast<std::size_t>(k)].label) + " has no post " +
                PostNumberText(name));
    return kCliError;
  }
  bool missing = false;
  const ChainPost root = ChainRoot(m, start, &missing);
  ChainRecords records;
  bool ok = true;
  ChainThread(m, start, [&](ChainPost p, int depth) {
    if (!ok) return;
    PostHeader h;
    std::string date;
    if (!ChainHeader(m, records, p, &h, &date, &problem)) {
      run.Problem(problem);
      ok = false;
      return;
    }
    run.Write(th_Line(a.issues[static_cast<std::size_t>(m.IssueOf(p))], h, date, depth, p == start,
                      p == root && missing, run.o.form));
  });
  return ok ? kCliFound : kCliError;
}

extern const CliCommand kThreadCommand;  // a row of cli/commands.cpp
const CliCommand kThreadCommand = {
    .name = "thread",
    .operands = "LABEL",
    .summary = "the question and every answer around a post",
    .min_operands = 1,
    .max_operands = 1,
    .operands_wanted = "thread wants one LABEL",
    .run = RunThread,
    .paged = [](const CliOptions&) { return true; },
};
