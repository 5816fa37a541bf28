// SwitchIssue: a loaded issue's slot fetched into the working area and its
// layout put in use. Writes g_issue (name, post table, counts); reads
// g_store.
#include "issue/switch_issue.h"

#include <cstddef>
#include <vector>

#include "issue/issue_state.h"
#include "issue/store.h"

void SwitchIssue(int k) {
  g_issue.current_issue_name = g_issue.issue_list[static_cast<std::size_t>(k)];
  if (g_store.store_ready) FetchSlot(k - 1, kSlotSizeKb);
  std::vector<uint8_t>& area = g_store.working_area;
  if (area.size() >= kPostTableOffset) {
    // The working area begins with the 114 category counters, 16 bits each,
    // low byte first as the analysis wrote them; the post table follows at
    // byte 232.
    for (int i = 0; i < kCategoryCounters; ++i) {
      const std::size_t at = 2 * static_cast<std::size_t>(i);
      g_issue.category_post_counts[i] = static_cast<uint16_t>(area[at] | area[at + 1] << 8);
    }
    g_issue.post_table = reinterpret_cast<PostPlace*>(area.data() + kPostTableOffset);
  }
  g_issue.post_count = g_issue.issue_post_count[static_cast<std::size_t>(k)];
}
