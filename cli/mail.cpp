// The posts on their way into mail files: the choice of posts, the
// references of each, and the run that makes them messages. Owns nothing
// beyond a run; reads the archive, its chain model and the issue files.
#include "cli/mail.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "cli/parallel.h"
#include "issue/dbf.h"
#include "issue/post_names.h"
#include "platform/files/dosfile.h"
#include "platform/files/shown_name.h"

namespace {

// Posts a unit holds at most: small enough that the units waiting to be
// written take little memory, big enough that handing them out costs
// nothing beside the messages.
constexpr std::size_t kUnitPosts = 64;
// Issues read ahead of the one being written (an issue's table costs some
// hundred kilobytes).
constexpr std::size_t kIssuesAhead = 4;
// Steps of a walk back at most: a damaged archive's ring of thousands of
// answers costs no more than this for each of its posts.
constexpr std::size_t kLongestWalk = 1000;

bool ml_BlankReference(const PostHeader& h) {
  return h.ref_year == 0 && h.ref_issue == 0 && h.ref_category == 0 && h.ref_number == 0;
}

// An issue read with its memo file and dates, for the units of its posts.
struct ml_Issue {
  bool ok = false;
  std::string problem;
  LoadedIssue loaded;  // the post table and the dates
  FilePieces memo;     // read by the units, each where its posts' texts lie
};

// Bytes read from a memo file at once for the texts of a unit: the texts of
// consecutive posts usually follow each other in the file.
constexpr std::size_t kMemoWindow = 256 * 1024;
// A text whose length is not known (a block count of 0) is read on to its
// end-of-text byte, at most this far: the longest a known count can give.
constexpr uint64_t kLongestText = 65535ull * kMemoBlockSize;

// The texts of a unit's posts from the memo file: what PostTextBytes gives
// from the whole file, up to the end-of-text byte. The texts of a unit
// usually lie one behind the other: then they are read at once.
struct ml_Texts {
  FilePieces* file = nullptr;
  std::vector<uint8_t> window;
  uint64_t at = 0;      // the file offset of window[0]
  std::size_t got = 0;  // bytes of the window read

  // Where the post's text lies in the file; empty for a blank memo field
  // (block 0 is the memo file's header) and beyond the file's end.
  void Range(const PostHeader& h, uint64_t* start, uint64_t* end) const {
    *start = uint64_t{h.memo_block} * kMemoBlockSize;
    *end = h.block_count != 0 ? *start + uint64_t{h.block_count} * kMemoBlockSize : *start + kLongestText;
    *end = std::min(*end, file->size);
    if (h.memo_block == 0 || *start >= *end) *start = *end = 0;
  }

  int Read(uint64_t from, uint64_t to) {
    window.resize(static_cast<std::size_t>(to - from));
    at = from;
    return ReadFilePieceAt(*file, from, window.data(), window.size(), &got);
  }

  // Reads the unit's texts at once when they lie close together.
  int Start(FilePieces* f, const std::vector<const PostHeader*>& posts) {
    file = f;
    got = 0;
    uint64_t lo = UINT64_MAX, hi = 0, sum = 0;
    for (const PostHeader* h : posts) {
      uint64_t start, end;
      Range(*h, &start, &end);
      if (start == end) continue;
      lo = std::min(lo, start);
      hi = std::max(hi, end);
      sum += end - start;
    }
    if (lo >= hi || hi - lo > std::max<uint64_t>(kMemoWindow, 2 * sum)) return kDosOk;
    return Read(lo, hi);
  }

  int Text(const PostHeader& h, std::span<const uint8_t>* out) {
    uint64_t start, end;
    Range(h, &start, &end);
    *out = {};
    if (start == end) return kDosOk;
    if (start < at || end > at + got) {
      if (int err = Read(start, end)) return err;  // a text apart from the others
    }
    const std::size_t from = static_cast<std::size_t>(start - at);
    *out = std::span<const uint8_t>(window.data() + from, std::min<std::size_t>(got - std::min(got, from), end - start));
    return kDosOk;
  }
};

// The issues of the chosen posts, read in order by a thread of their own,
// at most kIssuesAhead ahead of the last one written. The issues' buffers
// go round: the memory of one written serves the next one read, so that
// the archive costs no new pages after the first few issues.
class ml_Reader {
 public:
  ml_Reader(const Archive& a, std::vector<int> order) : a_(a), order_(std::move(order)), slots_(order_.size()) {
    thread_ = std::thread([this] { Run(); });
  }
  ~ml_Reader() {
    {
      std::lock_guard lock(m_);
      stop_ = true;
    }
    room_.notify_all();
    thread_.join();
  }
  ml_Reader(const ml_Reader&) = delete;
  ml_Reader& operator=(const ml_Reader&) = delete;

