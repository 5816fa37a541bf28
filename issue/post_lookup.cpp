// The lookups of posts and issues the chain walks need. Reads g_issue (the
// current issue's name and post table, the issue list).
#include "issue/post_lookup.h"

#include <cstddef>
#include <string>

#include "issue/issue_state.h"

namespace {

// Characters pos and pos + 1 (1-based) of an issue name as a two-digit
// decimal number, or -1.
int lk_TwoDigits(std::string_view name, std::size_t pos) {
  // The second digit sits at index pos, so a name of exactly pos + 1 characters is enough:
  // "1997-03" has 7, which just allows pos 6.
  if (name.size() < pos + 1) return -1;
  const char hi = name[pos - 1], lo = name[pos];
  if (hi < '0' || hi > '9' || lo < '0' || lo > '9') return -1;
  return (hi - '0') * 10 + (lo - '0');
}

}  // namespace

int IssueNameYear(std::string_view name) { return lk_TwoDigits(name, 3); }
// Only the two digit positions are checked, not the separator, so "1997/03" also gives 3.
int IssueNameNumber(std::string_view name) { return lk_TwoDigits(name, 6); }
int CurrentIssueYear() { return IssueNameYear(g_issue.current_issue_name); }
int CurrentIssueNumber() { return IssueNameNumber(g_issue.current_issue_name); }

uint16_t FindPostIn(const PostPlace* table, uint16_t count, uint16_t category, uint16_t number) {
  for (unsigned i = 0; i < count; ++i) {
    const PostHeader& p = table[i].h;
    if (p.category == category && p.post_number == number) return static_cast<uint16_t>(i);
  }
  return kNoPostFound;
}

// The search includes start itself, so a caller going on after a hit at i passes i + 1 or gets the
// same post again.
uint16_t FindReferrerIn(const PostPlace* table, uint16_t count, int year, int issue_number, uint16_t category,
                        uint16_t number, uint16_t start) {
  for (unsigned i = start; i < count; ++i) {
    const PostHeader& p = table[i].h;
    if (p.ref_year == year && p.ref_issue == issue_number && p.ref_category == category &&
        p.ref_number == number)
      return static_cast<uint16_t>(i);
  }
  return kNoPostFound;
}

uint16_t FindPostByNumber(int year, int issue_number, uint16_t category, uint16_t number) {
  // FindPostIn compares only category and number; without this test a reference to another issue
  // would hit a like-numbered post here.
  if (year != CurrentIssueYear() || issue_number != CurrentIssueNumber()) return kNoPostFound;
  return FindPostIn(g_issue.post_table, g_issue.post_count, category, number);
}

// year and issue_number belong to the answered post, which may lie in another issue, so they are
// not compared with the current issue's name.
uint16_t FindNextReferrer(int year, int issue_number, uint16_t category, uint16_t number, uint16_t start) {
  return FindReferrerIn(g_issue.post_table, g_issue.post_count, year, issue_number, category, number, start);
}

int FindLoadedIssue(std::string_view name) {
  // Places count from 1, which leaves 0 free to mean not found.
  for (int k = 1; k <= g_issue.loaded_issue_count && k <= kMaxLoadedIssues; ++k)
    if (g_issue.issue_list[static_cast<std::size_t>(k)] == name) return k;
  return 0;
}
