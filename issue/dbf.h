// Reading an issue's two dBASE III files: the .DBF header and records by
// fixed byte positions, numeric fields by the field number rule, and the
// .DBT's 512-byte memo blocks. Only reads; never writes an issue file.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "issue/post_header.h"
#include "platform/files/dosfile.h"

constexpr uint32_t kMemoBlockSize = 512;
constexpr uint8_t kEndOfText = 26;  // 1Ah ends a memo text
constexpr uint16_t kMinRecordLength = 332;

constexpr uint32_t kDbfHeaderBytes = 12;  // all of the header that is read

struct DbfHeader {
  uint32_t stored_records;  // bytes 4-7, shown only
  uint16_t header_length;   // bytes 8-9
  uint16_t record_length;   // bytes 10-11, deletion flag included
  uint32_t data_start;      // header_length + 1
};

// Reads bytes 0 .. 11 (from the start, wherever the file stands). A file
// shorter than that is error 100 (disk read).
int DbfReadHeader(DosFile& f, DbfHeader* h);
// The same from the header's first 12 bytes already in memory.
void DbfParseHeader(const uint8_t* b, DbfHeader* h);

// What can be wrong with a header that was read, judged against the size of
// the file. Header lengths above 999 and record lengths above 500 are fine:
// records are read into buffers of the record length.
enum class DbfProblem {
  kNone,
  kTooShort,          // the file does not even hold the 12 header bytes
  kHeaderBeyondEnd,   // header length larger than the file
  kZeroRecordLength,
  kRecordTooShort,    // record length below 332: the fixed fields do not fit
};
DbfProblem DbfCheckHeader(const DbfHeader& h, uint32_t file_size);

// (file size - data start) div record length, in 32 bits; 0 when the record
// length is 0 or the data start lies beyond the file.
uint32_t DbfRecordCount(uint32_t file_size, const DbfHeader& h);

// Reads record r whole (rec[0] = its deletion flag, record_length bytes)
// from header length + r x record length; *got is less at the end of the file.
int DbfReadRecord(DosFile& f, const DbfHeader& h, uint32_t r, uint8_t* rec, uint32_t* got);

// The field number rule on a numeric text field (low 16 bits of the value).
uint16_t FieldNumber(std::string_view field);

// Builds a post header from one record (rec[0] = deletion flag, len bytes).
// Fields beyond len read as blanks. selection_mark and record_index are 0,
// block_count is left 0 for the analysis.
void DbfParseRecord(const uint8_t* rec, uint32_t len, PostHeader* out);

// The date the post came in (record offsets 1-8, a dBASE date YYYYMMDD) as
// YYYY-MM-DD; empty when the field does not hold eight digits.
std::string DbfPostDate(const uint8_t* rec, uint32_t len);

// The contributor card fields of a record, raw (blanks kept).
struct ContributorFields {
  std::string first_name, name, street, country, postcode, town, telephone, remark, fax;
  std::string pseudonym;
};
void DbfParseContributor(const uint8_t* rec, uint32_t len, ContributorFields* out);

// The next free block from the first 4 bytes of the .DBT; a file shorter
// than 4 bytes gives 0.
int DbtReadNextFree(DosFile& f, uint32_t* next_free);
// The same from the bytes the .DBT begins with, already read.
uint32_t DbtNextFree(std::span<const uint8_t> start);

// Block b of the .DBT: *got bytes (512, fewer at the end of the file, 0
// beyond it).
int DbtReadBlock(DosFile& f, uint32_t block, uint8_t out[kMemoBlockSize], uint32_t* got);