  // The n-th issue of the order, once it is read; it stays until Done(n).
  ml_Issue& Get(std::size_t n) {
    std::unique_lock lock(m_);
    ready_.wait(lock, [&] { return slots_[n] != nullptr; });
    return *slots_[n];
  }
  // The n-th issue is written and no unit uses it any more: its buffers
  // may take the next one.
  void Done(std::size_t n) {
    {
      std::lock_guard lock(m_);
      spare_.push_back(std::move(slots_[n]));
      done_ = n + 1;
    }
    room_.notify_one();
  }

 private:
  void Run() {
    for (std::size_t n = 0; n < order_.size(); ++n) {
      std::unique_ptr<ml_Issue> issue;
      {
        std::unique_lock lock(m_);
        room_.wait(lock, [&] { return stop_ || n < done_ + kIssuesAhead; });
        if (stop_) return;
        if (!spare_.empty()) {
          issue = std::move(spare_.back());
          spare_.pop_back();
        }
      }
      if (!issue) issue = std::make_unique<ml_Issue>();
      issue->problem.clear();
      const ArchiveIssue& where = a_.issues[static_cast<std::size_t>(order_[n])];
      issue->ok = LoadIssue(where, {.dates = true}, &issue->loaded, &issue->problem);
      if (issue->ok) {
        if (int err = OpenFilePieces(where.dbt_path, &issue->memo)) {
          issue->ok = false;
          issue->problem = FileProblem(where.dbt_path, err);
        }
      }
      {
        std::lock_guard lock(m_);
        slots_[n] = std::move(issue);
      }
      ready_.notify_all();
    }
  }

  const Archive& a_;
  const std::vector<int> order_;
  std::vector<std::unique_ptr<ml_Issue>> slots_;
  std::vector<std::unique_ptr<ml_Issue>> spare_;
  std::size_t done_ = 0;
  bool stop_ = false;
  std::mutex m_;
  std::condition_variable ready_, room_;
  std::thread thread_;
};

// A run of consecutive chosen posts of one issue.
struct ml_Unit {
  std::size_t issue_n;  // the issue's place in the reader's order
  std::size_t from, to;  // into the chosen posts
  bool first, last;      // the issue's first and last unit
};

}  // namespace

std::vector<ChainPost> ChooseMailPosts(CliRun& run, const Archive& a, const ChainModel& m) {
  std::vector<ChainPost> chosen;
  const auto all = static_cast<ChainPost>(m.nodes.size());
  if (run.o.args.empty()) {
    chosen.resize(all);
    for (ChainPost p = 0; p < all; ++p) chosen[p] = p;
    return chosen;
  }
  for (const std::string& arg : run.o.args) {
    const std::vector<int> issues = NamedIssues(a, IssueArgName(arg));
    if (!issues.empty()) {
      for (int k : issues)
        for (ChainPost p = m.first[static_cast<std::size_t>(k)]; p < m.first[static_cast<std::size_t>(k) + 1]; ++p)
          chosen.push_back(p);
      continue;
    }
    PostName name;
    if (!ParseLabel(arg, &name)) {
      run.Problem(ShownName(arg) + ": no such issue in " + ShownName(a.dir) + ", and no post label");
      continue;
    }
    std::string problem;
    const int k = LabelIssue(a, name.issue, &problem);
    if (k < 0) {
      run.Problem(ShownName(arg) + ": " + problem);
      continue;
    }
    if (!m.read[static_cast<std::size_t>(k)]) continue;  // its problem is told already
    const ChainPost p = ChainFind(m, k, name.category, name.number);
    if (p == kNoChainPost) {
      run.Problem(ShownName(arg) + ": issue " + ShownName(a.issues[static_cast<std::size_t>(k)].label) +
                  " has no post " + PostNumberText(name));
      continue;
    }
    chosen.push_back(p);
  }
  std::sort(chosen.begin(), chosen.end());
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  return chosen;
}

