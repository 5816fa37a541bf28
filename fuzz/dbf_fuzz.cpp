// Fuzzes the issue file reader with a pair of files in one input: a 32-bit
// little-endian length, that many bytes of .DBF, the rest as .DBT (an input
// shorter than 4 bytes is a .DBF alone with an empty .DBT). The pair is
// written into a scratch directory and read the way the analysis and the
// text preparation read it: header and its check, record count, every
// record, and every memo block of every post.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/scratch.h"
#include "issue/dbf.h"

namespace {

// Reads a post's text as the viewer would: from memo_block on, at most
// block_count blocks (0: no limit), up to the block with 1Ah or the end.
void fz_ReadText(DosFile& dbt, uint16_t memo_block, uint16_t block_count) {
  uint8_t block[kMemoBlockSize];
  for (uint32_t n = 0; block_count == 0 || n < block_count; ++n) {
    uint32_t got = 0;
    if (DbtReadBlock(dbt, memo_block + n, block, &got) != kDosOk || got == 0) return;
    if (std::memchr(block, kEndOfText, got) != nullptr || got < kMemoBlockSize) return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const FuzzIssuePair pair = SplitIssuePair(data, size);
  const std::string dbf_name = FuzzScratchDir("dbf") + "/F.DBF";
  const std::string dbt_name = FuzzScratchDir("dbf") + "/F.DBT";
  FuzzWriteFile(dbf_name, pair.dbf);
  FuzzWriteFile(dbt_name, pair.dbt);

  DosFile dbf, dbt;
  if (DosOpenRead(dbf_name, &dbf) != kDosOk) std::abort();
  if (DosOpenRead(dbt_name, &dbt) != kDosOk) std::abort();
  DbfHeader h{};
  uint32_t file_size = 0;
  DosFileSize(dbf, &file_size);
  const int err = DbfReadHeader(dbf, &h);
  const DbfProblem problem = DbfCheckHeader(h, file_size);
  if ((err != kDosOk) != (problem == DbfProblem::kTooShort)) std::abort();
  if (err == kDosOk && problem == DbfProblem::kNone) {
    const uint32_t count = DbfRecordCount(file_size, h);
    if (count > 0 && uint64_t{count} * h.record_length + h.data_start > file_size) std::abort();
    uint32_t next_free = 0;
    DbtReadNextFree(dbt, &next_free);
    std::vector<uint8_t> rec(h.record_length);
    std::vector<PostHeader> posts(count);
    for (uint32_t r = 0; r < count; ++r) {
      uint32_t got = 0;
      if (DbfReadRecord(dbf, h, r, rec.data(), &got) != kDosOk || got != h.record_length) std::abort();
      DbfParseRecord(rec.data(), got, &posts[r]);
      if (posts[r].pseudonym_len != 24 || posts[r].topic_len != 50) std::abort();
      ContributorFields c;
      DbfParseContributor(rec.data(), got, &c);
    }
    // Block counts as the analysis derives them, wrapping at 16 bits.
    for (uint32_t r = 0; r < count; ++r) {
      const uint16_t blocks = r + 1 < count
                                  ? static_cast<uint16_t>(posts[r + 1].memo_block - posts[r].memo_block)
                                  : static_cast<uint16_t>(next_free - posts[r].memo_block + 1);
      fz_ReadText(dbt, posts[r].memo_block, blocks);
    }
  }
  DosClose(dbf);
  DosClose(dbt);
  return 0;
}
