// wirlo site OUTDIR [ISSUE...]: the archive as a static web site. Reads the
// issues (on several threads), finds the chains across them, and writes
// every page into a new tree beside OUTDIR that takes its place at the end;
// a page whose bytes did not change is kept as it was.
#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "cli/cli.h"
#include "cli/site.h"
#include "cli/text_out.h"
#include "issue/post_lookup.h"
#include "issue/post_names.h"
#include "issue/prepare_text.h"
#include "platform/files/site_tree.h"

namespace {

const std::string kNoDate;

}  // namespace

const std::string& SiteArchive::Date(SitePost p) const {
  const LoadedIssue& l = loaded[static_cast<std::size_t>(p.issue)];
  const uint16_t r = Header(p).record_index;
  return r < l.dates.size() ? l.dates[r] : kNoDate;
}

namespace {

ChainPost si_Chain(const SiteArchive& s, SitePost p) { return ChainPostAt(s.chains, p.issue, p.index); }

// The post of the model on the site, when its issue is.
bool si_OnSite(const SiteArchive& s, ChainPost c, SitePost* out) {
  if (c == kNoChainPost) return false;
  const int issue = s.chains.IssueOf(c);
  if (!s.ok[static_cast<std::size_t>(issue)]) return false;
  *out = {issue, s.chains.IndexOf(c)};
  return true;
}

}  // namespace

bool SiteReferenced(const SiteArchive& s, SitePost p, SitePost* out) {
  return si_OnSite(s, ChainAnswered(s.chains, si_Chain(s, p)), out);
}

std::vector<SitePost> SiteAnswers(const SiteArchive& s, SitePost p) {
  std::vector<SitePost> found;
  for (const ChainPost c : ChainAnswers(s.chains, si_Chain(s, p))) {
    SitePost a;
    if (si_OnSite(s, c, &a) && a != p) found.push_back(a);
  }
  return found;
}

std::span<const uint8_t> SiteMemo(const SiteArchive& s) { return s.memo.bytes(); }