std::vector<std::string> MessageReferences(const ChainModel& m, ChainPost p, const PostHeader& own,
                                           ChainRecords& records) {
  std::vector<std::string> refs;
  std::vector<ChainPost> walked{p};
  std::unordered_set<ChainPost> walked_set;  // once the walk is long
  ChainPost q = p;
  while (ChainIsAnswer(m, q) && walked.size() <= kLongestWalk) {
    const ChainPost up = m.Node(q).up;
    if (up == kNoChainPost) {
      // The post answered is not in the archive: its id still ties the
      // answers to it together. A blank reference answers nothing.
      PostHeader h = own;
      std::string problem;
      if (q != p && !ChainHeader(m, records, q, &h, nullptr, &problem)) break;
      if (!ml_BlankReference(h))
        refs.push_back(MessageIdLabel(ReferenceIssueName(h), h.ref_category, h.ref_number));
      break;
    }
    if (walked.size() < 32) {
      if (std::find(walked.begin(), walked.end(), up) != walked.end()) break;
    } else {
      if (walked_set.empty()) walked_set.insert(walked.begin(), walked.end());
      if (!walked_set.insert(up).second) break;
    }
    walked.push_back(up);
    const ChainNode& n = m.Node(up);
    refs.push_back(MessageIdLabel(m.archive->issues[static_cast<std::size_t>(m.IssueOf(up))].name, n.category,
                                  n.number));
    q = up;
  }
  std::reverse(refs.begin(), refs.end());
  if (refs.size() > kLongestReferences)
    refs.erase(refs.begin() + 1, refs.end() - static_cast<std::ptrdiff_t>(kLongestReferences - 1));
  return refs;
}

void EachMessage(CliRun& run, const Archive& a, const ChainModel& m, const std::vector<ChainPost>& posts,
                 const std::function<void(const MessagePost&, MailUnit&)>& format,
                 const std::function<void(MailUnit&)>& emit) {
  std::vector<int> order;
  std::vector<ml_Unit> units;
  for (std::size_t at = 0; at < posts.size();) {
    const int k = m.IssueOf(posts[at]);
    order.push_back(k);
    const ChainPost end = m.first[static_cast<std::size_t>(k) + 1];
    std::size_t to = at;
    while (to < posts.size() && posts[to] < end) ++to;
    for (std::size_t from = at; from < to; from += kUnitPosts)
      units.push_back({order.size() - 1, from, std::min(to, from + kUnitPosts), from == at, false});
    units.back().last = true;
    at = to;
  }
  ml_Reader reader(a, order);
  InIssueOrder<MailUnit>(
      units.size(),
      [&](std::size_t u) {
        const ml_Unit& unit = units[u];
        MailUnit out;
        ml_Issue& issue = reader.Get(unit.issue_n);
        if (!issue.ok) {
          if (unit.first) out.problems.push_back(issue.problem);
          return out;
        }
        const int k = order[unit.issue_n];
        const ArchiveIssue& where = a.issues[static_cast<std::size_t>(k)];
        const LoadedIssue& l = issue.loaded;
        ChainRecords records;
        thread_local ml_Texts texts;
        thread_local std::vector<const PostHeader*> headers;
        headers.clear();
        for (std::size_t i = unit.from; i < unit.to; ++i) headers.push_back(&l.table[m.IndexOf(posts[i])].h);
        // The units of an issue share its memo file: they read it at places
        // of their own (pread), never moving a file position.
        if (int err = texts.Start(&issue.memo, headers)) {
          out.problems.push_back(FileProblem(where.dbt_path, err));
          return out;
        }
        // Room for the unit's messages: their texts, a little more for the
        // umlauts, and their headers.
        out.text.reserve(texts.got + texts.got / 8 + 1024 * (unit.to - unit.from));
        for (std::size_t i = unit.from; i < unit.to; ++i) {
          const uint16_t index = m.IndexOf(posts[i]);
          const PostHeader& h = l.table[index].h;
          std::span<const uint8_t> text;
          if (int err = texts.Text(h, &text)) {
            out.problems.push_back(FileProblem(where.dbt_path, err));
            break;
          }
          const std::string label = ArchiveLabel(where, h);
          MessagePost msg{where.name, label, h, {}, text, MessageReferences(m, posts[i], h, records)};
          if (h.record_index < l.dates.size()) msg.date = l.dates[h.record_index];
          format(msg, out);
        }
        return out;
      },
      [&](std::size_t u, MailUnit out) {
        for (const std::string& p : out.problems) run.Problem(p);
        emit(out);
        if (units[u].last) reader.Done(units[u].issue_n);
      });
}
