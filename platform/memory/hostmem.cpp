// The host's memory figures for the memory report, read from the kernel's
// memory summary. Owns g_hostmem.
#include "platform/memory/hostmem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>

HostMemState g_hostmem{"/proc/meminfo"};

namespace {

// The summary is a few KB; anything far larger is not what we asked for.
constexpr size_t kMaxSummary = 64 * 1024;

// The value of the line "name: N kB", or false when there is none.
bool hm_Field(std::string_view text, std::string_view name, uint64_t* value) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.size() <= name.size() || line.substr(0, name.size()) != name || line[name.size()] != ':') continue;
    line.remove_prefix(name.size() + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    uint64_t v = 0;
    auto [p, ec] = std::from_chars(line.data(), line.data() + line.size(), v);
    if (ec != std::errc() || p == line.data()) return false;
    *value = v;
    return true;
  }
  return false;
}

}  // namespace

bool ParseMemInfo(std::string_view text, HostMemory* out) {
  HostMemory m{};
  if (!hm_Field(text, "MemTotal", &m.total_kb) || m.total_kb == 0) return false;
  if (!hm_Field(text, "MemAvailable", &m.available_kb)) {
    // Older kernels lack the estimate: free plus the caches they give back.
    uint64_t free_kb = 0, buffers = 0, cached = 0;
    if (!hm_Field(text, "MemFree", &free_kb)) return false;
    hm_Field(text, "Buffers", &buffers);
    hm_Field(text, "Cached", &cached);
    m.available_kb = free_kb + buffers + cached;
  }
  if (m.available_kb > m.total_kb) m.available_kb = m.total_kb;
  hm_Field(text, "SwapTotal", &m.swap_total_kb);
  hm_Field(text, "SwapFree", &m.swap_free_kb);
  if (m.swap_free_kb > m.swap_total_kb) m.swap_free_kb = m.swap_total_kb;
  *out = m;
  return true;
}

bool ReadHostMemory(HostMemory* out) {
  // Not blocking on a FIFO someone put there; the summary is a regular file
  // whose size the kernel reports as 0, so it is read to its end.
  int fd = open(g_hostmem.meminfo_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  std::string text;
  char buf[4096];
  while (text.size() < kMaxSummary) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      close(fd);
      return false;
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return ParseMemInfo(text, out);
}
