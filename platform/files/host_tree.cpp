// The walk of a directory tree.
#include "platform/files/host_tree.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

#include "platform/files/dosfile.h"
#include "platform/files/host_dir.h"

// Walks a directory tree and collects the entries whose names match a DOS pattern. ListHostTree
// sets up one ht_Walk, which every level of ht_Enter shares. Each level adds its own matches,
// sorted by name, before it enters its subdirectories in sorted order, so the result needs no sort
// at the end.
std::string HostTreePath(const std::string& dir, std::string_view name) {
  if (dir.empty() || dir == ".") return std::string(name);
  return dir + (dir.back() == '/' ? "" : "/") + std::string(name);
}

namespace {

struct ht_Walk {
  std::string_view pattern;
  bool recursive;
  std::vector<std::string>* unreadable;
  std::set<std::pair<dev_t, ino_t>> entered;
  std::vector<HostTreeEntry> found;
};

// rel: the directory below the start, "" or "a/b/".
void ht_Enter(ht_Walk& w, const std::string& start, const std::string& rel) {
  const std::string dir = rel.empty() ? start : HostTreePath(start, rel);
  struct stat self {};
  if (stat(dir.c_str(), &self) != 0) {
    w.unreadable->push_back(dir);
    return;
  }
  // Device and inode identify a directory whatever path led to it: a link "a/up" to the start
  // resolves to the start's pair, already in the set, and the walk turns back.
  if (!w.entered.insert({self.st_dev, self.st_ino}).second) return;  // entered already
  HostDir d(dir.c_str());
  if (!d.open()) {
    w.unreadable->push_back(dir);
    return;
  }
  std::vector<std::string> subdirs;
  std::vector<HostTreeEntry> here;
  while (dirent* e = d.next()) {
    const std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    const std::string path = dir + "/" + e->d_name;
    struct stat st {};
    // A link counts as what it leads to; a plain file or directory is known
    // from the directory itself, without a stat.
    bool ok = true;
    // Links, and entries whose type the file system doesn't report, fall through to the stat; only
    // the type bits are filled in here.
    if (e->d_type == DT_REG) st.st_mode = S_IFREG;
    else if (e->d_type == DT_DIR) st.st_mode = S_IFDIR;
    else ok = stat(path.c_str(), &st) == 0;
    // Taken at once, before later calls can change errno.
    const int error = ok ? 0 : errno;
    // Queued whether or not the name matches: with "*.DBF" a directory "old" is still searched.
    // The closing "/" lets the next level append names to rel directly.
    if (ok && S_ISDIR(st.st_mode) && w.recursive) subdirs.push_back(rel + e->d_name + "/");
    if (DosPatternMatch(w.pattern, n))
      here.push_back({rel, std::string(n), ok && S_ISREG(st.st_mode), ok ? static_cast<unsigned>(st.st_mode & S_IFMT) : 0u,
                      error});
  }
  std::sort(here.begin(), here.end(), [](const HostTreeEntry& a, const HostTreeEntry& b) { return a.name < b.name; });
  w.found.insert(w.found.end(), here.begin(), here.end());
  std::sort(subdirs.begin(), subdirs.end());
  for (const std::string& s : subdirs) ht_Enter(w, start, s);
}

}  // namespace

std::vector<HostTreeEntry> ListHostTree(const std::string& dir, std::string_view pattern, bool recursive,
                                        std::vector<std::string>* unreadable) {
  ht_Walk w{pattern, recursive, unreadable, {}, {}};
  ht_Enter(w, dir.empty() ? std::string(".") : dir, "");
  return w.found;
}
