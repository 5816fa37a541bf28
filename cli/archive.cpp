// Finding and reading the issues of an archive, and post labels.
#include "cli/archive.h"

#include <algorithm>
#include <charconv>

#include "issue/dbf.h"
#include "issue/post_names.h"
#include "issue/select.h"
#include "platform/dosfile.h"
#include "platform/host_tree.h"
#include "platform/shown_name.h"

namespace {

std::string ar_DosReason(int err) {
  switch (err) {
    case kDosFileNotFound:
    case kDosPathNotFound:
      return "no such file";
    case kDosAccessDenied:
      return "not a readable regular file";
    case kDosNotEnoughMemory:
      return "not enough memory to read it whole";
    default:
      return "cannot be read (DOS error " + std::to_string(err) + ")";
  }
}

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

// The first n bytes of a file (zeros where it is shorter), and its size.
int ar_ReadStart(const std::string& name, uint8_t* out, std::size_t n, uint64_t* size) {
  FilePieces f;
  if (int err = OpenFilePieces(name, &f)) return err;
  if (size != nullptr) *size = f.size;
  std::size_t got = 0;
  return ReadFilePiece(f, out, n, &got);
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

std::string FileProblem(const std::string& path, int err) { return ShownName(path) + ": " + ar_DosReason(err); }

Archive FindArchive(const std::string& dir, bool recursive) {
  Archive a;
  a.dir = dir.empty() ? "." : dir;
  std::vector<HostTreeEntry> dbfs, dbts;
  for (HostTreeEntry& e : ListHostTree(a.dir, "*.DB?", recursive, &a.problems)) {
    const std::string_view ext = std::string_view(e.name).substr(e.name.size() - 4);
    if (DosSameName(ext, ".DBF")) dbfs.push_back(std::move(e));
    else if (DosSameName(ext, ".DBT")) dbts.push_back(std::move(e));
  }
  for (std::size_t i = 0; i < dbfs.size(); ++i) {
    const HostTreeEntry& e = dbfs[i];
    // The same name in two spellings in one directory is one issue: the
    // first (by byte order) is read, as DOS would find one file.
    if (i > 0 && dbfs[i - 1].dir == e.dir && DosSameName(dbfs[i - 1].name, e.name)) continue;
    ArchiveIssue is;
    is.name = e.name.substr(0, e.name.size() - 4);
    is.folder = e.dir.empty() ? "" : e.dir.substr(0, e.dir.size() - 1);
    const std::string rel_dir = HostTreePath(a.dir, e.dir);
    is.dbf_path = HostTreePath(rel_dir, e.name);
    if (!e.is_regular) is.problem = ShownName(is.dbf_path) + ": not a regular file";
    for (const HostTreeEntry& m : dbts)
      if (m.dir == e.dir && DosSameName(m.name.substr(0, m.name.size() - 4), is.name)) {
        is.dbt_path = HostTreePath(rel_dir, m.name);
        break;
      }
    if (is.problem.empty() && is.dbt_path.empty()) is.problem = ShownName(is.dbf_path) + ": no " + ShownName(is.name + ".DBT") + " beside it";
    a.issues.push_back(std::move(is));
  }
  std::stable_sort(a.issues.begin(), a.issues.end(), [](const ArchiveIssue& x, const ArchiveIssue& y) {
    const uint32_t kx = IssueKey(x.name), ky = IssueKey(y.name);
    if (kx != ky) return kx < ky;
    if (x.name != y.name) return x.name < y.name;
    return x.dbf_path < y.dbf_path;
  });
  for (std::size_t i = 0; i < a.issues.size(); ++i) a.by_name[a.issues[i].name].push_back(static_cast<int>(i));
  for (ArchiveIssue& is : a.issues)
    is.label = a.by_name[is.name].size() < 2 ? is.name : (is.folder.empty() ? "." : is.folder) + "/" + is.name;
  return a;
}

bool LoadIssue(const ArchiveIssue& issue, bool want_memo, bool want_dates, LoadedIssue* out,
               std::string* problem) {
  out->table.clear();
  out->dates.clear();
  out->memo.size = 0;
  if (!issue.problem.empty()) {
    *problem = issue.problem;
    return false;
  }
  // The .DBF is needed only while the table is made: one buffer a thread.
  thread_local FileBytes dbf;
  if (int err = ReadFileBytes(issue.dbf_path, &dbf)) {
    *problem = FileProblem(issue.dbf_path, err);
    return false;
  }
  uint32_t next_free = 0;
  if (want_memo) {
    if (int err = ReadFileBytes(issue.dbt_path, &out->memo)) {
      *problem = FileProblem(issue.dbt_path, err);
      return false;
    }
    next_free = DbtNextFree(out->memo.bytes());
  } else {
    uint8_t first[4] = {};
    uint64_t size = 0;
    if (int err = ar_ReadStart(issue.dbt_path, first, sizeof first, &size)) {
      *problem = FileProblem(issue.dbt_path, err);
      return false;
    }
    next_free = DbtNextFree({first, static_cast<std::size_t>(std::min<uint64_t>(size, sizeof first))});
  }
  const PostTableResult r = ReadPostTable(dbf.bytes(), next_free, UsesOrderedInsertion(issue.name), &out->table,
                                          out->order, [&](uint16_t, const uint8_t* rec, uint32_t len) {
                                            if (want_dates) out->dates.push_back(DbfPostDate(rec, len));
                                          });
  return ar_Judged(issue, r, problem);
}

bool CheckIssue(const ArchiveIssue& issue, std::string* problem) {
  if (!issue.problem.empty()) {
    *problem = issue.problem;
    return false;
  }
  uint8_t first[kDbfHeaderBytes] = {};
  uint64_t size = 0;
  if (int err = ar_ReadStart(issue.dbf_path, first, sizeof first, &size)) {
    *problem = FileProblem(issue.dbf_path, err);
    return false;
  }
  DbfHeader h{};
  if (size >= kDbfHeaderBytes) DbfParseHeader(first, &h);
  return ar_Judged(issue, JudgePostTable(h, static_cast<uint32_t>(std::min<uint64_t>(size, UINT32_MAX))), problem);
}

bool ParseLabel(std::string_view label, PostName* out) {
  const std::size_t n_dash = label.rfind('-');
  if (n_dash == std::string_view::npos || n_dash == 0) return false;
  const std::size_t c_dash = label.rfind('-', n_dash - 1);
  if (c_dash == std::string_view::npos || c_dash == 0) return false;
  auto number = [](std::string_view s, uint16_t* v) {
    if (s.empty() || s.size() > 5) return false;
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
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

int FindArchiveIssue(const Archive& a, std::string_view name) {
  for (std::size_t i = 0; i < a.issues.size(); ++i)
    if (a.issues[i].name == name) return static_cast<int>(i);
  return -1;
}

std::vector<int> NamedIssues(const Archive& a, std::string_view name) {
  const std::size_t slash = name.rfind('/');
  const auto it = a.by_name.find(std::string(slash == std::string_view::npos ? name : name.substr(slash + 1)));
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
