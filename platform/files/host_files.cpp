// Directories and whole files by host path. No state.
#include "platform/files/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/host_dir.h"
#include "platform/files/leftovers.h"

// Makes directories and lists, compares, writes and renames whole files through plain system
// calls. The functions that return int hand back 0 or errno, and a write or rename that fails
// unlinks the file it was working on. HostWritingName puts the process's pid into a file's name,
// and HostRemoveWritingLeftovers reads it back to find the files of processes that are gone.
int HostMakeDirectory(const std::string& path) {
  if (mkdir(path.c_str(), 0777) == 0) return 0;
  const int err = errno;
  struct stat st {};
  // stat follows links, so a symbolic link to a directory passes as one; a dangling link gives
  // ENOTDIR.
  if (err == EEXIST) return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  return err;
}

int HostDirectoryNames(const std::string& path, std::vector<std::string>* names) {
  names->clear();
  HostDir d(path.c_str());
  if (!d.open()) return errno;
  // readdir returns nullptr at the end and on an error alike; errno, cleared first, tells the two
  // apart.
  errno = 0;
  while (const dirent* e = d.next()) {
    const std::string_view n = e->d_name;
    if (n != "." && n != "..") names->emplace_back(n);
  }
  return errno;
}

bool HostFileHolds(const std::string& path, std::string_view bytes) {
  // O_NONBLOCK keeps the open from waiting on a FIFO with no writer; with O_NOFOLLOW a symbolic
  // link counts as no match.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool same = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) == bytes.size();
  char buf[64 * 1024];
  for (std::size_t at = 0; same && at < bytes.size();) {
    const ssize_t got = read(fd, buf, std::min(sizeof buf, bytes.size() - at));
    if (got < 0 && errno == EINTR) continue;
    same = got > 0 && std::memcmp(buf, bytes.data() + at, static_cast<std::size_t>(got)) == 0;
    at += got > 0 ? static_cast<std::size_t>(got) : 0;
  }
  close(fd);
  return same;
}

int HostWriteNewFile(const std::string& path, std::string_view bytes) {
  // With O_EXCL an existing file fails here with EEXIST, so the unlink below only meets a file
  // made by this call.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  int err = 0;
  for (std::size_t at = 0; err == 0 && at < bytes.size();) {
    const ssize_t put = write(fd, bytes.data() + at, bytes.size() - at);
    if (put < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as a full disk, or the loop would never end.
    if (put <= 0) err = put < 0 ? errno : ENOSPC;
    else at += static_cast<std::size_t>(put);
  }
  if (close(fd) != 0 && err == 0) err = errno;
  if (err != 0) unlink(path.c_str());
  return err;
}

int HostRenameOver(const std::string& from, const std::string& to) {
  if (rename(from.c_str(), to.c_str()) == 0) return 0;
  const int err = errno;
  unlink(from.c_str());
  return err;
}

namespace {

constexpr std::string_view kWritingMarker = ".wirlo-";

pid_t hf_WritingPid(const char* name) {
  const std::string_view n = name;
  const std::size_t at = n.rfind(kWritingMarker);
  if (at == std::string_view::npos || at + kWritingMarker.size() == n.size()) return 0;
  pid_t pid = 0;
  for (char c : n.substr(at + kWritingMarker.size())) {
    // Tested before each digit is added, so the largest pid is 999999999, which fits an int. A
    // name ending in ".wirlo-12-abcdef" stops at the second "-" and gives 0.
    if (c < '0' || c > '9' || pid > 99999999) return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

bool hf_Regular(const struct stat& st) { return S_ISREG(st.st_mode); }

void hf_Unlink(int dir_fd, const char* name) { unlinkat(dir_fd, name, 0); }

}  // namespace

std::string HostWritingName(std::string_view name) {
  return std::string(name) + std::string(kWritingMarker) + std::to_string(getpid());
}

void HostRemoveWritingLeftovers(const std::string& directory) {
  RemoveLeftovers(directory, LeftoverKind{hf_WritingPid, hf_Regular, hf_Unlink});
}
