// Owns g_dos_fault, g_dos_failure and g_dos_counts. Maps DOS file operations onto POSIX
// calls in the current directory, with DOS error numbers and names matched
// without regard to case.
#include "platform/files/dosfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include "platform/files/host_dir.h"
#include "platform/platform.h"

// Carries out file operations on POSIX descriptors and answers with DOS error numbers. A typical
// operation clears the failure note, asks whether an injected fault should answer instead,
// resolves the name through DosHostName, makes the host call and notes its errno if that fails.
// The three globals are changed without a lock, so the operations that use them belong on one
// thread; HostOpenRegular keeps away from them. Relative names depend on the process's current
// directory, which DosChangeDir moves.
DosFault g_dos_fault;
DosCallCounts g_dos_counts;
DosFailure g_dos_failure;

namespace {

// Every operation starts with no failure noted, so that the note always
// belongs to the last one.
void dos_Start() { g_dos_failure.host_error = 0; }

// A host failure of the operation on name: noted, and its DOS error returned.
int dos_Fail(int dos_error, int host_error, std::string_view name) {
  DosNoteFailure(dos_error, host_error, name);
  return dos_error;
}

// One injected failure check per call of the given kind.
bool dos_Faulted(DosOp op, int* code) {
  // Counted before the fault is looked at, so calls that an injected failure answers are in the
  // number too.
  ++g_dos_counts.calls[static_cast<int>(op)];
  if (g_dos_fault.op != op) return false;
  // With skip = 2 and once set, the first two calls of this kind pass, the third fails and the
  // fourth passes again.
  if (g_dos_fault.skip > 0) {
    --g_dos_fault.skip;
    return false;
  }
  *code = g_dos_fault.code;
  ++g_dos_counts.faults;
  if (g_dos_fault.once) g_dos_fault.op = DosOp::kNone;
  return true;
}

// The fallback answers for errno values without a DOS number of their own: EIO becomes 5 when a
// create passes kDosAccessDenied, but 100 when a read passes kDosDiskReadError.
int dos_FromErrno(int e, int fallback) {
  switch (e) {
    case ENOENT:
      return kDosFileNotFound;
    case ENOTDIR:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case ELOOP:
    case ENXIO:
      return kDosAccessDenied;
    case EBADF:
      return kDosInvalidHandle;
    case ENOMEM:
      return kDosNotEnoughMemory;
    case ENOSPC:
    case EDQUOT:
      return kDosDiskWriteError;
    default:
      return fallback;
  }
}

char dos_Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Puts a newly opened handle into f, closing the one f still held.
void dos_Take(DosFile* f, int fd, std::string host) {
  // Reached only after the new open succeeded, so a failed open leaves f with the file it had.
  if (f->fd >= 0) close(f->fd);
  f->fd = fd;
  f->name = std::move(host);
}

// Opens host (a host name already) for reading as a regular file, back in
// blocking mode (a read that would wait must wait for the disk, not fail);
// touches no state of this file.
int dos_OpenRegular(const std::string& host, int* fd_out, uint64_t* size, int* host_error, unsigned* type = nullptr) {
  *fd_out = -1;
  *host_error = 0;
  // O_NONBLOCK: a FIFO named like an issue file must not hang the program;
  // it is refused below, like every entry that is not a regular file.
  const int fd = open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    *host_error = errno;
    return dos_FromErrno(errno, kDosFileNotFound);
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    *host_error = errno;
    close(fd);
    return kDosAccessDenied;
  }
  // The type is asked of the open descriptor, not of the name, so the entry cannot be exchanged
  // between the check and the use.
  if (!S_ISREG(st.st_mode)) {
    *host_error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    if (type != nullptr) *type = static_cast<unsigned>(st.st_mode & S_IFMT);
    close(fd);
    return kDosAccessDenied;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  *fd_out = fd;
  *size = static_cast<uint64_t>(st.st_size);
  return kDosOk;
}

}  // namespace

DosFile::~DosFile() {
  if (fd >= 0) close(fd);
}

// The source is set to -1, or both destructors would close the same descriptor number.
DosFile::DosFile(DosFile&& other) noexcept : fd(other.fd), name(std::move(other.name)) { other.fd = -1; }

DosFile& DosFile::operator=(DosFile&& other) noexcept {
  // Without this test a move onto itself would close the handle it is meant to keep.
  if (this != &other) {
    if (fd >= 0) close(fd);
    fd = other.fd;
    name = std::move(other.name);
    other.fd = -1;
  }
  return *this;
}

bool DosFaultHits(DosOp op, int* code) { return dos_Faulted(op, code); }

void DosNoteFailure(int dos_error, int host_error, std::string_view name) {
  g_dos_failure.dos_error = dos_error;
  g_dos_failure.host_error = host_error;
  // Cleared here because the callers know only an errno; DosOpenRead fills the type in after its
  // note is made.
  g_dos_failure.host_type = 0;
  g_dos_failure.name.assign(name);
}

