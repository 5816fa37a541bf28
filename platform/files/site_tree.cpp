// Trees of files built beside and switched in whole. Owns nothing beyond
// the SiteTree records its callers hold.
#include "platform/files/site_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/files/shown_name.h"

// Builds a new directory tree in a hidden sibling of its destination, then renames it into place.
// SiteTreeBegin comes first: it checks the destination, clears leftovers and makes build_dir.
// SiteTreePut then adds one file per call, until SiteTreeFinish switches the trees or
// SiteTreeAbandon drops the new one. They share the SiteTree record, whose old_exists decides
// whether files may be linked over and how the switch is done. The new tree sits in the same
// parent because rename and link do not cross file systems.
const char kSiteTreeMarker[] = ".wirlo-site";

namespace {

const char kMarkerText[] = "A site written by wirlo site; the next run replaces this folder whole.\n";

std::string st_Why(const std::string& path, int err) { return ShownName(path) + ": " + std::strerror(err); }

// The parent directory and the last name of a path ("a/b" gives "a", "b";
// "b" gives ".", "b").
void st_Split(const std::string& path, std::string* parent, std::string* name) {
  // Trailing slashes go first, so "a/b/" splits like "a/b"; a lone "/" stays and gives an empty
  // name, which SiteTreeBegin refuses.
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const std::size_t slash = p.rfind('/');
  if (slash == std::string::npos) {
    *parent = ".";
    *name = p;
  } else {
    *parent = slash == 0 ? "/" : p.substr(0, slash);
    *name = p.substr(slash + 1);
  }
}

// Directories arrive as FTW_DP, after their contents, so rmdir can find them empty. Returning 0
// keeps the walk going when an entry cannot be removed.
int st_RemoveEntry(const char* path, const struct stat*, int type, struct FTW*) {
  if (type == FTW_DP) rmdir(path);
  else unlink(path);
  return 0;
}

// An empty path removes nothing, so callers may pass a cleared build_dir. FTW_PHYS has symbolic
// links removed themselves, not followed.
void st_RemoveTree(const std::string& path) {
  if (path.empty()) return;
  nftw(path.c_str(), st_RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// Whether a directory is empty, or holds the marker of an earlier tree.
bool st_MayReplace(const std::string& dir, std::string* why) {
  struct stat st {};
  if (stat((dir + "/" + kSiteTreeMarker).c_str(), &st) == 0 && S_ISREG(st.st_mode)) return true;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) {
    *why = std::strerror(errno);
    return false;
  }
  bool empty = true;
  while (dirent* e = readdir(d))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) empty = false;
  closedir(d);
  if (!empty) *why = "not empty and not a site written by wirlo site; give a new or an empty directory";
  return empty;
}

// Hidden trees ".NAME.wirlo-PID-XXXXXX" in parent whose process is gone.
void st_RemoveAbandoned(const std::string& parent, const std::string& name) {
  DIR* d = opendir(parent.c_str());
  if (d == nullptr) return;
  const std::string prefix = "." + name + ".wirlo-";
  std::vector<std::string> gone;
  while (dirent* e = readdir(d)) {
    const std::string_view n = e->d_name;
    if (!n.starts_with(prefix)) continue;
    const std::string rest(n.substr(prefix.size()));
    char* end = nullptr;
    // With name "site", ".site.wirlo-4711-Ab12Cd" leaves "4711-Ab12Cd": strtol yields 4711 and
    // must stop at the dash. Zero and negative numbers are refused because kill would take them
    // for process groups.
    const long pid = std::strtol(rest.c_str(), &end, 10);
    if (pid <= 0 || end == nullptr || *end != '-') continue;
    // Signal 0 only tests for existence. ESRCH alone proves the process gone; EPERM means it runs
    // under another user, so its tree stays.
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    struct stat st {};
    const std::string path = parent + "/" + std::string(n);
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) continue;
    // Removal waits until after closedir, so the directory does not change while readdir goes
    // through it.
    gone.push_back(path);
  }
  closedir(d);
  for (const std::string& g : gone) st_RemoveTree(g);
}

bool st_WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Whether the file at path holds exactly these bytes.
bool st_Same(const std::string& path, std::string_view bytes) {
  // O_NONBLOCK keeps the open from hanging on a FIFO, and O_NOFOLLOW makes a symbolic link count
  // as different.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool same = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) == bytes.size();
  char buf[65536];
  std::size_t at = 0;
  while (same) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      same = n == 0 && at == bytes.size();
      break;
    }
    const auto got = static_cast<std::size_t>(n);
    // The length is tested before memcmp, since a file that grew after fstat would otherwise be
    // compared past the end of bytes.
    same = at + got <= bytes.size() && std::memcmp(buf, bytes.data() + at, got) == 0;
    at += got;
  }
  close(fd);
  return same;
}

// Makes the directories above the file, outermost first: "a/b/c.html" gives "a", then "a/b". Those
// already in dirs are skipped, so later files beside it cost no mkdir.
bool st_MakeDirs(SiteTree* t, std::string_view rel, std::string* problem) {
  for (std::size_t slash = rel.find('/'); slash != std::string_view::npos; slash = rel.find('/', slash + 1)) {
    const std::string d(rel.substr(0, slash));
    if (!t->dirs.insert(d).second) continue;
    const std::string path = t->build_dir + "/" + d;
    if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
      *problem = st_Why(t->dir + "/" + d, errno);
      return false;
    }
  }
  return true;
}

