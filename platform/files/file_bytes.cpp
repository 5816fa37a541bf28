// Files read whole into reusable buffers, or piece by piece.
#include "platform/files/file_bytes.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "platform/files/dosfile.h"

namespace {

constexpr std::size_t kHugePage = 2 * 1024 * 1024;

// Under AddressSanitizer a buffer is an allocation of the file's exact size,
// so that a read past the end of the first file is caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kExactBuffers = true;
#else
constexpr bool kExactBuffers = false;
#endif

// Room for n bytes. A buffer of a megabyte and more is mapped in whole huge
// pages and asks for them: taken page by page, its first filling would cost
// a fault for every 4 KB, more than the read itself. Where huge pages are off
// it comes in pages as before.
int fb_Allocate(std::size_t n, FileBytes* b) {
  if (kExactBuffers || n < kHugePage / 2) {
    b->data = std::unique_ptr<uint8_t[], FileBufferFree>(new (std::nothrow) uint8_t[std::max<std::size_t>(n, 1)]);
    if (!b->data) return kDosNotEnoughMemory;
    b->capacity = n;
    return kDosOk;
  }
  const std::size_t length = (n + kHugePage - 1) / kHugePage * kHugePage;
  void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return kDosNotEnoughMemory;
  madvise(p, length, MADV_HUGEPAGE);  // a hint: where it is refused, pages as usual
  b->data = std::unique_ptr<uint8_t[], FileBufferFree>(static_cast<uint8_t*>(p), FileBufferFree{length});
  b->capacity = length;
  return kDosOk;
}

}  // namespace

void FileBufferFree::operator()(uint8_t* p) const {
  if (length == 0) delete[] p;
  else munmap(p, length);
}

FilePieces::~FilePieces() {
  if (fd >= 0) close(fd);
}

int OpenFilePieces(std::string_view name, FilePieces* f) {
  if (f->fd >= 0) close(f->fd);
  f->fd = -1;
  f->why = {};
  return HostOpenRegular(name, &f->fd, &f->size, &f->why);
}

int ReadFilePiece(FilePieces& f, void* buf, std::size_t n, std::size_t* got) {
  *got = 0;
  auto* p = static_cast<uint8_t*>(buf);
  while (*got < n) {
    const ssize_t r = read(f.fd, p + *got, n - *got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      f.why = {errno, 0};
      return kDosDiskReadError;
    }
    if (r == 0) break;
    *got += static_cast<std::size_t>(r);
  }
  return kDosOk;
}

int ReadFilePieceAt(FilePieces& f, uint64_t at, void* buf, std::size_t n, std::size_t* got) {
  *got = 0;
  auto* p = static_cast<uint8_t*>(buf);
  while (*got < n) {
    const ssize_t r = pread(f.fd, p + *got, n - *got, static_cast<off_t>(at + *got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      f.why = {errno, 0};
      return kDosDiskReadError;
    }
    if (r == 0) break;
    *got += static_cast<std::size_t>(r);
    // At the size the file had when it was opened: no read more to learn
    // that it ends there. (A file that says it is empty, as /proc's do, is
    // read until a read says so.)
    if (f.size > 0 && at + *got >= f.size) break;
  }
  return kDosOk;
}

int ReadFileStart(FilePieces& f, uint64_t n, FileBytes* b) {
  b->size = 0;
  // Room for what the file says it holds, and more as it comes.
  std::size_t room = static_cast<std::size_t>(std::min<uint64_t>(n, std::max<uint64_t>(f.size, 4096)));
  for (;;) {
    if (room > b->capacity) {
      FileBytes bigger;
      if (fb_Allocate(room, &bigger) != kDosOk) {
        f.why = {ENOMEM, 0};
        return kDosNotEnoughMemory;
      }
      if (b->size > 0) std::memcpy(bigger.data.get(), b->data.get(), b->size);
      bigger.size = b->size;
      *b = std::move(bigger);
    }
    std::size_t got = 0;
    const std::size_t want = std::min<std::size_t>(room, static_cast<std::size_t>(n)) - b->size;
    if (int err = ReadFilePieceAt(f, b->size, b->data.get() + b->size, want, &got)) {
      b->size = 0;
      return err;
    }
    b->size += got;
    if (got < want || b->size >= n) return kDosOk;
    room = static_cast<std::size_t>(std::min<uint64_t>(n, static_cast<uint64_t>(room) * 2));
  }
}

int ReadFileBytes(std::string_view name, FileBytes* b, HostWhy* why) {
  b->size = 0;
  FilePieces f;
  HostWhy ignored;
  if (why == nullptr) why = &ignored;
  if (int err = OpenFilePieces(name, &f)) {
    *why = f.why;
    return err;
  }
  const auto want = static_cast<std::size_t>(f.size);
  if (want > b->capacity) {
    b->data.reset();
    b->capacity = 0;
    if (int err = fb_Allocate(want, b)) {
      *why = {ENOMEM, 0};
      return err;
    }
  }
  // A file that shrinks meanwhile ends where the read ends; one that grows
  // is read as far as it was long.
  std::size_t got = 0;
  if (int err = ReadFilePiece(f, b->data.get(), want, &got)) {
    *why = f.why;
    return err;
  }
  b->size = got;
  return kDosOk;
}
