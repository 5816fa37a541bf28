// The post table of an issue made from its records without any screen: each
// record's header with its record index and block count, and the
// category-and-number order of the later issues. The content analysis
// builds its table with these; so does the command-line program, which
// reads many issues at once, each into a table of its own.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "issue/dbf.h"
#include "issue/post_header.h"

// Record r of count (rec[0] = deletion flag, reclen bytes) into table[r]:
// its header and record index, and the block count of the record before it
// (and of the last record, from the next free block). The text of a post
// runs up to the text of the next record in file order.
void TakePostRecord(PostPlace* table, uint16_t r, uint16_t count, uint32_t next_free, const uint8_t* rec,
                    uint32_t reclen);

// Buffers of the ordering pass, kept by the caller so that the next issue
// needs no new memory.
struct PostOrderWork {
  std::vector<uint16_t> category, number;  // of each record
  std::vector<uint16_t> source;            // the record each place of the table wants
  std::vector<uint16_t> spare;
  std::vector<uint32_t> counts;            // the counters of the counting sort
};

// Puts table[0 .. count-1] into category-and-number order, equal posts in
// file order: the order InsertPost builds post by post, made in one pass.
void OrderPostTable(PostPlace* table, uint16_t count, PostOrderWork& work);

// What keeps an issue's .DBF from giving a post table.
enum class PostTableProblem {
  kNone,
  kHeader,        // DbfCheckHeader found a problem (in *header_problem)
  kTooManyPosts,  // more records than a table can number (65535)
};

// The whole table of an issue from the bytes of its .DBF and the next free
// block of its .DBT: the header checked, every record taken, and ordered
// when `ordered` (UsesOrderedInsertion). each(r, rec, reclen), when given,
// sees every record after it is taken, in file order.
struct PostTableResult {
  PostTableProblem problem;
  DbfProblem header_problem;
  DbfHeader header;
  uint32_t records;  // as counted from the file size
};
template <typename Each>
PostTableResult ReadPostTable(std::span<const uint8_t> dbf, uint32_t next_free, bool ordered,
                              std::vector<PostPlace>* table, PostOrderWork& work, Each each);
PostTableResult CheckPostTable(std::span<const uint8_t> dbf, DbfHeader* header);
// The same judgement from the header alone (its first 12 bytes read, or
// zeros for a file shorter than that) and the file's size.
PostTableResult JudgePostTable(const DbfHeader& header, uint32_t file_size);

template <typename Each>
PostTableResult ReadPostTable(std::span<const uint8_t> dbf, uint32_t next_free, bool ordered,
                              std::vector<PostPlace>* table, PostOrderWork& work, Each each) {
  DbfHeader h{};
  PostTableResult res = CheckPostTable(dbf, &h);
  table->clear();
  if (res.problem != PostTableProblem::kNone) return res;
  const auto count = static_cast<uint16_t>(res.records);
  table->resize(count);
  for (uint16_t r = 0; r < count; ++r) {
    const uint8_t* rec = dbf.data() + h.header_length + static_cast<std::size_t>(r) * h.record_length;
    TakePostRecord(table->data(), r, count, next_free, rec, h.record_length);
    each(r, rec, h.record_length);
  }
  if (ordered && count > 1) OrderPostTable(table->data(), count, work);
  return res;
}
