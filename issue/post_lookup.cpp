// The lookups of posts and issues the chain walks need. Reads g_issue (the
// current issue's name and post table, the issue list).
#include "issue/post_lookup.h"

#include <cstddef>
#include <string>

#include "issue/issue_state.h"

namespace {

// Characters pos and pos + 1 (1-based) of the current issue name as a
// two-digit decimal number, or -1.
int lk_TwoDigits(std::size_t pos) {
  const std::string& name = g_issue.current_issue_name;
  if (name.size() < pos + 1) return -1;
  const char hi = name[pos - 1], lo = name[pos];
  if (hi < '0' || hi > '9' || lo < '0' || lo > '9') return -1;
  return (hi - '0') * 10 + (lo - '0');
}

}  // namespace

int CurrentIssueYear() { return lk_TwoDigits(3); }
int CurrentIssueNumber() { return lk_TwoDigits(6); }

uint16_t FindPostByNumber(int year, int issue_number, uint16_t category, uint16_t number) {
  if (year != CurrentIssueYear() || issue_number != CurrentIssueNumber()) return kNoPostFound;
  for (unsigned i = 0; i < g_issue.post_count; ++i) {
    const PostHeader& p = Post(i);
    if (p.category == category && p.post_number == number) return static_cast<uint16_t>(i);
  }
  return kNoPostFound;
}

uint16_t FindNextReferrer(int year, int issue_number, uint16_t category, uint16_t number, uint16_t start) {
  for (unsigned i = start; i < g_issue.post_count; ++i) {
    const PostHeader& p = Post(i);
    if (p.ref_year == year && p.ref_issue == issue_number && p.ref_category == category &&
        p.ref_number == number)
      return static_cast<uint16_t>(i);
  }
  return kNoPostFound;
}

int FindLoadedIssue(std::string_view name) {
  for (int k = 1; k <= g_issue.loaded_issue_count && k <= kMaxLoadedIssues; ++k)
    if (g_issue.issue_list[static_cast<std::size_t>(k)] == name) return k;
  return 0;
}
