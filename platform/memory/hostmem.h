// What the host says about its memory, in the place of the memory report
// DOS gave with MEM.EXE: main memory and swap, in KB, read from the
// kernel's memory summary with plain file reads.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct HostMemory {
  uint64_t total_kb;      // all main memory
  uint64_t available_kb;  // what new programs could still get
  uint64_t swap_total_kb;
  uint64_t swap_free_kb;
};

struct HostMemState {
  std::string meminfo_path;  // "/proc/meminfo"; tests point it elsewhere
};

extern HostMemState g_hostmem;

// The figures of a memory summary in the kernel's "Name:  value kB" lines.
// False when the main memory total is missing or the text is no such summary.
bool ParseMemInfo(std::string_view text, HostMemory* out);

// Reads and parses g_hostmem.meminfo_path; false when it cannot.
bool ReadHostMemory(HostMemory* out);
