// Whole files read into reusable buffers.
#include "platform/file_bytes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dosfile.h"

int ReadFileBytes(std::string_view name, FileBytes* b) {
  b->size = 0;
  DosFile f;
  if (int err = DosOpenRead(name, &f)) return err;
  struct stat st {};
  if (fstat(f.fd, &st) != 0) return kDosDiskReadError;
  const auto want = static_cast<std::size_t>(st.st_size);
  if (want > b->capacity) {
    // Not zeroed: the read fills what is used.
    b->data = std::make_unique_for_overwrite<uint8_t[]>(want);
    b->capacity = want;
  }
  // A file that shrinks meanwhile ends where the read ends; one that grows
  // is read as far as it was long.
  std::size_t got = 0;
  while (got < want) {
    const ssize_t n = read(f.fd, b->data.get() + got, want - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return kDosDiskReadError;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  b->size = got;
  return kDosOk;
}
