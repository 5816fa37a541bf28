// wirlo thread: the question and answer chain around a post across every
// issue of the archive. Back from the post as E-WIRLO's < walks (to the post
// it answers, as long as that is an answer), then the whole tree of answers
// under the post reached, each answer found as > finds them (in the issue
// of the post it answers and in the later ones). A post is shown once, so
// references that run in a circle end.
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "cli/cli.h"
#include "cli/parallel.h"
#include "issue/post_lookup.h"
#include "issue/post_names.h"
#include "platform/shown_name.h"

namespace {

using th_Post = std::pair<int, uint16_t>;  // issue, index in its table
// ref_year, ref_issue, ref_category, ref_number
using th_Key = std::tuple<int, int, uint16_t, uint16_t>;

struct th_Archive {
  const Archive& a;
  std::vector<LoadedIssue> issues;
  // A byte an issue, not std::vector<bool>: the workers set their issues'
  // flags at the same time, and bits packed into one word would race.
  std::vector<char> ok;
  std::map<th_Key, std::vector<th_Post>> answers;  // by the post they answer, in issue and table order

  const PostHeader& Header(th_Post p) const { return issues[static_cast<std::size_t>(p.first)].table[p.second].h; }
};

bool th_ChainStart(const PostHeader& h) { return h.post_type == 'F' || h.post_type == 'I'; }

// The post an answer refers to, among the issues read; false when its issue
// or the post is not there.
bool th_Referenced(const th_Archive& t, const PostHeader& h, th_Post* out) {
  const int k = FindArchiveIssue(t.a, ReferenceIssueName(h));
  if (k < 0 || !t.ok[static_cast<std::size_t>(k)]) return false;
  const LoadedIssue& l = t.issues[static_cast<std::size_t>(k)];
  const uint16_t i = FindPostIn(l.table.data(), static_cast<uint16_t>(l.table.size()), h.ref_category, h.ref_number);
  if (i == kNoPostFound) return false;
  *out = {k, i};
  return true;
}

std::string th_Line(const th_Archive& t, th_Post node, int depth, bool start, const std::string& missing,
                    const TextForm& form) {
  const PostHeader& p = t.Header(node);
  const std::string& issue = t.a.issues[static_cast<std::size_t>(node.first)].name;
  const std::string label = PostLabel(issue, p);
  const bool answer = p.post_type == 'A';
  if (form.json)
    return "{\"label\":" + JsonText(label) + ",\"depth\":" + std::to_string(depth) +
           ",\"type\":" + JsonUtf8(TypeLetter(p.post_type)) + ",\"pseudonym\":" + JsonText(Trimmed(Pseudonym(p))) +
           ",\"topic\":" + JsonText(Trimmed(Topic(p))) +
           ",\"answers\":" + (answer ? JsonText(ReferenceLabel(p)) : std::string("null")) +
           ",\"answers_found\":" + (answer ? (missing.empty() ? "true" : "false") : "null") +
           ",\"start\":" + (start ? "true" : "false") + "}\n";
  std::string line = std::string(static_cast<std::size_t>(2 * depth), ' ') + label + "  " +
                     std::string(Trimmed(Pseudonym(p))) + "  " + std::string(Trimmed(Topic(p)));
  line = std::string(Trimmed(line));
  if (!missing.empty()) line += "  (answers " + missing + ", not found)";
  return Shown(line, form.utf8) + "\n";
}

}  // namespace

int RunThread(CliRun& run) {
  const Archive a = OpenArchive(run);
  PostName name;
  const std::string& label = run.o.args[0];
  if (!ParseLabel(label, &name)) {
    run.Problem(ShownName(label) + ": not a post label (ISSUE-CATEGORY-NUMBER, as 1997-03-1000-005)");
    return kCliError;
  }
  // Every issue is read: the chain may pass through any of them.
  th_Archive t{a, std::vector<LoadedIssue>(a.issues.size()), std::vector<char>(a.issues.size(), 0), {}};
  InIssueOrder<std::string>(
      a.issues.size(),
      [&](std::size_t k) {
        std::string problem;
        t.ok[k] = LoadIssue(a.issues[k], false, false, &t.issues[k], &problem);
        return problem;
      },
      [&](std::size_t, std::string problem) {
        if (!problem.empty()) run.Problem(problem);
      });
  for (std::size_t k = 0; k < a.issues.size(); ++k)
    for (std::size_t i = 0; i < t.issues[k].table.size(); ++i) {
      const PostHeader& p = t.issues[k].table[i].h;
      t.answers[{p.ref_year, p.ref_issue, p.ref_category, p.ref_number}].push_back(
          {static_cast<int>(k), static_cast<uint16_t>(i)});
    }

  const int k = FindArchiveIssue(a, name.issue);
  if (k < 0 || !t.ok[static_cast<std::size_t>(k)]) {
    if (k < 0) run.Problem(ShownName(label) + ": no issue " + ShownName(name.issue) + " in " + ShownName(a.dir));
    return kCliError;
  }
  const LoadedIssue& own = t.issues[static_cast<std::size_t>(k)];
  const uint16_t index = FindPostIn(own.table.data(), static_cast<uint16_t>(own.table.size()), name.category, name.number);
  if (index == kNoPostFound) {
    run.Problem(ShownName(label) + ": issue " + ShownName(name.issue) + " has no post " + PostNumberText(name));
    return kCliError;
  }
  const th_Post start{k, index};

  // Back to the start of the chain.
  std::set<th_Post> walked{start};
  th_Post root = start;
  std::string missing;
  while (!th_ChainStart(t.Header(root))) {
    th_Post up;
    if (!th_Referenced(t, t.Header(root), &up)) {
      missing = ReferenceLabel(t.Header(root));
      break;
    }
    if (!walked.insert(up).second) break;  // back where the walk has been
    root = up;
  }

  // The tree of answers under it, depth first, each post once.
  std::set<th_Post> shown{root};
  std::vector<std::pair<th_Post, int>> stack{{root, 0}};
  std::string text;
  while (!stack.empty()) {
    const auto [node, depth] = stack.back();
    stack.pop_back();
    text += th_Line(t, node, depth, node == start, node == root ? missing : "", run.o.form);
    const PostHeader& p = t.Header(node);
    const std::string& issue = a.issues[static_cast<std::size_t>(node.first)].name;
    const auto it = t.answers.find({IssueNameYear(issue), IssueNameNumber(issue), p.category, p.post_number});
    if (it == t.answers.end()) continue;
    std::vector<th_Post> children;
    for (const th_Post& c : it->second)
      if (c.first >= node.first && shown.insert(c).second) children.push_back(c);
    for (auto c = children.rbegin(); c != children.rend(); ++c) stack.push_back({*c, depth + 1});
  }
  run.Write(text);
  return kCliFound;
}