// Counts the files of the old tree that the new one does not hold.
int st_CountGone(const std::string& root, const std::string& sub, const std::string& now) {
  int n = 0;
  DIR* d = opendir((root + "/" + sub).c_str());
  if (d == nullptr) return 0;
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    const std::string rel = sub.empty() ? e->d_name : sub + "/" + e->d_name;
    struct stat st {};
    if (lstat((root + "/" + rel).c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) n += st_CountGone(root, rel, now);
    else if (lstat((now + "/" + rel).c_str(), &st) != 0) ++n;
  }
  closedir(d);
  return n;
}

}  // namespace

// A record that was never begun has an empty build_dir, so nothing is removed; after a failed
// SiteTreeFinish the new tree goes here.
SiteTree::~SiteTree() {
  if (!finished) SiteTreeAbandon(this);
}

bool SiteTreeBegin(const std::string& dir, SiteTree* t, std::string* problem) {
  t->dir = dir;
  struct stat st {};
  if (stat(dir.c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode)) {
      *problem = ShownName(dir) + ": not a directory";
      return false;
    }
    std::string why;
    if (!st_MayReplace(dir, &why)) {
      *problem = ShownName(dir) + ": " + why;
      return false;
    }
    char* real = realpath(dir.c_str(), nullptr);
    if (real == nullptr) {
      *problem = st_Why(dir, errno);
      return false;
    }
    // With the resolved path, the switch replaces the directory itself and not a symbolic link to
    // it, and the hidden tree lies beside the real one.
    t->final_dir = real;
    std::free(real);
    t->old_exists = true;
  } else if (errno != ENOENT) {
    *problem = st_Why(dir, errno);
    return false;
  } else {
    t->final_dir = dir;
  }
  std::string parent, name;
  st_Split(t->final_dir, &parent, &name);
  if (name.empty() || name == "." || name == "..") {
    *problem = ShownName(dir) + ": give the site a directory of its own";
    return false;
  }
  st_RemoveAbandoned(parent, name);
  std::string tmpl = parent + "/." + name + ".wirlo-" + std::to_string(getpid()) + "-XXXXXX";
  if (mkdtemp(tmpl.data()) == nullptr) {
    *problem = st_Why(parent, errno);
    return false;
  }
  t->build_dir = tmpl;
  // mkdtemp makes it private; the site is read by web servers and others.
  const mode_t mask = umask(0);
  umask(mask);
  chmod(t->build_dir.c_str(), 0777 & ~mask);
  return SiteTreePut(t, kSiteTreeMarker, kMarkerText, problem);
}

bool SiteTreePut(SiteTree* t, std::string_view rel, std::string_view bytes, std::string* problem) {
  if (!st_MakeDirs(t, rel, problem)) return false;
  const std::string r(rel);
  const std::string path = t->build_dir + "/" + r;
  if (t->old_exists) {
    const std::string old = t->final_dir + "/" + r;
    // A hard link shares the inode, so the file outlives the removal of the old tree. If link
    // fails, the bytes are written as a new file below.
    if (st_Same(old, bytes) && link(old.c_str(), path.c_str()) == 0) {
      ++t->kept;
      return true;
    }
  }
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) {
    *problem = st_Why(t->dir + "/" + r, errno);
    return false;
  }
  const bool ok = st_WriteAll(fd, bytes);
  // Saved before close, which may set errno itself. A failed close counts as a failed write,
  // because some write errors show up only there.
  const int err = errno;
  if (close(fd) != 0 || !ok) {
    *problem = st_Why(t->dir + "/" + r, ok ? errno : err);
    return false;
  }
  ++t->written;
  return true;
}

bool SiteTreeFinish(SiteTree* t, std::string* problem) {
  // Counted before the switch, while final_dir still names the old tree.
  if (t->old_exists) t->removed = static_cast<uint32_t>(st_CountGone(t->final_dir, "", t->build_dir));
  if (t->old_exists) {
    // One step where the file system can: the old tree takes the hidden
    // name as the new one takes its place. Elsewhere two renames.
    if (renameat2(AT_FDCWD, t->build_dir.c_str(), AT_FDCWD, t->final_dir.c_str(), RENAME_EXCHANGE) != 0) {
      const std::string old = t->build_dir + ".old";
      // EINVAL is how a file system without RENAME_EXCHANGE answers; after any other error both
      // trees stay where they were.
      if (errno != EINVAL || rename(t->final_dir.c_str(), old.c_str()) != 0) {
        *problem = st_Why(t->dir, errno);
        return false;
      }
      if (rename(t->build_dir.c_str(), t->final_dir.c_str()) != 0) {
        *problem = st_Why(t->dir, errno);
        // The site before goes back; where it cannot, the message says where it is.
        if (rename(old.c_str(), t->final_dir.c_str()) != 0) *problem += "; the site before is left in " + old;
        return false;
      }
      st_RemoveTree(old);
    }
  } else if (rename(t->build_dir.c_str(), t->final_dir.c_str()) != 0) {
    *problem = st_Why(t->dir, errno);
    return false;
  } else {
    t->build_dir.clear();
  }
  // After an exchange build_dir names the old tree. After the two renames nothing is left under
  // that name, and with no old tree it is already cleared.
  st_RemoveTree(t->build_dir);
  t->build_dir.clear();
  t->finished = true;
  return true;
}

// Setting finished keeps the destructor from repeating this; a second call finds build_dir empty.
void SiteTreeAbandon(SiteTree* t) {
  st_RemoveTree(t->build_dir);
  t->build_dir.clear();
  t->finished = true;
}
