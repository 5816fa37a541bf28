// A file replaced whole through a hidden temporary file in the same
// directory and a rename. Owns the record of the temporary file under way
// that the signal handlers remove. Reads g_dos_fault (create, write, close,
// fsync and rename failures of tests).
#include "platform/files/file_replace.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files/leftovers.h"

namespace {

// The temporary file under way, in plain static storage for the handlers.
struct frp_Pending {
  volatile sig_atomic_t active;
  int dir_fd;
  char name[256];
};
frp_Pending frp_pending{};

ReplaceCause frp_CauseOf(int e) {
  switch (e) {
    case EROFS:
      return ReplaceCause::kReadOnly;
    case ENOSPC:
    case EDQUOT:
      return ReplaceCause::kDiskFull;
    case EISDIR:
      return ReplaceCause::kDirectoryOfName;
    case EACCES:
    case EPERM:
      return ReplaceCause::kNoPermission;
    default:
      return ReplaceCause::kOther;
  }
}

int frp_DosOf(ReplaceCause cause, int e) {
  switch (cause) {
    case ReplaceCause::kDiskFull:
      return kDosDiskWriteError;
    case ReplaceCause::kNone:
      return kDosOk;
    case ReplaceCause::kOther:
      if (e == ENOENT || e == ENOTDIR || e == ENAMETOOLONG) return kDosPathNotFound;
      if (e == EIO) return kDosDiskWriteError;
      return kDosAccessDenied;
    default:
      return kDosAccessDenied;
  }
}

// A host failure of what: its cause and errno go into r, and are noted for
// the run-time error report; returns the DOS error.
int frp_Failed(FileReplacement* r, int e, std::string_view what) {
  r->cause = frp_CauseOf(e);
  r->host_error = e;
  const int code = frp_DosOf(r->cause, e);
  DosNoteFailure(code, e, what);
  return code;
}

// A failure injected by a test, by its DOS error.
int frp_Injected(FileReplacement* r, int code) {
  r->cause = code == kDosDiskWriteError ? ReplaceCause::kDiskFull
             : code == kDosAccessDenied ? ReplaceCause::kNoPermission
                                        : ReplaceCause::kOther;
  r->host_error = 0;
  return code;
}

void frp_Suffix(char* out) {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[6];
  if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    static unsigned counter = 0;
    struct timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    unsigned v = static_cast<unsigned>(ts.tv_nsec) ^ (++counter * 2654435761u);
    for (unsigned char& b : bytes) {
      b = static_cast<unsigned char>(v);
      v = v * 1103515245u + 12345u;
    }
  }
  for (int i = 0; i < 6; ++i) out[i] = kChars[bytes[i] % (sizeof kChars - 1)];
  out[6] = '\0';
}

// The pid in a temporary file's name, or 0 when the name is none of ours:
// ".", at least one character, the marker, digits, "-", six characters.
pid_t frp_PidOf(const char* name) {
  const std::size_t n = std::strlen(name);
  if (n < 2 + kReplaceMarker.size() + 2 + 6 || name[0] != '.' || name[n - 7] != '-') return 0;
  std::size_t digits_end = n - 7, digits_begin = digits_end;
  while (digits_begin > 0 && name[digits_begin - 1] >= '0' && name[digits_begin - 1] <= '9') --digits_begin;
  if (digits_begin == digits_end || digits_end - digits_begin > 9) return 0;
  const std::size_t marker_at = digits_begin - kReplaceMarker.size();
  if (digits_begin < kReplaceMarker.size() + 2 ||
      std::string_view(name + marker_at, kReplaceMarker.size()) != kReplaceMarker)
    return 0;
  long pid = 0;
  for (std::size_t i = digits_begin; i < digits_end; ++i) pid = pid * 10 + (name[i] - '0');
  return static_cast<pid_t>(pid);
}

bool frp_Wanted(const struct stat& st) { return S_ISREG(st.st_mode); }
void frp_Remove(int dir_fd, const char* name) { unlinkat(dir_fd, name, 0); }

mode_t frp_NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

FileReplacement::~FileReplacement() { DosReplaceAbandon(this); }

