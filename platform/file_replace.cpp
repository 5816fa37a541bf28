// A file replaced whole through a temporary file in the same directory and
// a rename. Reads g_dos_fault (create, write and close failures of tests).
#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

int frp_FromErrno(int e) {
  switch (e) {
    case ENOENT:
      return kDosPathNotFound;
    case ENOSPC:
    case EDQUOT:
      return kDosDiskWriteError;
    default:
      return kDosAccessDenied;
  }
}

}  // namespace

int DosReplaceBegin(std::string_view name, FileReplacement* r) {
  *r = FileReplacement{};
  if (name.empty() || name.find('/') != std::string_view::npos) return kDosPathNotFound;
  int code = 0;
  if (DosFaultHits(DosOp::kCreate, &code)) return code;
  r->final_name = DosHostName(name);
  // A hidden name of our own beside the file; mkstemp makes it new (never a
  // file or link someone left there).
  std::string tmpl = "." + r->final_name + ".XXXXXX";
  const int fd = mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return frp_FromErrno(errno);
  // mkstemp makes the file private; the finished file gets the mode a newly
  // created file would have.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  r->temp.fd = fd;
  r->temp.name = tmpl;
  r->temp_name = tmpl;
  return kDosOk;
}

int DosReplaceCommit(FileReplacement* r) {
  int code = 0;
  if (DosFaultHits(DosOp::kClose, &code)) {
    DosReplaceAbandon(r);
    return code;
  }
  // The data are on the disk before the name points at them, so that a
  // crash right after leaves the old file or the new one, never an empty one.
  const bool synced = fsync(r->temp.fd) == 0;
  const bool closed = close(r->temp.fd) == 0;
  r->temp.fd = -1;
  if (!synced || !closed) {
    DosReplaceAbandon(r);
    return kDosDiskWriteError;
  }
  if (std::rename(r->temp_name.c_str(), r->final_name.c_str()) != 0) {
    const int e = errno;
    DosReplaceAbandon(r);
    return frp_FromErrno(e);
  }
  r->temp_name.clear();
  return kDosOk;
}

void DosReplaceAbandon(FileReplacement* r) {
  if (r->temp.fd >= 0) {
    close(r->temp.fd);
    r->temp.fd = -1;
  }
  if (!r->temp_name.empty()) unlink(r->temp_name.c_str());
  r->temp_name.clear();
}
