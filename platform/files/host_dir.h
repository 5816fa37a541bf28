// An open directory of the host that closes itself, so that a listing that
// returns or throws half-way leaves no directory stream open.
#pragma once
#include <dirent.h>

struct HostDir {
  DIR* d;

  explicit HostDir(const char* path) : d(opendir(path)) {}
  ~HostDir() {
    if (d != nullptr) closedir(d);
  }
  HostDir(const HostDir&) = delete;
  HostDir& operator=(const HostDir&) = delete;

  bool open() const { return d != nullptr; }
  // The next entry, nullptr at the end.
  dirent* next() { return readdir(d); }
  // The directory's descriptor, for the *at calls on its entries.
  int fd() const { return dirfd(d); }
};