std::string HostTypeReason(unsigned type) {
  switch (type) {
    case S_IFDIR:
      return "a directory, not a regular file";
    case S_IFIFO:
      return "a FIFO, not a regular file";
    case S_IFCHR:
    case S_IFBLK:
      return "a device, not a regular file";
    case S_IFSOCK:
      return "a socket, not a regular file";
    default:
      return "not a regular file";
  }
}

std::string DosFailureReason() {
  if (g_dos_failure.host_type != 0 && g_dos_failure.host_type != S_IFREG)
    return HostTypeReason(g_dos_failure.host_type);
  return std::strerror(g_dos_failure.host_error);
}

// The exact name is tried first, and the directory is read only when that does not exist. When
// nothing matches, the name comes back as given, so a create uses the caller's spelling and an
// open fails with the host's own error.
std::string DosHostName(std::string_view name) {
  std::string dir = ".";
  std::string base(name);
  if (auto slash = name.rfind('/'); slash != std::string_view::npos) {
    // For "/data" the slash is at 0 and is kept, since an empty directory name could not be
    // opened.
    dir = std::string(name.substr(0, slash == 0 ? 1 : slash));
    base = std::string(name.substr(slash + 1));
  }
  if (base.empty() || base == "." || base == "..") return std::string(name);
  struct stat st {};
  std::string exact = std::string(name);
  // lstat rather than stat: a symbolic link whose target is gone still counts as an existing
  // entry.
  if (lstat(exact.c_str(), &st) == 0) return exact;
  std::vector<std::string> matches;
  {
    HostDir d(dir.c_str());
    if (!d.open()) return exact;
    while (dirent* e = d.next())
      if (DosSameName(e->d_name, base)) matches.emplace_back(e->d_name);
  }
  if (matches.empty()) return exact;
  // Directory order is not fixed, so sorting makes the choice repeatable: with DATA.DBF and
  // Data.dbf present, data.dbf finds DATA.DBF, as capitals sort first.
  std::sort(matches.begin(), matches.end());
  return dir == "." && name.find('/') == std::string_view::npos ? matches.front()
                                                                : dir + "/" + matches.front();
}

int DosOpenRead(std::string_view name, DosFile* f) {
  dos_Start();
  int code = 0;
  if (dos_Faulted(DosOp::kOpen, &code)) return code;
  std::string host = DosHostName(name);
  int fd = -1, host_error = 0;
  unsigned type = 0;
  uint64_t size = 0;
  if (int err = dos_OpenRegular(host, &fd, &size, &host_error, &type)) {
    dos_Fail(err, host_error, host);
    // Must follow dos_Fail, which resets the type to 0.
    g_dos_failure.host_type = type;
    return err;
  }
  dos_Take(f, fd, std::move(host));
  return kDosOk;
}

int HostOpenRegular(std::string_view name, int* fd, uint64_t* size, HostWhy* why) {
  int host_error = 0;
  unsigned type = 0;
  // The name as given first: it is the one DosHostName would give whenever
  // it exists, and the directory is searched only when it does not.
  const std::string exact(name);
  int err = dos_OpenRegular(exact, fd, size, &host_error, &type);
  // Only a missing name is worth a search; a directory or a file without permission is already the
  // entry that was meant.
  if (err != kDosOk && host_error == ENOENT) {
    const std::string host = DosHostName(name);
    if (host != exact) {
      type = 0;
      err = dos_OpenRegular(host, fd, size, &host_error, &type);
    }
  }
  if (why != nullptr) *why = {host_error, type};
  return err;
}

int DosCreateNew(std::string_view name, DosFile* f) {
  dos_Start();
  int code = 0;
  if (dos_Faulted(DosOp::kCreate, &code)) return code;
  std::string host = DosHostName(name);
  // A missing file is the normal case here; any other failure means the old entry still stands, so
  // nothing is created.
  if (unlink(host.c_str()) != 0 && errno != ENOENT)
    return dos_Fail(dos_FromErrno(errno, kDosAccessDenied), errno, host);
  // O_EXCL makes the open fail if the name has come back since the unlink, instead of writing into
  // that entry.
  int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd < 0) return dos_Fail(dos_FromErrno(errno, kDosAccessDenied), errno, host);
  dos_Take(f, fd, std::move(host));
  return kDosOk;
}

int DosRead(DosFile& f, void* buf, uint32_t n, uint32_t* got) {
  *got = 0;
  dos_Start();
  int code = 0;
  if (dos_Faulted(DosOp::kRead, &code)) return code;
  if (f.fd < 0) return kDosFileNotOpen;
  // Called once per DosRead, however many host reads follow, and not at all for a file that is not
  // open.
  g_platform.present(kPresentBeforeRead);
  auto* p = static_cast<char*>(buf);
  while (*got < n) {
    ssize_t r = read(f.fd, p + *got, n - *got);
    if (r < 0) {
      if (errno == EINTR) continue;
      // EBADF alone keeps its own number, 6; every other errno is reported as 100.
      return dos_Fail(dos_FromErrno(errno, kDosDiskReadError) == kDosInvalidHandle ? kDosInvalidHandle
                                                                                   : kDosDiskReadError,
                      errno, f.name);
    }
    // The end of the file is no error: the caller sees it by *got being less than n.
    if (r == 0) break;
    *got += static_cast<uint32_t>(r);
  }
  return kDosOk;
}

