// Owns g_run_dir: making the run directory, removing it on the way out and
// removing those of runs that died without their exit path. Reads
// g_dos_fault (a failing mkdir of tests).
#include "platform/files/run_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/files/dosfile.h"
#include "platform/files/leftovers.h"
#include "platform/files/shown_name.h"
#include "platform/files/temp_files.h"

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

// A run directory: made by mkdtemp, so private (0700).
bool rd_Wanted(const struct stat& st) { return S_ISDIR(st.st_mode) && (st.st_mode & 077) == 0; }

// Only the temporary files go: a directory holding anything else stays.
void rd_Remove(int parent_fd, const char* name) {
  const int fd = openat(parent_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  for (const TempFileEntry& t : TempFiles()) unlinkat(fd, t.name, 0);
  close(fd);
  unlinkat(parent_fd, name, AT_REMOVEDIR);  // fails, harmlessly, when more is in it
}

// Copies s into dst when it fits with its terminating zero.
template <std::size_t N>
bool rd_CopyInto(char (&dst)[N], const std::string& s) {
  if (s.size() >= N) return false;
  std::memcpy(dst, s.c_str(), s.size() + 1);
  return true;
}

}  // namespace

void RunDirRemoveAbandoned(const std::string& parent) {
  RemoveLeftovers(parent, {rd_PidOf, rd_Wanted, rd_Remove});
}

bool RunDirCreate(const char* program, std::string* why) {
  if (g_run_dir.path[0] != '\0') return true;
  const std::string parent = rd_Parent();
  RunDirRemoveAbandoned(parent);
  const std::string pattern = parent + "/" + rd_Prefix(program) + "-" + std::to_string(getpid()) + "-XXXXXX";
  const std::string too_long = "the directory for temporary files has too long a name: " + ShownName(parent);
  if (!rd_CopyInto(g_run_dir.path, pattern)) {
    *why = too_long;
    return false;
  }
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
    if (!rd_CopyInto(g_run_dir.files[g_run_dir.file_count++], std::string(g_run_dir.path) + "/" + t.name)) {
      rmdir(g_run_dir.path);
      g_run_dir.path[0] = '\0';
      *why = too_long;
      return false;
    }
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
