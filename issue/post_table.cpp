// The post table from an issue's records, screen-free: the record taken into
// its place, the ordering pass, and the whole table from the .DBF's bytes.
#include "issue/post_table.h"

#include <algorithm>

namespace {

// The largest table: its places are numbered by 16-bit indexes.
constexpr uint32_t kMostPosts = 65535;

// Record numbers in the order of one field's values, equal values keeping
// the order they come in: a counting sort over the range of values present
// (one counter per value from the smallest to the largest, 65536 at most).
void pt_SortBy(const std::vector<uint16_t>& value, const std::vector<uint16_t>& in, std::vector<uint16_t>& out,
               std::vector<uint32_t>& start) {
  uint16_t lo = 0xFFFF, hi = 0;
  for (uint16_t v : value) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  start.assign(static_cast<std::size_t>(hi - lo) + 2, 0);
  for (uint16_t v : value) ++start[v - lo + 1u];
  for (std::size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
  for (uint16_t r : in) out[start[value[r] - lo]++] = r;
}

}  // namespace

void TakePostRecord(PostPlace* table, uint16_t r, uint16_t count, uint32_t next_free, const uint8_t* rec,
                    uint32_t reclen) {
  PostHeader& p = table[r].h;
  DbfParseRecord(rec, reclen, &p);
  p.selection_mark = 0;
  p.record_index = r;
  // 16-bit arithmetic: a smaller memo_block gives a large count; the last
  // post runs up to the next free block, one block more than it needs.
  if (r > 0) table[r - 1].h.block_count = static_cast<uint16_t>(p.memo_block - table[r - 1].h.memo_block);
  if (r + 1 == count) p.block_count = static_cast<uint16_t>(next_free - p.memo_block + 1);
}

// The records are sorted by number, then (stably) by category, and the
// posts moved once to their places, because inserting each post moves on
// average half the table.
void OrderPostTable(PostPlace* table, uint16_t count, PostOrderWork& work) {
  std::vector<uint16_t>& category = work.category;
  std::vector<uint16_t>& number = work.number;
  category.resize(count);
  number.resize(count);
  for (uint16_t r = 0; r < count; ++r) {
    category[r] = table[r].h.category;
    number[r] = table[r].h.post_number;
  }
  bool sorted = true;
  for (uint16_t r = 1; r < count && sorted; ++r)
    sorted = category[r - 1] != category[r] ? category[r - 1] < category[r] : number[r - 1] <= number[r];
  if (sorted) return;
  std::vector<uint16_t>& by_number = work.spare;
  std::vector<uint16_t>& source = work.source;
  source.resize(count);
  by_number.resize(count);
  for (uint16_t r = 0; r < count; ++r) source[r] = r;
  pt_SortBy(number, source, by_number, work.counts);
  pt_SortBy(category, by_number, source, work.counts);
  // Place i now wants the post of record source[i]. The posts are moved
  // along the cycles of that permutation, each once, without a copy of the
  // table; a place that has its post becomes its own source.
  for (uint16_t i = 0; i < count; ++i) {
    if (source[i] == i) continue;
    const PostPlace held = table[i];
    uint16_t to = i;
    for (uint16_t from = source[to]; from != i; from = source[to]) {
      table[to] = table[from];
      source[to] = to;
      to = from;
    }
    table[to] = held;
    source[to] = to;
  }
}

PostTableResult CheckPostTable(std::span<const uint8_t> dbf, DbfHeader* header) {
  const auto size = static_cast<uint32_t>(std::min<std::size_t>(dbf.size(), UINT32_MAX));
  if (size >= kDbfHeaderBytes) DbfParseHeader(dbf.data(), header);
  return JudgePostTable(*header, size);
}

PostTableResult JudgePostTable(const DbfHeader& header, uint32_t file_size) {
  PostTableResult res{};
  res.header = header;
  res.header_problem = DbfCheckHeader(header, file_size);
  if (res.header_problem != DbfProblem::kNone) {
    res.problem = PostTableProblem::kHeader;
    return res;
  }
  res.records = DbfRecordCount(file_size, header);
  if (res.records > kMostPosts) res.problem = PostTableProblem::kTooManyPosts;
  return res;
}