int DosReplaceBegin(std::string_view directory, std::string_view name, FileReplacement* r) {
  DosReplaceAbandon(r);
  r->cause = ReplaceCause::kNone;
  r->host_error = 0;
  if (name.empty() || name.find('/') != std::string_view::npos) {
    r->cause = ReplaceCause::kOther;
    return kDosPathNotFound;
  }
  int code = 0;
  if (DosFaultHits(DosOp::kCreate, &code)) return frp_Injected(r, code);
  const std::string dir = directory.empty() ? std::string(".") : std::string(directory);
  // The existing file's spelling wins, as on DOS.
  const std::string host = DosHostName(dir + "/" + std::string(name));
  r->final_name = host.substr(host.rfind('/') + 1);
  if (r->final_name.size() + kReplaceMarker.size() + 20 >= sizeof frp_pending.name) {
    r->cause = ReplaceCause::kOther;
    return kDosPathNotFound;
  }
  r->dir_fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (r->dir_fd < 0) r->dir_fd = open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (r->dir_fd < 0) return frp_Failed(r, errno, dir);

  mode_t mode = frp_NewFileMode();
  struct stat st {};
  if (fstatat(r->dir_fd, r->final_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(st.st_mode)) return frp_Failed(r, EISDIR, r->final_name);
    if (S_ISREG(st.st_mode)) {
      // A file whose mode forbids writing is not written, whoever we are:
      // the rename would replace it where the directory allows, root's
      // too, as DOS refused a read-only file.
      if ((st.st_mode & 0222) == 0 ||
          (faccessat(r->dir_fd, r->final_name.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES))
        return frp_Failed(r, EACCES, r->final_name);
      mode = st.st_mode & 0777;
    }
  }

  const std::string prefix = "." + r->final_name + std::string(kReplaceMarker) + std::to_string(getpid()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[7];
    frp_Suffix(suffix);
    const std::string temp = prefix + suffix;
    // Recorded before the file exists, so that no signal finds it unrecorded.
    std::memcpy(frp_pending.name, temp.c_str(), temp.size() + 1);
    frp_pending.dir_fd = r->dir_fd;
    frp_pending.active = 1;
    const int fd = openat(r->dir_fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      const int e = errno;
      frp_pending.active = 0;
      if (e == EEXIST) continue;
      return frp_Failed(r, e, r->final_name);
    }
    r->temp.fd = fd;
    r->temp.name = temp;
    r->temp_name = temp;
    // Made private; the finished file gets the old file's bits or a new
    // file's mode.
    fchmod(fd, mode);
    return kDosOk;
  }
  return frp_Failed(r, EEXIST, r->final_name);
}

int DosReplaceWrite(FileReplacement* r, const void* buf, uint32_t n) {
  int code = 0;
  if (DosFaultHits(DosOp::kWrite, &code)) return frp_Injected(r, code);
  if (r->temp.fd < 0) return kDosFileNotOpen;
  const auto* p = static_cast<const char*>(buf);
  uint32_t done = 0;
  while (done < n) {
    const ssize_t w = write(r->temp.fd, p + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) return frp_Failed(r, errno, r->final_name);
    if (w == 0) return frp_Failed(r, ENOSPC, r->final_name);
    done += static_cast<uint32_t>(w);
  }
  return kDosOk;
}

int DosReplaceCommit(FileReplacement* r) {
  int code = 0;
  if (DosFaultHits(DosOp::kClose, &code)) {
    DosReplaceAbandon(r);
    return frp_Injected(r, code);
  }
  // The data are on the disk before the name points at them, so that a
  // crash right after leaves the old file or the new one, never an empty one.
  if (DosFaultHits(DosOp::kFsync, &code)) {
    DosReplaceAbandon(r);
    return frp_Injected(r, code);
  }
  const int synced = fsync(r->temp.fd) == 0 ? 0 : errno;
  const int closed = close(r->temp.fd) == 0 ? 0 : errno;
  r->temp.fd = -1;
  if (synced != 0 || closed != 0) {
    DosReplaceAbandon(r);
    return frp_Failed(r, synced != 0 ? synced : closed, r->final_name);
  }
  if (DosFaultHits(DosOp::kRename, &code)) {
    DosReplaceAbandon(r);
    return frp_Injected(r, code);
  }
  if (renameat(r->dir_fd, r->temp_name.c_str(), r->dir_fd, r->final_name.c_str()) != 0) {
    const int e = errno;
    DosReplaceAbandon(r);
    // Renaming a file over a directory: EISDIR, or on some systems EEXIST.
    return frp_Failed(r, e == EEXIST || e == ENOTEMPTY ? EISDIR : e, r->final_name);
  }
  frp_pending.active = 0;
  r->temp_name.clear();
  close(r->dir_fd);
  r->dir_fd = -1;
  return kDosOk;
}

void DosReplaceAbandon(FileReplacement* r) {
  if (r->temp.fd >= 0) {
    close(r->temp.fd);
    r->temp.fd = -1;
  }
  if (!r->temp_name.empty()) unlinkat(r->dir_fd, r->temp_name.c_str(), 0);
  if (!r->temp_name.empty() || r->dir_fd >= 0) frp_pending.active = 0;
  r->temp_name.clear();
  if (r->dir_fd >= 0) close(r->dir_fd);
  r->dir_fd = -1;
}

void ReplaceRemoveTemporary() {
  if (frp_pending.active == 0) return;
  const int saved_errno = errno;
  unlinkat(frp_pending.dir_fd, frp_pending.name, 0);
  frp_pending.active = 0;
  errno = saved_errno;
}

namespace {

// The signals whose default action ends the process, but SIGPIPE (a reader
// that has gone away ends the output, never in a replacement).
constexpr int kEndingSignals[] = {SIGHUP,    SIGINT,  SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM,
                                  SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGXCPU, SIGXFSZ};

void frp_Ending(int sig) {
  ReplaceRemoveTemporary();
  struct sigaction sa {};
  sa.sa_handler = SIG_DFL;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);  // should the signal not end us after all
}

}  // namespace

void ReplaceGuardSignals() {
  struct sigaction sa {};
  sa.sa_handler = frp_Ending;
  sigemptyset(&sa.sa_mask);
  for (int other : kEndingSignals) sigaddset(&sa.sa_mask, other);
  auto guard = [&sa](int sig) {
    // A signal ignored at start (nohup) stays ignored; one with a handler
    // of the program's own keeps it.
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_DFL && (old.sa_flags & SA_SIGINFO) == 0)
      sigaction(sig, &sa, nullptr);
  };
  for (int sig : kEndingSignals) guard(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) guard(sig);
}

void ReplaceRemoveAbandoned(std::string_view directory) {
  RemoveLeftovers(std::string(directory), {frp_PidOf, frp_Wanted, frp_Remove});
}
