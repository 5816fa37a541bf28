// A log of the back end's decisions for finding terminal trouble: what came
// from the terminal and which keys it made, what each screen update cost and
// whether it scrolled. Off unless WIRLO_TERM_LOG names a file. Reads g_term.
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/term/term_state.h"

namespace {
int log_fd = -1;
}  // namespace

void LogOpen() {
  const char* path = std::getenv("WIRLO_TERM_LOG");
  if (path == nullptr || *path == '\0' || log_fd >= 0) return;
  log_fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

bool LogOn() { return log_fd >= 0; }

void LogLine(const char* fmt, ...) {
  if (log_fd < 0) return;
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(buf, sizeof buf - 1, fmt, ap);
  va_end(ap);
  if (n < 0) return;
  size_t len = static_cast<size_t>(n) < sizeof buf - 1 ? static_cast<size_t>(n) : sizeof buf - 2;
  buf[len++] = '\n';
  ssize_t ignored = write(log_fd, buf, len);
  (void)ignored;
}

void LogBytes(const char* what, std::string_view bytes) {
  if (log_fd < 0) return;
  std::string hex;
  for (size_t i = 0; i < bytes.size() && i < 64; ++i) {
    char b[4];
    std::snprintf(b, sizeof b, " %02x", static_cast<unsigned char>(bytes[i]));
    hex += b;
  }
  if (bytes.size() > 64) hex += " ...";
  LogLine("%s (%zu):%s", what, bytes.size(), hex.c_str());
}