bool SiteLines(SiteArchive& s, SitePost p, std::vector<std::string>* lines, std::string* problem) {
  const PostHeader& h = s.Header(p);
  if (p.issue == s.memo_issue) {
    *lines = PostLines(s.memo.bytes(), h);
    return true;
  }
  // What PostTextBytes takes of the whole file, read alone: from the
  // post's first block on, block_count blocks, or for 0 on to the block
  // with the end-of-text byte.
  const ArchiveIssue& is = s.Issue(p);
  if (s.text_issue != p.issue) {
    DosClose(s.text_file);
    s.text_issue = -1;
    if (int err = DosOpenRead(is.dbt_path, &s.text_file)) {
      *problem = FileProblem(is.dbt_path, err);
      return false;
    }
    s.text_issue = p.issue;
  }
  std::string bytes;
  uint32_t got = kMemoBlockSize;
  if (int err = DosSeek(s.text_file, uint32_t{h.memo_block} * kMemoBlockSize)) {
    *problem = FileProblem(is.dbt_path, err);
    return false;
  }
  for (uint32_t block = 0; got == kMemoBlockSize && (h.block_count == 0 || block < h.block_count); ++block) {
    char buf[kMemoBlockSize];
    if (int err = DosRead(s.text_file, buf, kMemoBlockSize, &got)) {
      *problem = FileProblem(is.dbt_path, err);
      return false;
    }
    bytes.append(buf, got);
    if (h.block_count == 0 && std::string_view(buf, got).find('\x1A') != std::string_view::npos) break;
  }
  PostHeader from_start = h;
  from_start.memo_block = 0;
  *lines = PostLines({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, from_start);
  return true;
}

int RunSite(CliRun& run) {
  const Archive a = OpenArchive(run);
  CliOptions issue_args = run.o;
  issue_args.args.erase(issue_args.args.begin());
  CliRun chooser{issue_args, run.out, run.err};
  const std::vector<int> chosen = ChosenIssues(chooser, a);
  if (chooser.failed) run.failed = true;

  SiteArchive s;
  s.a = &a;
  s.loaded.resize(a.issues.size());
  s.ok.assign(a.issues.size(), 0);
  // One issue after the other: the site is written on one thread anyway,
  // and a reading thread for each issue would keep a buffer of its own.
  for (int k : chosen) {
    const auto i = static_cast<std::size_t>(k);
    std::string problem;
    s.ok[i] = LoadIssue(a.issues[i], {.dates = true}, &s.loaded[i], &problem) ? 1 : 0;
    s.loaded[i].order = PostOrderWork{};  // the sort's buffers are done with
    if (!s.ok[i]) run.Problem(problem + ": left out of the site");
  }
  for (int k : chosen)
    if (s.ok[static_cast<std::size_t>(k)]) s.taken.push_back(k);
  // The chains of the whole archive: a post's answers may lie in issues not
  // on the site; the pages link only to those that are.
  LoadChains(a, &s.chains, [](const std::string&) {});
  // Every chain once, each post in exactly one: a thread page per chain.
  std::vector<std::vector<std::pair<SitePost, int>>> threads;
  std::vector<uint32_t> thread_of(s.chains.nodes.size(), 0);
  EachChain(s.chains, [&](ChainPost c, int depth) {
    if (depth == 0) threads.emplace_back();
    SitePost p;
    if (!si_OnSite(s, c, &p)) return;
    threads.back().push_back({p, depth});
    thread_of[c] = static_cast<uint32_t>(threads.size() - 1);
  });

  SiteTree tree;
  std::string problem;
  if (!SiteTreeBegin(run.o.args[0], &tree, &problem)) {
    run.Problem(problem);
    return kCliError;
  }
  bool ok = true;
  auto put = [&](const std::string& path, const std::string& bytes) {
    if (ok && !SiteTreePut(&tree, path, bytes, &problem)) {
      run.Problem(problem);
      ok = false;
    }
    return ok;
  };
  for (const SiteAsset& asset : SiteAssets()) put(asset.path, std::string(asset.bytes));
  put("index.html", SiteIndexPage(s));
  put("search.html", SiteSearchPage(s));

  SiteSearch* search = NewSiteSearch(put);
  std::map<std::string, std::vector<SitePost>> persons;
  LoadedIssue reading;
  for (int k : s.taken) {
    if (!ok) break;
    const LoadedIssue& l = s.loaded[static_cast<std::size_t>(k)];
    const std::string dir = SiteSlug(a.issues[static_cast<std::size_t>(k)].label);
    SiteSearchIssue(search, a.issues[static_cast<std::size_t>(k)].label);
    const ArchiveIssue& is = a.issues[static_cast<std::size_t>(k)];
    // The memo file as far as the issue's posts reach, as every command
    // reads it (the table is read again with it, and is the same).
    s.memo_issue = -1;
    std::swap(reading.memo, s.memo);
    if (!LoadIssue(is, {.memo = true}, &reading, &problem)) {
      run.Problem(problem);
      ok = false;
      break;
    }
    std::swap(reading.memo, s.memo);
    s.memo_issue = k;
    put(dir + "/index.html", SiteIssuePage(s, k));
    std::map<uint16_t, std::vector<uint16_t>> categories;
    for (std::size_t i = 0; i < l.table.size(); ++i) categories[l.table[i].h.category].push_back(static_cast<uint16_t>(i));
    for (const auto& [cat, posts] : categories) {
      put(dir + "/" + std::to_string(cat) + ".html", SiteCategoryPage(s, k, cat, posts));
      for (std::size_t j = 0; j < posts.size() && ok; ++j) {
        const SitePost p{k, posts[j]};
        const PostHeader& h = s.Header(p);
        SitePostLinks links;
        links.has_prev = j > 0;
        if (links.has_prev) links.prev = {k, posts[j - 1]};
        links.has_next = j + 1 < posts.size();
        if (links.has_next) links.next = {k, posts[j + 1]};
        links.has_ref = h.post_type == 'A' && SiteReferenced(s, p, &links.ref);
        links.answers = SiteAnswers(s, p);
        links.root = threads[thread_of[si_Chain(s, p)]].front().first;
        persons[SitePersonKey(h)].push_back(p);
        const std::vector<std::string> lines = PostLines(s.memo.bytes(), h);
        put(SitePostPath(s, p), SitePostPage(s, p, lines, links));
      }
    }
    // The search finds posts in the order of the post list: by table.
    for (std::size_t i = 0; i < l.table.size(); ++i) {
      const SitePost p{k, static_cast<uint16_t>(i)};
      SiteSearchAdd(search, s, p, PostLines(s.memo.bytes(), s.Header(p)));
    }
  }
  for (const std::vector<std::pair<SitePost, int>>& thread : threads) {
    if (!ok) break;
    if (thread.empty()) continue;
    const SitePost root = thread.front().first;
    std::string missing;
    SitePost up;
    if (ChainIsAnswer(s.chains, si_Chain(s, root)) && !SiteReferenced(s, root, &up))
      missing = ArchiveReferenceLabel(s.Header(root));
    std::vector<std::vector<std::string>> lines(thread.size());
    for (std::size_t j = 0; j < thread.size() && ok; ++j)
      if (!SiteLines(s, thread[j].first, &lines[j], &problem)) {
        run.Problem(problem);
        ok = false;
      }
    if (ok) put(SiteThreadPath(s, root), SiteThreadPage(s, root, missing, thread, lines));
  }
  for (auto& [key, posts] : persons) {
    if (!ok) break;
    std::sort(posts.begin(), posts.end());
    put(SitePersonPath(key), SitePersonPage(s, key, posts));
  }
  s.memo_issue = -1;
  s.memo = FileBytes{};
  DosClose(s.text_file);
  if (ok) SiteSearchFinish(search);
  DeleteSiteSearch(search);
  if (!ok) return kCliError;
  if (!SiteTreeFinish(&tree, &problem)) {
    run.Problem(problem);
    return kCliError;
  }
  run.Write(ShownHostName(run.o.args[0], run.o.form) + ": " + std::to_string(tree.written) + " files written, " +
            std::to_string(tree.kept) + " kept, " + std::to_string(tree.removed) + " removed\n");
  return kCliFound;
}

extern const CliCommand kSiteCommand;  // a row of cli/commands.cpp
const CliCommand kSiteCommand = {
    .name = "site",
    .operands = "OUTDIR [ISSUE...]",
    .summary = "the archive as a static web site in OUTDIR",
    .min_operands = 1,
    .operands_wanted = "site wants an OUTDIR",
    .run = RunSite,
};
