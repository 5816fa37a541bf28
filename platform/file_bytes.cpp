// Files read whole into reusable buffers, or piece by piece.
#include "platform/file_bytes.h"

#include <unistd.h>

#include <cerrno>

#include "platform/dosfile.h"

FilePieces::~FilePieces() {
  if (fd >= 0) close(fd);
}

int OpenFilePieces(std::string_view name, FilePieces* f) {
  if (f->fd >= 0) close(f->fd);
  f->fd = -1;
  return HostOpenRegular(name, &f->fd, &f->size);
}

int ReadFilePiece(FilePieces& f, void* buf, std::size_t n, std::size_t* got) {
  *got = 0;
  auto* p = static_cast<uint8_t*>(buf);
  while (*got < n) {
    const ssize_t r = read(f.fd, p + *got, n - *got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return kDosDiskReadError;
    if (r == 0) break;
    *got += static_cast<std::size_t>(r);
  }
  return kDosOk;
}

int ReadFileBytes(std::string_view name, FileBytes* b) {
  b->size = 0;
  FilePieces f;
  if (int err = OpenFilePieces(name, &f)) return err;
  const auto want = static_cast<std::size_t>(f.size);
  if (want > b->capacity) {
    // Not zeroed: the read fills what is used.
    b->data = std::make_unique_for_overwrite<uint8_t[]>(want);
    b->capacity = want;
  }
  // A file that shrinks meanwhile ends where the read ends; one that grows
  // is read as far as it was long.
  std::size_t got = 0;
  if (int err = ReadFilePiece(f, b->data.get(), want, &got)) return err;
  b->size = got;
  return kDosOk;
}
