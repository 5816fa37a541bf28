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

constexpr uint32_t kHeaderBytes = kDbfHeaderBytes;
constexpr uint32_t kOffDate = 1, kLenDate = 8;

uint32_t dbf_U16(const uint8_t* p) { return p[0] | static_cast<uint32_t>(p[1]) << 8; }
uint32_t dbf_U32(const uint8_t* p) { return dbf_U16(p) | dbf_U16(p + 2) << 16; }

// Every fixed field lies in the first kMinRecordLength bytes of a record.
static_assert(kOffRefNumber + kLenRefNumber <= kMinRecordLength);

// The first kMinRecordLength bytes of a record, where all its fields are
// read in place. A record that is shorter (a cut-off file, a header that
// lies) is copied into `padded` behind blanks first: the part of a field
// beyond the record's end then reads as blanks, and no field is ever read
// past the caller's buffer.
const uint8_t* dbf_FixedPart(const uint8_t* rec, uint32_t len, uint8_t (&padded)[kMinRecordLength]) {
  if (len >= kMinRecordLength) return rec;
  std::memset(padded, ' ', sizeof padded);
  if (len > 0) std::memcpy(padded, rec, len);
  return padded;
}

std::string_view dbf_View(const uint8_t* fixed, uint32_t off, uint32_t width) {
  return {reinterpret_cast<const char*>(fixed) + off, width};
}

constexpr uint64_t kValueLimit = 0x7FFFFFFF;  // a field's value must fit in 31 bits

int dbf_HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The field number rule, with the whole 32-bit value. The value is built in
// 64 bits, so one comparison per digit finds a value beyond 31 bits.
int32_t dbf_FieldValue(std::string_view field) {
  // A field that ends in a blank is 0 whatever comes before: either it is
  // blanks only, or a blank follows what stands in it. Checked first because
  // a reference field of a post that answers none is blank.
  if (field.empty() || field.back() == ' ') return 0;
  const char* p = field.data();
  const char* const end = p + field.size();
  while (*p == ' ') ++p;  // stops at the last byte at the latest
  const bool hex = *p == '$';
  const bool negative = *p == '-';
  if (hex || *p == '+' || *p == '-') ++p;
  if (p == end) return 0;  // a sign or "$" with no digits
  uint64_t value = 0;
  if (hex) {
    for (; p != end; ++p) {
      const int d = dbf_HexDigit(*p);
      if (d < 0) return 0;  // a blank behind the digits, a letter, a sign
      value = value * 16 + static_cast<uint64_t>(d);
      if (value > kValueLimit) return 0;
    }
  } else {
    for (; p != end; ++p) {
      const auto d = static_cast<uint8_t>(*p - '0');
      if (d > 9) return 0;  // a blank behind the digits, a letter, a second sign
      value = value * 10 + d;
      if (value > kValueLimit) return 0;
    }
  }
  const auto v = static_cast<int32_t>(value);
  return negative ? -v : v;
}

uint16_t dbf_Low16(int32_t value) { return static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFF); }

uint16_t dbf_Number(const uint8_t* fixed, uint32_t off, uint32_t width) {
  return dbf_Low16(dbf_FieldValue(dbf_View(fixed, off, width)));
}

std::string dbf_Text(const uint8_t* fixed, uint32_t off, uint32_t width) {
  return std::string(dbf_View(fixed, off, width));
}

}  // namespace

int DbfReadHeader(DosFile& f, DbfHeader* h) {
  *h = DbfHeader{};
  if (int err = DosSeek(f, 0)) return err;
  uint8_t b[kHeaderBytes];
  uint32_t got = 0;
  if (int err = DosRead(f, b, kHeaderBytes, &got)) return err;
  if (got < kHeaderBytes) return kDosDiskReadError;
  DbfParseHeader(b, h);
  return kDosOk;
}

