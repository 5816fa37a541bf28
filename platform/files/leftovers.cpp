// The sweep of what dead processes left (platform/files/leftovers.h). No state.
#include "platform/files/leftovers.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/host_dir.h"

// Removes entries of one directory whose name carries a dead process's pid, using the callbacks of
// a LeftoverKind. Signal 0 only probes: EPERM means the process lives under another user, so ESRCH
// alone counts as gone.
bool HostProcessGone(pid_t pid) { return pid == getpid() || (kill(pid, 0) != 0 && errno == ESRCH); }

void RemoveLeftovers(const std::string& directory, const LeftoverKind& kind) {
  HostDir d(directory.empty() ? "." : directory.c_str());
  if (!d.open()) return;
  while (dirent* e = d.next()) {
    const pid_t pid = kind.pid_of(e->d_name);
    if (pid <= 0 || !HostProcessGone(pid)) continue;
    struct stat st {};
    // Judges a symbolic link itself, not its target.
    if (fstatat(d.fd(), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid != geteuid() ||
        !kind.wanted(st))
      continue;
    kind.remove(d.fd(), e->d_name);
  }
}
