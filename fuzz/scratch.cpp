// The fuzz targets' scratch directory, file writes and reads, and the cut of
// an input into an issue pair. State: the directory and the one the fuzzer
// was started in, as descriptors.
#include "fuzz/scratch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
// Both descriptors stay -1 until the first FuzzEnterScratch opens them together; later calls reuse
// them.
int fz_scratch_fd = -1;
int fz_home_fd = -1;
}  // namespace

const std::string& FuzzScratchDir(const char* name) {
  static const std::string dir = [name] {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/wirlo-" + name + "-fuzz-XXXXXX";
    // mkdtemp replaces the X's in place, so the template has to be a writable string.
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    return tmpl;
  }();
  // Registered after dir is constructed, so at exit the handler runs before dir is destroyed.
  static const bool removed_at_exit = [] {
    return std::atexit([] {
             std::error_code ec;
             std::filesystem::remove_all(dir, ec);
           }) == 0;
  }();
  (void)removed_at_exit;
  return dir;
}

void FuzzEnterScratch(const char* name) {
  if (fz_scratch_fd < 0) {
    fz_scratch_fd = open(FuzzScratchDir(name).c_str(), O_RDONLY | O_DIRECTORY);
    // Must be opened before the first fchdir below, while "." is still the starting directory.
    fz_home_fd = open(".", O_RDONLY | O_DIRECTORY);
    if (fz_scratch_fd < 0 || fz_home_fd < 0) std::abort();
  }
  if (fchdir(fz_scratch_fd) != 0) std::abort();
}

void FuzzLeaveScratch() {
  // Without an earlier FuzzEnterScratch the descriptor is -1, and this aborts.
  if (fchdir(fz_home_fd) != 0) std::abort();
}

void FuzzWriteFile(const std::string& path, std::span<const uint8_t> bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!f) std::abort();
}

std::string FuzzReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

FuzzIssuePair SplitIssuePair(const uint8_t* data, size_t size) {
  if (size < 4) return {{data, size}, {}};
  const uint32_t n = data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24;
  // The length is capped at what follows the prefix: with size 10, n = 2 gives 2 and 4 bytes, n =
  // 100 gives 6 and 0. Both spans point into data and copy nothing.
  const size_t dbf_size = n < size - 4 ? n : size - 4;
  return {{data + 4, dbf_size}, {data + 4 + dbf_size, size - 4 - dbf_size}};
}
