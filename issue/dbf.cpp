// The issue file reader: the .DBF header, records taken field by field from
// fixed byte positions, numeric text fields by the field number rule, and
// the 512-byte blocks of the .DBT. Holds no state; reads through dosfile.
#include "issue/dbf.h"

#include <algorithm>
#include <cstring>

namespace {

// Record offsets (deletion flag = 0). The field descriptors of the header
// are never looked at: every issue of the forum was made with this one
// layout, so a table with another layout is read wrongly, without a word.
constexpr uint32_t kOffType = 9;
constexpr uint32_t kOffCategory = 18, kLenCategory = 4;
constexpr uint32_t kOffNumber = 23, kLenNumber = 3;
constexpr uint32_t kOffMemo = 26, kLenMemo = 10;
constexpr uint32_t kOffPseudonym = 37, kLenPseudonym = 24;
constexpr uint32_t kOffFirstName = 61, kLenFirstName = 20;
constexpr uint32_t kOffName = 81, kLenName = 30;
constexpr uint32_t kOffStreet = 111, kLenStreet = 30;
constexpr uint32_t kOffCountry = 141, kLenCountry = 3;
constexpr uint32_t kOffPostcode = 144, kLenPostcode = 5;
constexpr uint32_t kOffTown = 149, kLenTown = 30;
constexpr uint32_t kOffTelephone = 179, kLenTelephone = 20;
constexpr uint32_t kOffRemark = 199, kLenRemark = 20;
constexpr uint32_t kOffFax = 219, kLenFax = 20;
constexpr uint32_t kOffTopic = 241, kLenTopic = 50;
constexpr uint32_t kOffRefIssue = 316, kLenRefIssue = 2;
constexpr uint32_t kOffRefYear = 321, kLenRefYear = 2;
constexpr uint32_t kOffRefCategory = 324, kLenRefCategory = 4;
constexpr uint32_t kOffRefNumber = 329, kLenRefNumber = 3;

constexpr uint32_t kHeaderBytes = 12;

uint32_t dbf_U16(const uint8_t* p) { return p[0] | static_cast<uint32_t>(p[1]) << 8; }
uint32_t dbf_U32(const uint8_t* p) { return dbf_U16(p) | dbf_U16(p + 2) << 16; }

// The bytes of a field; the part of it beyond the record's end reads as
// blanks, so a short record never makes us read past its buffer.
std::string dbf_Field(const uint8_t* rec, uint32_t len, uint32_t off, uint32_t width) {
  std::string s(width, ' ');
  for (uint32_t i = 0; i < width && off + i < len; ++i) s[i] = static_cast<char>(rec[off + i]);
  return s;
}

int dbf_HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The field number rule, with the whole 32-bit value.
int32_t dbf_FieldValue(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  if (i == field.size()) return 0;
  const bool hex = field[i] == '$';
  bool negative = false;
  if (hex) {
    ++i;
  } else if (field[i] == '+' || field[i] == '-') {
    negative = field[i] == '-';
    ++i;
  }
  if (i == field.size()) return 0;  // a sign or "$" with no digits
  constexpr uint32_t kLimit = 0x7FFFFFFF;  // the value must fit in 31 bits
  uint32_t value = 0;
  for (; i < field.size(); ++i) {
    const int d = hex ? dbf_HexDigit(field[i]) : (field[i] >= '0' && field[i] <= '9' ? field[i] - '0' : -1);
    if (d < 0) return 0;  // a blank behind the digits, a letter, a second sign
    const uint32_t base = hex ? 16 : 10;
    if (value > (kLimit - static_cast<uint32_t>(d)) / base) return 0;
    value = value * base + static_cast<uint32_t>(d);
  }
  return negative ? -static_cast<int32_t>(value) : static_cast<int32_t>(value);
}

uint16_t dbf_Number(const uint8_t* rec, uint32_t len, uint32_t off, uint32_t width) {
  return static_cast<uint16_t>(static_cast<uint32_t>(dbf_FieldValue(dbf_Field(rec, len, off, width))) & 0xFFFF);
}

void dbf_CopyText(const uint8_t* rec, uint32_t len, uint32_t off, uint32_t width, char* dst, uint8_t* dst_len) {
  const std::string s = dbf_Field(rec, len, off, width);
  std::memcpy(dst, s.data(), width);
  *dst_len = static_cast<uint8_t>(width);
}

}  // namespace

int DbfReadHeader(DosFile& f, DbfHeader* h) {
  *h = DbfHeader{};
  if (int err = DosSeek(f, 0)) return err;
  uint8_t b[kHeaderBytes];
  uint32_t got = 0;
  if (int err = DosRead(f, b, kHeaderBytes, &got)) return err;
  if (got < kHeaderBytes) return kDosDiskReadError;
  h->stored_records = dbf_U32(b + 4);
  h->header_length = static_cast<uint16_t>(dbf_U16(b + 8));
  h->record_length = static_cast<uint16_t>(dbf_U16(b + 10));
  h->data_start = h->header_length + 1u;
  return kDosOk;
}

