/*
 * Checks the reading of the host's memory figures, in kB, first from fixed texts and then through
 * the path in g_hostmem. That path is global, so the second test puts it back when done.
 */
#include "platform/memory/hostmem.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(HostMemTest, ParsesTheKernelSummary) {
  struct Case {
    const char* text;
    bool ok;
    // Looked at only when ok is true. In the case without an estimate, available is 100 + 10 + 200
    // = 310.
    HostMemory want;
  } cases[] = {
      {"MemTotal: 1000 kB\nMemFree: 100 kB\nMemAvailable: 600 kB\nSwapTotal: 50 kB\nSwapFree: 20 kB\n", true,
       {1000, 600, 50, 20}},
      // An older kernel without the estimate: free plus caches.
      {"MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 10 kB\nCached: 200 kB\n", true, {1000, 310, 0, 0}},
      // Names are whole: "MemTotalX" is not "MemTotal"; figures above the total are cut.
      {"MemTotalX: 5 kB\nMemTotal:\t800 kB\nMemAvailable: 900 kB\nSwapTotal: 1 kB\nSwapFree: 2 kB", true,
       {800, 800, 1, 1}},
      {"MemFree: 100 kB\nMemAvailable: 600 kB\n", false, {}},
      {"MemTotal: 1000 kB\n", false, {}},
      {"MemTotal: 0 kB\nMemAvailable: 0 kB\n", false, {}},
      {"MemTotal: -5 kB\nMemAvailable: 1 kB\n", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Filled with 7s so that a figure missing from the text must be set to 0 by the parser and not
    // just left alone.
    HostMemory m{7, 7, 7, 7};
    ASSERT_EQ(ParseMemInfo(c.text, &m), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(m.total_kb, c.want.total_kb);
    EXPECT_EQ(m.available_kb, c.want.available_kb);
    EXPECT_EQ(m.swap_total_kb, c.want.swap_total_kb);
    EXPECT_EQ(m.swap_free_kb, c.want.swap_free_kb);
  }
}

TEST(HostMemTest, ReadsOnlyARegularFile) {
  HostMemory m{};
  // A host without /proc skips this part.
  if (std::filesystem::exists("/proc/meminfo")) {
    EXPECT_TRUE(ReadHostMemory(&m));
    EXPECT_GT(m.total_kb, 0u);
  }
  const std::string saved = g_hostmem.meminfo_path;
  for (const char* path : {"/", "/nonexistent/meminfo"}) {
    g_hostmem.meminfo_path = path;
    EXPECT_FALSE(ReadHostMemory(&m)) << path;
  }
  // The loop uses EXPECT and not ASSERT, so a failure there still reaches this line.
  g_hostmem.meminfo_path = saved;
}

}  // namespace
