// What processes that died without their way out left behind: the run
// directories of the readers, the hidden files of exports. One sweep for
// both: an entry of a directory whose name carries the pid of a process that
// has gone, owned by this user and of the kind asked for, is removed.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <string>

// Whether process pid has gone. Our own pid counts as gone: what carries it
// belongs to an earlier process that had the same pid.
bool HostProcessGone(pid_t pid);

struct LeftoverKind {
  pid_t (*pid_of)(const char* name);      // the pid in a name, 0 when the name is none of ours
  bool (*wanted)(const struct stat& st);  // the entry (not followed if a link) is of the kind
  void (*remove)(int dir_fd, const char* name);
};

// Removes the leftovers of that kind in directory ("" the current one).
void RemoveLeftovers(const std::string& directory, const LeftoverKind& kind);
