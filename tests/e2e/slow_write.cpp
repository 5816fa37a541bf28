// Slows down the writes into the hidden file of an export, for the
// end-to-end tests that end the program while the file is being written:
// preloaded (LD_PRELOAD) into a reader, it sleeps WIRLO_SLOW_WRITE_MS
// milliseconds before each write into a file whose name begins with "." and
// holds ".wirlo-". Every other write goes through at once.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using WriteFn = ssize_t (*)(int, const void*, size_t);

bool sw_IsExportTemporary(int fd) {
  char link[64], path[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return false;
  path[n] = '\0';
  const char* base = std::strrchr(path, '/');
  base = base != nullptr ? base + 1 : path;
  return base[0] == '.' && std::strstr(base, ".wirlo-") != nullptr;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* buf, size_t n) {
  static WriteFn real = reinterpret_cast<WriteFn>(dlsym(RTLD_NEXT, "write"));
  if (fd > 2 && sw_IsExportTemporary(fd)) {
    const char* ms = std::getenv("WIRLO_SLOW_WRITE_MS");
    const long wait = ms != nullptr ? std::atol(ms) : 0;
    struct timespec ts = {wait / 1000, (wait % 1000) * 1000000};
    nanosleep(&ts, nullptr);
  }
  return real(fd, buf, n);
}
