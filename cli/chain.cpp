// The archive's chains: every issue's posts in a compact table, the post
// each one refers to, the answers of each post, the walk back, the thread
// of a post and the chains of the whole archive.
#include "cli/chain.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "cli/parallel.h"
#include "issue/post_lookup.h"
#include "issue/post_names.h"

namespace {

// What a post's reference says, kept while the archive is read.
struct ch_Ref {
  uint8_t year, issue;
  uint16_t category, number;
};

// A reference whose issue is in the archive: the post that makes it, the
// issue, the category and number it names.
struct ch_Wanted {
  uint32_t post;  // in its issue while the issue is read, then in the archive
  int target;
  uint16_t category, number;
};

struct ch_Issue {
  bool ok = false;
  std::string problem;
  std::vector<ChainNode> nodes;
  std::vector<uint16_t> order;  // the posts by category and number, equal ones in table order
  std::vector<ch_Wanted> wanted;
};

bool ch_Before(const ChainNode& x, const ChainNode& y) {
  return x.category != y.category ? x.category < y.category : x.number < y.number;
}

// The issues a reference's issue name can name, by its two bytes: those of
// the archive whose name is that name.
std::unordered_map<uint16_t, std::vector<int>> ch_ReferenceTargets(const Archive& a) {
  std::unordered_map<uint16_t, std::vector<int>> targets;
  for (std::size_t k = 0; k < a.issues.size(); ++k) {
    const std::string& name = a.issues[k].name;
    const int year = IssueNameYear(name), number = IssueNameNumber(name);
    if (year < 0 || number < 0) continue;
    PostHeader h = BlankPostHeader();
    h.ref_year = static_cast<uint8_t>(year);
    h.ref_issue = static_cast<uint8_t>(number);
    if (ReferenceIssueName(h) != name) continue;
    targets[static_cast<uint16_t>(year << 8 | number)].push_back(static_cast<int>(k));
  }
  return targets;
}

// The issue a reference of issue `from` names: the one of that name in the
// same folder, else the first.
int ch_Target(const Archive& a, const std::unordered_map<uint16_t, std::vector<int>>& targets, int from,
              const ch_Ref& r) {
  const auto it = targets.find(static_cast<uint16_t>(r.year << 8 | r.issue));
  if (it == targets.end()) return -1;
  for (int k : it->second)
    if (a.issues[static_cast<std::size_t>(k)].folder == a.issues[static_cast<std::size_t>(from)].folder) return k;
  return it->second.front();
}

}  // namespace

int ChainModel::IssueOf(ChainPost p) const {
  const auto it = std::upper_bound(first.begin(), first.end() - 1, p);
  return static_cast<int>(it - first.begin()) - 1;
}