DbfProblem DbfCheckHeader(const DbfHeader& h, uint32_t file_size) {
  if (file_size < kHeaderBytes) return DbfProblem::kTooShort;
  if (h.header_length > file_size) return DbfProblem::kHeaderBeyondEnd;
  if (h.record_length == 0) return DbfProblem::kZeroRecordLength;
  if (h.record_length < kMinRecordLength) return DbfProblem::kRecordTooShort;
  return DbfProblem::kNone;
}

uint32_t DbfRecordCount(uint32_t file_size, const DbfHeader& h) {
  // The count comes from the file size, not from the header: the end-of-file
  // byte 1Ah behind the last record completes it, so a file that lacks that
  // byte loses its last record here. 32 bits on purpose: the caller must see
  // a count above 65535 to refuse it.
  if (h.record_length == 0 || h.data_start > file_size) return 0;
  return (file_size - h.data_start) / h.record_length;
}

int DbfReadRecord(DosFile& f, const DbfHeader& h, uint32_t r, uint8_t* rec, uint32_t* got) {
  *got = 0;
  const uint64_t pos = h.header_length + static_cast<uint64_t>(r) * h.record_length;
  if (pos > UINT32_MAX) return kDosOk;
  if (int err = DosSeek(f, static_cast<uint32_t>(pos))) return err;
  return DosRead(f, rec, h.record_length, got);
}

uint16_t FieldNumber(std::string_view field) {
  return static_cast<uint16_t>(static_cast<uint32_t>(dbf_FieldValue(field)) & 0xFFFF);
}

void DbfParseRecord(const uint8_t* rec, uint32_t len, PostHeader* out) {
  *out = BlankPostHeader();
  out->post_type = kOffType < len ? rec[kOffType] : ' ';
  out->category = dbf_Number(rec, len, kOffCategory, kLenCategory);
  out->post_number = dbf_Number(rec, len, kOffNumber, kLenNumber);
  out->memo_block = dbf_Number(rec, len, kOffMemo, kLenMemo);
  dbf_CopyText(rec, len, kOffPseudonym, kLenPseudonym, out->pseudonym, &out->pseudonym_len);
  dbf_CopyText(rec, len, kOffTopic, kLenTopic, out->topic, &out->topic_len);
  // The reference bytes keep the low 8 bits of their number.
  out->ref_issue = static_cast<uint8_t>(dbf_Number(rec, len, kOffRefIssue, kLenRefIssue) & 0xFF);
  out->ref_year = static_cast<uint8_t>(dbf_Number(rec, len, kOffRefYear, kLenRefYear) & 0xFF);
  out->ref_category = dbf_Number(rec, len, kOffRefCategory, kLenRefCategory);
  out->ref_number = dbf_Number(rec, len, kOffRefNumber, kLenRefNumber);
}

void DbfParseContributor(const uint8_t* rec, uint32_t len, ContributorFields* out) {
  out->pseudonym = dbf_Field(rec, len, kOffPseudonym, kLenPseudonym);
  out->first_name = dbf_Field(rec, len, kOffFirstName, kLenFirstName);
  out->name = dbf_Field(rec, len, kOffName, kLenName);
  out->street = dbf_Field(rec, len, kOffStreet, kLenStreet);
  out->country = dbf_Field(rec, len, kOffCountry, kLenCountry);
  out->postcode = dbf_Field(rec, len, kOffPostcode, kLenPostcode);
  out->town = dbf_Field(rec, len, kOffTown, kLenTown);
  out->telephone = dbf_Field(rec, len, kOffTelephone, kLenTelephone);
  out->remark = dbf_Field(rec, len, kOffRemark, kLenRemark);
  out->fax = dbf_Field(rec, len, kOffFax, kLenFax);
}

int DbtReadNextFree(DosFile& f, uint32_t* next_free) {
  *next_free = 0;
  if (int err = DosSeek(f, 0)) return err;
  uint8_t b[4];
  uint32_t got = 0;
  if (int err = DosRead(f, b, 4, &got)) return err;
  if (got == 4) *next_free = dbf_U32(b);
  return kDosOk;
}

int DbtReadBlock(DosFile& f, uint32_t block, uint8_t out[kMemoBlockSize], uint32_t* got) {
  *got = 0;
  std::fill(out, out + kMemoBlockSize, uint8_t{0});
  const uint64_t pos = static_cast<uint64_t>(block) * kMemoBlockSize;
  if (pos > UINT32_MAX) return kDosOk;  // beyond any DOS file
  if (int err = DosSeek(f, static_cast<uint32_t>(pos))) return err;
  return DosRead(f, out, kMemoBlockSize, got);
}
