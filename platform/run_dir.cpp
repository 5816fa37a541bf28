// Owns g_run_dir: making the run directory, removing it on the way out and
// removing those of runs that died without their exit path. Reads
// g_dos_fault (a failing mkdir of tests).
#include "platform/run_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/dosfile.h"
#include "platform/shown_name.h"
#include "platform/temp_files.h"

RunDirState g_run_dir{};

namespace {

// Both programs' directories: "e-wirlo-PID-XXXXXX" and "ewirlo-PID-XXXXXX";
// a program started under another name makes "wirlo-PID-XXXXXX".
constexpr const char* kPrograms[] = {"e-wirlo", "ewirlo", "wirlo"};

const char* rd_Prefix(const char* program) {
  for (const char* prog : kPrograms)
    if (std::strcmp(program, prog) == 0) return prog;
  return "wirlo";
}

std::string rd_Parent() {
  const char* t = std::getenv("TMPDIR");
  return t != nullptr && *t != '\0' ? t : "/tmp";
}

// The pid in a run directory's name, or 0 when the name is none of ours.
pid_t rd_PidOf(const char* name) {
  for (const char* prog : kPrograms) {
    std::size_t n = std::strlen(prog);
    if (std::strncmp(name, prog, n) != 0 || name[n] != '-') continue;
    const char* p = name + n + 1;
    long pid = 0;
    const char* digits = p;
    while (*p >= '0' && *p <= '9' && pid < 100000000) pid = pid * 10 + (*p++ - '0');
    if (p == digits || *p != '-' || std::strlen(p + 1) != 6) return 0;
    return static_cast<pid_t>(pid);
  }
  return 0;
}

bool rd_ProcessGone(pid_t pid) {
  // A directory under our own pid belongs to an earlier process that had it.
  return pid == getpid() || (kill(pid, 0) != 0 && errno == ESRCH);
}

}  // namespace

void RunDirRemoveAbandoned(const std::string& parent) {
  DIR* d = opendir(parent.c_str());
  if (d == nullptr) return;
  while (dirent* e = readdir(d)) {
    pid_t pid = rd_PidOf(e->d_name);
    if (pid <= 0 || !rd_ProcessGone(pid)) continue;
    struct stat st {};
    if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != geteuid() || (st.st_mode & 077) != 0)
      continue;
    int fd = openat(dirfd(d), e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    for (const TempFileEntry& t : TempFiles()) unlinkat(fd, t.name, 0);
    close(fd);
    unlinkat(dirfd(d), e->d_name, AT_REMOVEDIR);  // fails, harmlessly, when more is in it
  }
  closedir(d);
}

bool RunDirCreate(const char* program, std::string* why) {
  if (g_run_dir.path[0] != '\0') return true;
  const std::string parent = rd_Parent();
  RunDirRemoveAbandoned(parent);
  std::string pattern = parent + "/" + rd_Prefix(program) + "-" + std::to_string(getpid()) + "-XXXXXX";
  if (pattern.size() + 16 >= sizeof g_run_dir.path) {
    *why = "the directory for temporary files has too long a name: " + ShownName(parent);
    return false;
  }
  std::strcpy(g_run_dir.path, pattern.c_str());
  // mkdtemp makes it with mode 0700, under a name no one else has.
  int fault = 0;
  if (DosFaultHits(DosOp::kMkdir, &fault)) errno = EACCES;
  if (fault != 0 || mkdtemp(g_run_dir.path) == nullptr) {
    *why = "cannot make a directory for the temporary files in " + ShownName(parent) + ": " + std::strerror(errno);
    g_run_dir.path[0] = '\0';
    return false;
  }
  g_run_dir.file_count = 0;
  for (const TempFileEntry& t : TempFiles()) {
    if (g_run_dir.file_count == kRunDirFiles) break;
    std::string f = std::string(g_run_dir.path) + "/" + t.name;
    std::strcpy(g_run_dir.files[g_run_dir.file_count++], f.c_str());
  }
  return true;
}

void RunDirRemove() {
  if (g_run_dir.path[0] == '\0') return;
  int saved_errno = errno;
  for (int i = 0; i < g_run_dir.file_count; ++i) unlink(g_run_dir.files[i]);
  rmdir(g_run_dir.path);
  errno = saved_errno;
}