void DbfParseHeader(const uint8_t* b, DbfHeader* h) {
  h->stored_records = dbf_U32(b + 4);
  h->header_length = static_cast<uint16_t>(dbf_U16(b + 8));
  h->record_length = static_cast<uint16_t>(dbf_U16(b + 10));
  h->data_start = h->header_length + 1u;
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

uint16_t FieldNumber(std::string_view field) { return dbf_Low16(dbf_FieldValue(field)); }

void DbfParseRecord(const uint8_t* rec, uint32_t len, PostHeader* out) {
  uint8_t padded[kMinRecordLength];
  const uint8_t* f = dbf_FixedPart(rec, len, padded);
  // Every byte of the header is set below, without clearing it first.
  out->post_type = f[kOffType];
  out->category = dbf_Number(f, kOffCategory, kLenCategory);
  out->post_number = dbf_Number(f, kOffNumber, kLenNumber);
  out->memo_block = dbf_Number(f, kOffMemo, kLenMemo);
  static_assert(sizeof out->pseudonym == kLenPseudonym && sizeof out->topic == kLenTopic);
  std::memcpy(out->pseudonym, f + kOffPseudonym, kLenPseudonym);
  out->pseudonym_len = kLenPseudonym;
  std::memcpy(out->topic, f + kOffTopic, kLenTopic);
  out->topic_len = kLenTopic;
  // The reference bytes keep the low 8 bits of their number.
  out->ref_issue = static_cast<uint8_t>(dbf_Number(f, kOffRefIssue, kLenRefIssue) & 0xFF);
  out->ref_year = static_cast<uint8_t>(dbf_Number(f, kOffRefYear, kLenRefYear) & 0xFF);
  out->ref_category = dbf_Number(f, kOffRefCategory, kLenRefCategory);
  out->ref_number = dbf_Number(f, kOffRefNumber, kLenRefNumber);
  out->block_count = 0;
  out->selection_mark = 0;
  out->record_index = 0;
}

std::string DbfPostDate(const uint8_t* rec, uint32_t len) {
  uint8_t padded[kMinRecordLength];
  const std::string_view d = dbf_View(dbf_FixedPart(rec, len, padded), kOffDate, kLenDate);
  if (!std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; })) return {};
  return std::string(d.substr(0, 4)) + "-" + std::string(d.substr(4, 2)) + "-" + std::string(d.substr(6, 2));
}

void DbfParseContributor(const uint8_t* rec, uint32_t len, ContributorFields* out) {
  uint8_t padded[kMinRecordLength];
  const uint8_t* f = dbf_FixedPart(rec, len, padded);
  out->pseudonym = dbf_Text(f, kOffPseudonym, kLenPseudonym);
  out->first_name = dbf_Text(f, kOffFirstName, kLenFirstName);
  out->name = dbf_Text(f, kOffName, kLenName);
  out->street = dbf_Text(f, kOffStreet, kLenStreet);
  out->country = dbf_Text(f, kOffCountry, kLenCountry);
  out->postcode = dbf_Text(f, kOffPostcode, kLenPostcode);
  out->town = dbf_Text(f, kOffTown, kLenTown);
  out->telephone = dbf_Text(f, kOffTelephone, kLenTelephone);
  out->remark = dbf_Text(f, kOffRemark, kLenRemark);
  out->fax = dbf_Text(f, kOffFax, kLenFax);
}

int DbtReadNextFree(DosFile& f, uint32_t* next_free) {
  *next_free = 0;
  if (int err = DosSeek(f, 0)) return err;
  uint8_t b[4];
  uint32_t got = 0;
  if (int err = DosRead(f, b, 4, &got)) return err;
  *next_free = DbtNextFree({b, got});
  return kDosOk;
}

uint32_t DbtNextFree(std::span<const uint8_t> start) { return start.size() >= 4 ? dbf_U32(start.data()) : 0; }

int DbtReadBlock(DosFile& f, uint32_t block, uint8_t out[kMemoBlockSize], uint32_t* got) {
  *got = 0;
  std::fill(out, out + kMemoBlockSize, uint8_t{0});
  const uint64_t pos = static_cast<uint64_t>(block) * kMemoBlockSize;
  if (pos > UINT32_MAX) return kDosOk;  // beyond any DOS file
  if (int err = DosSeek(f, static_cast<uint32_t>(pos))) return err;
  return DosRead(f, out, kMemoBlockSize, got);
}