void LoadChains(const Archive& a, ChainModel* m, const std::function<void(const std::string&)>& problem) {
  *m = ChainModel{};
  m->archive = &a;
  m->read.assign(a.issues.size(), 0);
  // Each worker takes what it can of the model from its issue: the posts,
  // their order by category and number, and the issue each reference
  // names; only finding the posts referred to waits for every issue.
  const auto targets = ch_ReferenceTargets(a);
  std::vector<ch_Wanted> wanted;
  std::vector<ch_Issue> read(a.issues.size());
  InIssueOrder<ch_Issue>(
      a.issues.size(),
      [&](std::size_t k) {
        ch_Issue r;
        thread_local LoadedIssue l;
        r.ok = LoadIssue(a.issues[k], {}, &l, &r.problem);
        if (!r.ok) return r;
        const auto count = static_cast<uint16_t>(l.table.size());
        r.nodes.reserve(count);
        r.order.resize(count);
        int last_target = -1;
        uint16_t last_key = 0;
        bool have_last = false;
        bool sorted = true;
        for (uint16_t i = 0; i < count; ++i) {
          const PostHeader& h = l.table[i].h;
          r.nodes.push_back({h.category, h.post_number, h.record_index, h.post_type, 0, kNoChainPost});
          r.order[i] = i;
          if (i > 0 && ch_Before(r.nodes[i], r.nodes[i - 1])) sorted = false;
          // Most posts refer to none (2000-00) or to one of a few issues.
          const auto key = static_cast<uint16_t>(h.ref_year << 8 | h.ref_issue);
          if (!have_last || key != last_key) {
            last_target = ch_Target(a, targets, static_cast<int>(k), {h.ref_year, h.ref_issue, 0, 0});
            last_key = key;
            have_last = true;
          }
          if (last_target >= 0) r.wanted.push_back({i, last_target, h.ref_category, h.ref_number});
        }
        if (!sorted)
          std::stable_sort(r.order.begin(), r.order.end(),
                           [&r](uint16_t x, uint16_t y) { return ch_Before(r.nodes[x], r.nodes[y]); });
        return r;
      },
      [&](std::size_t k, ch_Issue r) {
        if (!r.ok) problem(r.problem);
        m->read[k] = r.ok ? 1 : 0;
        read[k] = std::move(r);
      });
  // The issues' parts put together once their sizes are known.
  std::size_t total = 0;
  for (const ch_Issue& r : read) total += r.nodes.size();
  m->nodes.reserve(total);
  m->by_number.reserve(total);
  for (ch_Issue& r : read) {
    const auto first = static_cast<ChainPost>(m->nodes.size());
    m->first.push_back(first);
    m->nodes.insert(m->nodes.end(), r.nodes.begin(), r.nodes.end());
    for (uint16_t i : r.order) m->by_number.push_back(first + i);
    for (ch_Wanted w : r.wanted) {
      w.post += first;
      wanted.push_back(w);
    }
    r = ch_Issue{};
  }
  m->first.push_back(static_cast<ChainPost>(m->nodes.size()));

  // The post each one refers to, and the posts that refer to each (by the
  // post referred to, then in order).
  std::vector<std::pair<ChainPost, ChainPost>> up_of;
  for (const ch_Wanted& w : wanted) {
    const ChainPost up = ChainFind(*m, w.target, w.category, w.number);
    m->nodes[w.post].up = up;
    if (up != kNoChainPost) up_of.push_back({up, w.post});
  }
  std::vector<ch_Wanted>().swap(wanted);
  std::stable_sort(up_of.begin(), up_of.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  m->by_up.reserve(up_of.size());
  for (const auto& [up, post] : up_of) m->by_up.push_back(post);
}

ChainPost ChainPostAt(const ChainModel& m, int issue, uint16_t index) {
  return m.first[static_cast<std::size_t>(issue)] + index;
}

ChainPost ChainFind(const ChainModel& m, int issue, uint16_t category, uint16_t number) {
  if (issue < 0 || static_cast<std::size_t>(issue) + 1 >= m.first.size()) return kNoChainPost;
  const auto from = m.by_number.begin() + m.first[static_cast<std::size_t>(issue)];
  const auto to = m.by_number.begin() + m.first[static_cast<std::size_t>(issue) + 1];
  const ChainNode key{category, number, 0, 0, 0, 0};
  const auto it = std::lower_bound(from, to, key, [&m](ChainPost x, const ChainNode& k) { return ch_Before(m.nodes[x], k); });
  if (it == to || m.nodes[*it].category != category || m.nodes[*it].number != number) return kNoChainPost;
  return *it;
}

bool ChainIsAnswer(const ChainModel& m, ChainPost p) {
  const uint8_t t = m.nodes[p].type;
  return t != 'F' && t != 'I';
}

ChainPost ChainAnswered(const ChainModel& m, ChainPost p) {
  return ChainIsAnswer(m, p) ? m.nodes[p].up : kNoChainPost;
}

std::vector<ChainPost> ChainAnswers(const ChainModel& m, ChainPost p) {
  // The posts that refer to this category and number refer to the first
  // post of it, which a label names.
  const ChainNode& n = m.nodes[p];
  const int issue = m.IssueOf(p);
  const ChainPost named = ChainFind(m, issue, n.category, n.number);
  std::vector<ChainPost> answers;
  auto lo = std::partition_point(m.by_up.begin(), m.by_up.end(), [&](ChainPost a) { return m.nodes[a].up < named; });
  for (auto it = lo; it != m.by_up.end() && m.nodes[*it].up == named; ++it)
    if (*it >= m.first[static_cast<std::size_t>(issue)]) answers.push_back(*it);
  return answers;
}

ChainPost ChainRoot(const ChainModel& m, ChainPost p, bool* missing) {
  if (missing != nullptr) *missing = false;
  std::unordered_set<ChainPost> walked{p};
  while (ChainIsAnswer(m, p)) {
    const ChainPost up = m.nodes[p].up;
    if (up == kNoChainPost) {
      if (missing != nullptr) *missing = true;
      break;
    }
    if (!walked.insert(up).second) break;  // back where the walk has been
    p = up;
  }
  return p;
}

void ChainThread(const ChainModel& m, ChainPost start, const std::function<void(ChainPost, int)>& each) {
  // The walk back, and for each post it reached the one it came from.
  std::unordered_map<ChainPost, ChainPost> came_from;
  std::unordered_set<ChainPost> walked{start};
  ChainPost root = start;
  while (ChainIsAnswer(m, root)) {
    const ChainPost up = m.nodes[root].up;
    if (up == kNoChainPost || !walked.insert(up).second) break;
    came_from[up] = root;
    root = up;
  }
  std::unordered_set<ChainPost> shown{root};
  std::vector<std::pair<ChainPost, int>> stack{{root, 0}};
  std::vector<ChainPost> children;
  while (!stack.empty()) {
    const auto [node, depth] = stack.back();
    stack.pop_back();
    each(node, depth);
    children.clear();
    for (ChainPost c : ChainAnswers(m, node))
      if (shown.insert(c).second) children.push_back(c);
    if (const auto it = came_from.find(node); it != came_from.end() && shown.insert(it->second).second)
      children.insert(std::lower_bound(children.begin(), children.end(), it->second), it->second);
    for (auto c = children.rbegin(); c != children.rend(); ++c) stack.push_back({*c, depth + 1});
  }
}

void EachChain(const ChainModel& m, const std::function<void(ChainPost, int)>& each) {
  const auto n = static_cast<ChainPost>(m.nodes.size());
  std::vector<ChainPost> parent(n);
  for (ChainPost p = 0; p < n; ++p) parent[p] = ChainAnswered(m, p);
  // Rings: each walk up marks its posts; one that meets a post of its own
  // walk has closed a ring, which is cut before its first post.
  std::vector<uint8_t> state(n, 0);  // 0 not yet walked, 1 on this walk, 2 done
  std::vector<ChainPost> path;
  for (ChainPost p = 0; p < n; ++p) {
    if (state[p] != 0) continue;
    path.clear();
    ChainPost q = p;
    while (q != kNoChainPost && state[q] == 0) {
      state[q] = 1;
      path.push_back(q);
      q = parent[q];
    }
    if (q != kNoChainPost && state[q] == 1) {
      const auto ring = std::find(path.begin(), path.end(), q);
      parent[*std::min_element(ring, path.end())] = kNoChainPost;
    }
    for (ChainPost r : path) state[r] = 2;
  }
  std::vector<ChainPost>().swap(path);
  std::vector<uint8_t>().swap(state);
  // The answers under each post, in archive order.
  std::vector<ChainPost> start(n + 1, 0);
  for (ChainPost p = 0; p < n; ++p)
    if (parent[p] != kNoChainPost) ++start[parent[p] + 1];
  for (ChainPost p = 0; p < n; ++p) start[p + 1] += start[p];
  std::vector<ChainPost> under(start[n]);
  {
    std::vector<ChainPost> fill(start.begin(), start.end() - 1);
    for (ChainPost p = 0; p < n; ++p)
      if (parent[p] != kNoChainPost) under[fill[parent[p]]++] = p;
  }
  std::vector<std::pair<ChainPost, int>> stack;
  for (ChainPost root = 0; root < n; ++root) {
    if (parent[root] != kNoChainPost) continue;
    stack.push_back({root, 0});
    while (!stack.empty()) {
      const auto [node, depth] = stack.back();
      stack.pop_back();
      each(node, depth);
      for (ChainPost i = start[node + 1]; i > start[node]; --i) stack.push_back({under[i - 1], depth + 1});
    }
  }
}

bool ChainHeader(const ChainModel& m, ChainRecords& r, ChainPost p, PostHeader* h, std::string* date,
                 std::string* problem) {
  const int issue = m.IssueOf(p);
  const ArchiveIssue& is = m.archive->issues[static_cast<std::size_t>(issue)];
  if (r.issue != issue) {
    r.issue = -1;
    if (int err = OpenFilePieces(is.dbf_path, &r.file)) {
      *problem = FileProblem(is.dbf_path, err);
      return false;
    }
    uint8_t first[kDbfHeaderBytes] = {};
    std::size_t got = 0;
    if (int err = ReadFilePieceAt(r.file, 0, first, sizeof first, &got)) {
      *problem = FileProblem(is.dbf_path, err);
      return false;
    }
    DbfParseHeader(first, &r.header);
    r.issue = issue;
  }
  const ChainNode& n = m.nodes[p];
  uint8_t rec[kMinRecordLength];
  const std::size_t want = std::min<std::size_t>(r.header.record_length, sizeof rec);
  std::size_t got = 0;
  const uint64_t at = r.header.header_length + static_cast<uint64_t>(n.record) * r.header.record_length;
  if (int err = ReadFilePieceAt(r.file, at, rec, want, &got)) {
    *problem = FileProblem(is.dbf_path, err);
    return false;
  }
  DbfParseRecord(rec, static_cast<uint32_t>(got), h);
  h->record_index = n.record;
  if (date != nullptr) *date = DbfPostDate(rec, static_cast<uint32_t>(got));
  return true;
}
