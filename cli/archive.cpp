// Finding and reading the issues of an archive, and post labels.
#include "cli/archive.h"

#include <algorithm>
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <system_error>
#include <unordered_set>
#include <cstring>

#include "issue/dbf.h"
#include "issue/post_names.h"
#include "issue/select.h"
#include "platform/files/dosfile.h"
#include "platform/files/host_tree.h"
#include "platform/files/shown_name.h"

namespace {

// The host's reason, in the words of the other messages.
std::string ar_HostReason(int error) {
  switch (error) {
    case ENOENT:
      return "no such file";
    case ENOTDIR:
      return "no such file (a part of its path is no directory)";
    case EACCES:
    case EPERM:
      return "permission denied";
    case ELOOP:
      return "too many levels of symbolic links";
    case EMFILE:
    case ENFILE:
      return "too many open files";
    case ENOMEM:
      return "not enough memory";
    case EIO:
      return "input/output error while reading it";
    default: {
      // strerror's text, but safe on the threads that read the issues.
      std::string s = std::generic_category().message(error);
      if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z') s[0] = static_cast<char>(s[0] - 'A' + 'a');
      return s;
    }
  }
}

std::string ar_Reason(int err, const HostWhy& why) {
  if (why.type != 0 && why.type != S_IFREG) return HostTypeReason(why.type);
  if (why.error != 0 && why.error != EINVAL) return ar_HostReason(why.error);
  switch (err) {
    case kDosFileNotFound:
    case kDosPathNotFound:
      return "no such file";
    case kDosTooManyOpenFiles:
      return "too many open files";
    case kDosAccessDenied:
      return "not a readable regular file";
    case kDosNotEnoughMemory:
      return "not enough memory";
    default:
      return "cannot be read";
  }
}

// A record length of zero and one that is merely too small share a message, which prints the
// length found beside the minimum.
std::string ar_HeaderReason(const PostTableResult& r) {
  switch (r.header_problem) {
    case DbfProblem::kTooShort:
      return "too short for a dBASE header";
    case DbfProblem::kHeaderBeyondEnd:
      return "header length " + std::to_string(r.header.header_length) + " reaches beyond the end of the file";
    case DbfProblem::kZeroRecordLength:
    case DbfProblem::kRecordTooShort:
      return "records of " + std::to_string(r.header.record_length) + " bytes, an issue's have at least " +
             std::to_string(kMinRecordLength) + ": not an issue of the forum";
    case DbfProblem::kNone:
      break;
  }
  return "damaged";
}

// The first n bytes of an open file (zeros where it is shorter).
int ar_ReadStart(FilePieces& f, uint8_t* out, std::size_t n) {
  std::size_t got = 0;
  return ReadFilePieceAt(f, 0, out, n, &got);
}

// The .DBF opened and its header judged against its size, before any
// record is read: a file that claims more records than a table holds, or a
// header beyond its end, costs nothing more.
bool ar_OpenTable(const ArchiveIssue& issue, FilePieces& f, PostTableResult* r, std::string* problem) {
  if (int err = OpenFilePieces(issue.dbf_path, &f)) {
    *problem = FileProblem(issue.dbf_path, err, f.why);
    return false;
  }
  uint8_t first[kDbfHeaderBytes] = {};
  if (int err = ar_ReadStart(f, first, sizeof first)) {
    *problem = FileProblem(issue.dbf_path, err, f.why);
    return false;
  }
  DbfHeader h{};
  // DOS sizes are 32 bits: a larger file is seen as its first 4 GB.
  const auto size = static_cast<uint32_t>(std::min<uint64_t>(f.size, UINT32_MAX));
  if (size >= kDbfHeaderBytes) DbfParseHeader(first, &h);
  *r = JudgePostTable(h, size);
  return true;
}

// An entry's directory and its name without extension, A to Z made small:
// what two spellings of one DOS name share.
std::string ar_FoldedKey(const HostTreeEntry& e) {
  std::string key = e.dir + e.name.substr(0, e.name.size() - 4);
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

bool ar_Judged(const ArchiveIssue& issue, const PostTableResult& r, std::string* problem) {
  if (r.problem == PostTableProblem::kHeader) {
    *problem = ShownName(issue.dbf_path) + ": " + ar_HeaderReason(r);
    return false;
  }
  if (r.problem == PostTableProblem::kTooManyPosts) {
    *problem = ShownName(issue.dbf_path) + ": " + std::to_string(r.records) + " records, more than the 65535 a table holds";
    return false;
  }
  return true;
}

}  // namespace

std::string FileProblem(const std::string& path, int err, const HostWhy& why) {
  return ShownName(path) + ": " + ar_Reason(err, why);
}

namespace {

// The issues in issue order, each name's issues, and the labels, which
// name the folder where two issues share a name (in any letter case, as
// DOS names do).
void ar_Index(Archive* a) {
  std::stable_sort(a->issues.begin(), a->issues.end(), [](const ArchiveIssue& x, const ArchiveIssue& y) {
    const uint32_t kx = IssueKey(x.name), ky = IssueKey(y.name);
    if (kx != ky) return kx < ky;
    if (x.name != y.name) return x.name < y.name;
    return x.dbf_path < y.dbf_path;
  });
  a->by_name.clear();
  for (std::size_t i = 0; i < a->issues.size(); ++i)
    a->by_name[ArchiveNameKey(a->issues[i].name)].push_back(static_cast<int>(i));
  for (ArchiveIssue& is : a->issues)
    is.label = a->by_name[ArchiveNameKey(is.name)].size() < 2 ? is.name
                                                              : (is.folder.empty() ? "." : is.folder) + "/" + is.name;
}

}  // namespace

Archive FindArchive(const std::string& dir, bool recursive) {
  Archive a;
  a.dir = dir.empty() ? "." : dir;
  std::vector<HostTreeEntry> dbfs, dbts;
  for (HostTreeEntry& e : ListHostTree(a.dir, "*.DB?", recursive, &a.problems)) {
    const std::string_view ext = std::string_view(e.name).substr(e.name.size() - 4);
    if (DosSameName(ext, ".DBF")) dbfs.push_back(std::move(e));
    else if (DosSameName(ext, ".DBT")) dbts.push_back(std::move(e));
  }
  // One pass over each list: a name in several spellings in one directory
  // is one file, the first (by byte order) as DOS would find one, and each
  // .DBF finds its .DBT by the folded name.
  std::unordered_map<std::string, std::size_t> memo_of;
  for (std::size_t i = 0; i < dbts.size(); ++i) memo_of.try_emplace(ar_FoldedKey(dbts[i]), i);
  std::unordered_set<std::string> taken;
  for (const HostTreeEntry& e : dbfs) {
    if (!taken.insert(ar_FoldedKey(e)).second) continue;
    ArchiveIssue is;
    is.name = e.name.substr(0, e.name.size() - 4);
    is.folder = e.dir.empty() ? "" : e.dir.substr(0, e.dir.size() - 1);
    const std::string rel_dir = HostTreePath(a.dir, e.dir);
    is.dbf_path = HostTreePath(rel_dir, e.name);
    if (!e.is_regular)
      is.problem = ShownName(is.dbf_path) + ": " +
                   (e.type != 0         ? HostTypeReason(e.type)
                    : e.error == ENOENT ? "a symbolic link that leads nowhere"
                                        : ar_HostReason(e.error));
    if (const auto m = memo_of.find(ar_FoldedKey(e)); m != memo_of.end())
      is.dbt_path = HostTreePath(rel_dir, dbts[m->second].name);
    if (is.problem.empty() && is.dbt_path.empty()) is.problem = ShownName(is.dbf_path) + ": no " + ShownName(is.name + ".DBT") + " beside it";
    a.issues.push_back(std::move(is));
  }
  ar_Index(&a);
  return a;
}

void AddToArchive(Archive* a, Archive more, const std::string& folder, const std::string& given) {
  for (ArchiveIssue& is : more.issues) {
    is.given = given;
    if (folder != ".") is.folder = folder.empty() ? is.folder : is.folder.empty() ? folder : folder + "/" + is.folder;
    a->issues.push_back(std::move(is));
  }
  ar_Index(a);
}

std::string ArchiveNameKey(std::string_view name) {
  std::string key(name);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

bool LoadIssue(const ArchiveIssue& issue, LoadParts parts, LoadedIssue* out,
               std::string* problem) {
  out->table.clear();
  out->dates.clear();
  out->memo.size = 0;
  if (!issue.problem.empty()) {
    *problem = issue.problem;
    return false;
  }
  FilePieces dbf;
  PostTableResult r{};
  if (!ar_OpenTable(issue, dbf, &r, problem)) return false;
  if (!ar_Judged(issue, r, problem)) return false;
  FilePieces memo;
  if (int err = OpenFilePieces(issue.dbt_path, &memo)) {
    *problem = FileProblem(issue.dbt_path, err, memo.why);
    return false;
  }
  uint8_t first[4] = {};
  if (int err = ar_ReadStart(memo, first, sizeof first)) {
    *problem = FileProblem(issue.dbt_path, err, memo.why);
    return false;
  }
  const uint32_t next_free = DbtNextFree({first, static_cast<std::size_t>(std::min<uint64_t>(memo.size, sizeof first))});

  // The records in pieces of about 256 KB, each record whole; of a record
  // longer than a few KB only its fields are read.
  const DbfHeader& h = r.header;
  const auto count = static_cast<uint16_t>(r.records);
  out->table.resize(count);
  if (parts.dates) out->dates.reserve(count);
  const uint32_t reclen = h.record_length;
  const uint32_t wanted = reclen <= 4096 ? reclen : kMinRecordLength;
  const uint32_t per_piece = reclen <= 4096 ? std::max<uint32_t>(1, (256u << 10) / reclen) : 1;
  thread_local std::vector<uint8_t> piece;
  piece.resize(static_cast<std::size_t>(per_piece) * reclen);
  for (uint32_t r0 = 0; r0 < count; r0 += per_piece) {
    const uint32_t n = std::min<uint32_t>(per_piece, count - r0);
    const uint64_t at = h.header_length + static_cast<uint64_t>(r0) * reclen;
    std::size_t got = 0;
    const std::size_t want = reclen <= 4096 ? static_cast<std::size_t>(n) * reclen : wanted;
    if (int err = ReadFilePieceAt(dbf, at, piece.data(), want, &got)) {
      *problem = FileProblem(issue.dbf_path, err, dbf.why);
      out->table.clear();
      return false;
    }
    for (uint32_t i = 0; i < n; ++i) {
      // A file that shrank meanwhile: the records beyond its end are blank.
      const std::size_t from = static_cast<std::size_t>(i) * (reclen <= 4096 ? reclen : 0);
      const auto len = static_cast<uint32_t>(got > from ? std::min<std::size_t>(got - from, wanted) : 0);
      const uint8_t* rec = piece.data() + from;
      TakePostRecord(out->table.data(), static_cast<uint16_t>(r0 + i), count, next_free, rec, len);
      if (parts.dates) out->dates.push_back(DbfPostDate(rec, len));
    }
  }
  if (UsesOrderedInsertion(issue.name) && count > 1) OrderPostTable(out->table.data(), count, out->order);
  if (parts.memo) {
    // As far as a post of the issue can reach, whatever the file claims.
    uint64_t reach = 0;
    for (const PostPlace& place : out->table) reach = std::max(reach, PostReach(place.h));
    if (int err = ReadFileStart(memo, reach, &out->memo)) {
      *problem = FileProblem(issue.dbt_path, err, memo.why);
      return false;
    }
  }
  return true;
}

bool CheckIssue(const ArchiveIssue& issue, std::string* problem) {
  if (!issue.problem.empty()) {
    *problem = issue.problem;
    return false;
  }
  FilePieces dbf;
  PostTableResult r{};
  return ar_OpenTable(issue, dbf, &r, problem) && ar_Judged(issue, r, problem);
}

uint64_t PostReach(const PostHeader& p) {
  // A count of 0 reads two blocks in the word search and runs on to the
  // end of the text in the line rule: the most any post can reach.
  const uint64_t start = static_cast<uint64_t>(p.memo_block) * kMemoBlockSize;
  return p.block_count == 0 ? kMemoReach : start + static_cast<uint64_t>(p.block_count) * kMemoBlockSize;
}

// Splits from the right because issue names contain dashes themselves: in "1997-03-1000-005" the
// last dash is at 12 and the one before at 7, giving issue "1997-03", category 1000, number 5.
// *out is left alone on failure.
bool ParseLabel(std::string_view label, PostName* out) {
  const std::size_t n_dash = label.rfind('-');
  // A dash at 0 must be refused here, as n_dash - 1 would wrap round in the next search.
  if (n_dash == std::string_view::npos || n_dash == 0) return false;
  const std::size_t c_dash = label.rfind('-', n_dash - 1);
  if (c_dash == std::string_view::npos || c_dash == 0) return false;
  auto number = [](std::string_view s, uint16_t* v) {
    // Five digits hold 65535 and cannot overflow value; leading zeros count, so "00005" passes and
    // "000005" does not.
    if (s.empty() || s.size() > 5) return false;
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The end check refuses trailing characters such as "12a", which from_chars alone would accept
    // as 12.
    if (ec != std::errc() || end != s.data() + s.size() || value > 65535) return false;
    *v = static_cast<uint16_t>(value);
    return true;
  };
  PostName p;
  p.issue = std::string(label.substr(0, c_dash));
  if (!number(label.substr(c_dash + 1, n_dash - c_dash - 1), &p.category)) return false;
  if (!number(label.substr(n_dash + 1), &p.number)) return false;
  *out = p;
  return true;
}

std::string PostNumberText(uint16_t category, uint16_t number) {
  std::string digits = std::to_string(number);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return std::to_string(category) + "-" + digits;
}

std::string PostNumberText(const PostName& n) { return PostNumberText(n.category, n.number); }

std::string ArchiveLabel(const ArchiveIssue& issue, const PostHeader& p) {
  return issue.label + "-" + PostNumberText(p.category, p.post_number);
}

std::string ArchiveReferenceLabel(const PostHeader& p) {
  return ReferenceIssueName(p) + "-" + PostNumberText(p.ref_category, p.ref_number);
}

// Compares names byte for byte, so unlike the pairing in FindArchive the case must match.
int FindArchiveIssue(const Archive& a, std::string_view name) {
  for (std::size_t i = 0; i < a.issues.size(); ++i)
    if (a.issues[i].name == name) return static_cast<int>(i);
  return -1;
}

std::vector<int> NamedIssues(const Archive& a, std::string_view name) {
  const std::size_t slash = name.rfind('/');
  const auto it = a.by_name.find(ArchiveNameKey(slash == std::string_view::npos ? name : name.substr(slash + 1)));
  if (it == a.by_name.end()) return {};
  if (slash == std::string_view::npos) return it->second;
  std::string_view folder = name.substr(0, slash);
  if (folder == ".") folder = "";
  std::vector<int> found;
  for (int k : it->second)
    if (a.issues[static_cast<std::size_t>(k)].folder == folder) found.push_back(k);
  return found;
}

int LabelIssue(const Archive& a, std::string_view name, std::string* problem) {
  const std::vector<int> found = NamedIssues(a, name);
  if (found.size() == 1) return found[0];
  if (found.empty()) {
    *problem = "no issue " + ShownName(name) + " in " + ShownName(a.dir);
    return -1;
  }
  *problem = ShownName(name) + " names " + std::to_string(found.size()) + " issues:";
  for (std::size_t i = 0; i < found.size(); ++i)
    *problem += (i == 0 ? " " : i + 1 == found.size() ? " and " : ", ") +
                ShownName(a.issues[static_cast<std::size_t>(found[i])].dbf_path);
  *problem += "; name one with its folder, as " + ShownName(a.issues[static_cast<std::size_t>(found[0])].label);
  return -1;
}
