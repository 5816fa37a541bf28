// Slows down the reads of an issue's memo file, for the end-to-end tests of
// what the screen shows while the program waits on a slow disk: preloaded
// (LD_PRELOAD) into a reader, it sleeps WIRLO_SLOW_READ_MS milliseconds
// before each read of a file whose name ends in ".DBT" (in any case). Every
// other read goes through at once.
#include <dlfcn.h>
#include <strings.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using ReadFn = ssize_t (*)(int, void*, size_t);

bool sr_IsMemoFile(int fd) {
  char link[64], path[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n < 4) return false;
  path[n] = '\0';
  return strcasecmp(path + n - 4, ".dbt") == 0;
}

}  // namespace

extern "C" ssize_t read(int fd, void* buf, size_t n) {
  static ReadFn real = reinterpret_cast<ReadFn>(dlsym(RTLD_NEXT, "read"));
  if (fd > 2 && sr_IsMemoFile(fd)) {
    const char* ms = std::getenv("WIRLO_SLOW_READ_MS");
    const long wait = ms != nullptr ? std::atol(ms) : 0;
    struct timespec ts = {wait / 1000, (wait % 1000) * 1000000};
    nanosleep(&ts, nullptr);
  }
  return real(fd, buf, n);
}