int DosWrite(DosFile& f, const void* buf, uint32_t n) {
  dos_Start();
  int code = 0;
  if (dos_Faulted(DosOp::kWrite, &code)) return code;
  if (f.fd < 0) return kDosFileNotOpen;
  const auto* p = static_cast<const char*>(buf);
  uint32_t done = 0;
  while (done < n) {
    ssize_t w = write(f.fd, p + done, n - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      return dos_Fail(kDosDiskWriteError, errno, f.name);
    }
    // A write that takes nothing sets no errno and would repeat forever, so it is noted as a full
    // disk.
    if (w == 0) return dos_Fail(kDosDiskWriteError, ENOSPC, f.name);
    done += static_cast<uint32_t>(w);
  }
  return kDosOk;
}

int DosSeek(DosFile& f, uint32_t pos) {
  dos_Start();
  int code = 0;
  if (dos_Faulted(DosOp::kSeek, &code)) return code;
  if (f.fd < 0) return kDosFileNotOpen;
  if (lseek(f.fd, static_cast<off_t>(pos), SEEK_SET) < 0) return dos_Fail(kDosDiskReadError, errno, f.name);
  return kDosOk;
}

int DosFileSize(DosFile& f, uint32_t* size) {
  *size = 0;
  if (f.fd < 0) return kDosFileNotOpen;
  struct stat st {};
  if (fstat(f.fd, &st) != 0) return kDosDiskReadError;
  // DOS sizes are 32 bits; a larger host file is seen as its first 4 GB.
  *size = st.st_size > static_cast<off_t>(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(st.st_size);
  return kDosOk;
}

int DosClose(DosFile& f) {
  dos_Start();
  int code = 0;
  if (dos_Faulted(DosOp::kClose, &code)) return code;
  if (f.fd < 0) return kDosFileNotOpen;
  int r = close(f.fd);
  // Given up even if close failed, because the number may soon belong to another file; a second
  // DosClose then answers 103.
  f.fd = -1;
  return r == 0 ? kDosOk : dos_Fail(kDosDiskWriteError, errno, f.name);
}

int DosDelete(std::string_view name) {
  dos_Start();
  int code = 0;
  if (dos_Faulted(DosOp::kDelete, &code)) return code;
  std::string host = DosHostName(name);
  if (unlink(host.c_str()) != 0) return dos_Fail(dos_FromErrno(errno, kDosAccessDenied), errno, host);
  return kDosOk;
}

// Only A to Z are folded, byte by byte and without the locale, so ä and Ä in UTF-8 remain
// different names.
bool DosSameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (dos_Lower(a[i]) != dos_Lower(b[i])) return false;
  return true;
}

bool DosPatternMatch(std::string_view p, std::string_view s) {
  // Iterative wildcard match with one backtrack point for the last '*'.
  std::size_t pi = 0, si = 0, star = std::string_view::npos, mark = 0;
  while (si < s.size()) {
    if (pi < p.size() && (p[pi] == '?' || dos_Lower(p[pi]) == dos_Lower(s[si]))) {
      ++pi;
      ++si;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = si;
    } else if (star != std::string_view::npos) {
      // Lets the last '*' swallow one more character and tries again. For "*.DBF" and "a.b.dbf"
      // the first dot matches but b does not match D, so the star grows until it holds "a.b".
      pi = star + 1;
      si = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  // Pattern left over after the trailing stars means no match: "a?" does not match "a", since '?'
  // needs a character.
  return pi == p.size();
}

std::vector<DosDirEntry> DosListDirectory(std::string_view pattern) {
  std::vector<DosDirEntry> out;
  HostDir d(".");
  // A directory that cannot be opened gives the same empty list as one without matches.
  if (!d.open()) return out;
  while (dirent* e = d.next()) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    if (!DosPatternMatch(pattern, n)) continue;
    struct stat st {};
    // If lstat fails, as when the entry was just deleted, it is still listed with both flags
    // false. A symbolic link also has both false, as it is not followed.
    bool ok = lstat(e->d_name, &st) == 0;
    out.push_back(DosDirEntry{std::string(n), ok && S_ISDIR(st.st_mode), ok && S_ISREG(st.st_mode)});
  }
  std::sort(out.begin(), out.end(),
            [](const DosDirEntry& a, const DosDirEntry& b) { return a.name < b.name; });
  return out;
}

int DosGetCurrentDir(std::string* dir) {
  char buf[PATH_MAX];
  // On failure *dir keeps its old value.
  if (getcwd(buf, sizeof buf) == nullptr) return kDosPathNotFound;
  *dir = buf;
  return kDosOk;
}

int DosChangeDir(std::string_view dir) {
  std::string d(dir);
  // Changes the directory of the whole process, so relative names on other threads are affected
  // too.
  if (chdir(d.c_str()) != 0) return kDosPathNotFound;
  return kDosOk;
}
