// The issue writer: builds the bytes of a .DBF/.DBT pair from sample posts.
// It keeps its own description of the record layout (the field table below)
// rather than borrowing the reader's offsets, so that the two check each
// other. Reads and writes no program state.
#include "tools/lib/issue_writer.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace {

// One field of the record layout. The readers take every field from its
// fixed position, so the order and widths here are the file format; the
// names only appear in the field descriptors. Fields the programs do not
// read get plausible names so that the table opens in any dBASE tool.
struct wr_Field {
  const char* name;  // at most 10 characters
  char type;         // C, N, D, M or L
  uint8_t width;
};

enum wr_Slot {
  kDate, kType, kIssue, kCategory, kStatus, kNumber, kMemo, kPrinted, kPseudonym,
  kFirstName, kName, kStreet, kCountry, kPostcode, kTown, kTelephone, kRemark, kFax,
  kCode, kTopic, kMailbox, kRefIssue, kRefGap1, kRefYear, kRefGap2, kRefCategory,
  kRefGap3, kRefNumber, kFieldCount
};

// Starts at record offset 1 (offset 0 is the deletion flag) and ends at 331.
constexpr wr_Field kFields[kFieldCount] = {
    {"EINGANG", 'D', 8},     // 1-8
    {"ART", 'C', 1},         // 9
    {"AUSGABE", 'C', 8},     // 10-17
    {"RUBRIK", 'N', 4},      // 18-21
    {"STATUS", 'C', 1},      // 22
    {"NUMMER", 'N', 3},      // 23-25
    {"TEXT", 'M', 10},       // 26-35
    {"GEDRUCKT", 'L', 1},    // 36
    {"PSEUDO", 'C', 24},     // 37-60
    {"VORNAME", 'C', 20},    // 61-80
    {"NAME", 'C', 30},       // 81-110
    {"STRASSE", 'C', 30},    // 111-140
    {"LAND", 'C', 3},        // 141-143
    {"PLZ", 'C', 5},         // 144-148
    {"ORT", 'C', 30},        // 149-178
    {"TELEFON", 'C', 20},    // 179-198
    {"VERMERK", 'C', 20},    // 199-218
    {"FAX", 'C', 20},        // 219-238
    {"KENNUNG", 'C', 2},     // 239-240
    {"THEMA", 'C', 50},      // 241-290
    {"MAILBOX", 'C', 25},    // 291-315
    {"BZ_HEFT", 'C', 2},     // 316-317, two digits with a leading zero
    {"BZ_FREI1", 'C', 3},    // 318-320
    {"BZ_JAHR", 'C', 2},     // 321-322, two digits with a leading zero
    {"BZ_FREI2", 'C', 1},    // 323
    {"BZ_RUBRIK", 'N', 4},   // 324-327
    {"BZ_FREI3", 'C', 1},    // 328
    {"BZ_NUMMER", 'N', 3},   // 329-331
};

constexpr uint8_t kFillerWidth = 250;  // widths of the filler fields behind 331
constexpr uint32_t kMemoBlockBytes = 512;  // a memo block

void wr_Put16(std::string& s, size_t at, uint32_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void wr_Put32(std::string& s, size_t at, uint32_t v) {
  wr_Put16(s, at, v & 0xFFFF);
  wr_Put16(s, at + 2, v >> 16);
}

// Raw text, padded with blanks or cut to the width.
std::string wr_Text(const std::string& s, size_t width) {
  std::string out = s.substr(0, width);
  out.resize(width, ' ');
  return out;
}

// A numeric field as dBASE writes it: right-aligned with leading blanks; a
// value too wide for the field becomes asterisks.
std::string wr_Number(uint32_t v, size_t width) {
  std::string digits = std::to_string(v);
  if (digits.size() > width) return std::string(width, '*');
  return std::string(width - digits.size(), ' ') + digits;
}

struct wr_Layout {
  std::vector<wr_Field> fields;  // as described in the header
  std::vector<uint32_t> offsets; // record offset of each field
  uint16_t record_length;
};

// The fields that fit into the record length, plus fillers up to its end.
wr_Layout wr_MakeLayout(uint16_t record_length) {
  wr_Layout l;
  l.record_length = record_length;
  uint32_t at = 1;
  for (const wr_Field& f : kFields) {
    if (at + f.width > record_length) break;
    l.fields.push_back(f);
    l.offsets.push_back(at);
    at += f.width;
  }
  static const char* const kFillerNames[] = {"RESERVE1", "RESERVE2", "RESERVE3", "RESERVE4",
                                             "RESERVE5", "RESERVE6", "RESERVE7", "RESERVE8"};
  size_t filler = 0;
  while (at < record_length) {
    const uint8_t width = static_cast<uint8_t>(std::min<uint32_t>(kFillerWidth, record_length - at));
    l.fields.push_back({kFillerNames[filler % 8], 'C', width});
    l.offsets.push_back(at);
    at += width;
    ++filler;
  }
  return l;
}

std::string wr_Header(const wr_Layout& l, uint32_t records, const IssueWriteOptions& o) {
  const uint32_t header_length =
      32 + 32 * static_cast<uint32_t>(l.fields.size()) + 1 + o.extra_header_bytes;
  std::string h(header_length, '\0');
  h[0] = static_cast<char>(0x83);  // dBASE III with memo file
  h[1] = static_cast<char>(o.year);
  h[2] = static_cast<char>(o.month);
  h[3] = static_cast<char>(o.day);
  wr_Put32(h, 4, records);
  wr_Put16(h, 8, header_length);
  wr_Put16(h, 10, l.record_length);
  for (size_t i = 0; i < l.fields.size(); ++i) {
    const size_t d = 32 + 32 * i;
    const wr_Field& f = l.fields[i];
    for (size_t c = 0; f.name[c] != '\0' && c < 10; ++c) h[d + c] = f.name[c];
    h[d + 11] = f.type;
    h[d + 16] = static_cast<char>(f.width);
    h[d + 17] = 0;  // no decimals anywhere
  }
  h[32 + 32 * l.fields.size()] = 0x0D;
  return h;
}

// The field values of one post, by slot.
std::vector<std::string> wr_Values(const SamplePost& p, uint32_t memo_block, const IssueWriteOptions& o) {
  std::vector<std::string> v(kFieldCount);
  char date[16];
  std::snprintf(date, sizeof date, "%04d%02d%02d", 1900 + o.year, o.month, o.day);
  v[kDate] = p.date.empty() ? std::string(date) : p.date;
  v[kType] = std::string(1, p.type);
  v[kIssue] = "";
  v[kCategory] = wr_Number(p.category, 4);
  v[kStatus] = "";
  v[kNumber] = wr_Number(p.number, 3);
  v[kMemo] = p.no_memo ? std::string(10, ' ') : wr_Number(memo_block, 10);
  v[kPrinted] = "F";
  v[kPseudonym] = p.pseudonym;
  v[kFirstName] = p.first_name;
  v[kName] = p.name;
  v[kStreet] = p.street;
  v[kCountry] = p.country;
  v[kPostcode] = p.postcode;
  v[kTown] = p.town;
  v[kTelephone] = p.telephone;
  v[kRemark] = p.remark;
  v[kFax] = p.fax;
  v[kTopic] = p.topic;
  const bool has_ref = p.ref_issue != 0 || p.ref_year != 0 || p.ref_category != 0 || p.ref_number != 0;
  if (has_ref) {
    v[kRefIssue] = std::string(p.ref_issue < 10 ? "0" : "") + std::to_string(p.ref_issue);
    v[kRefYear] = std::string(p.ref_year < 10 ? "0" : "") + std::to_string(p.ref_year);
    v[kRefCategory] = wr_Number(p.ref_category, 4);
    v[kRefNumber] = wr_Number(p.ref_number, 3);
  }
  return v;
}

}  // namespace

IssueFiles BuildIssue(const std::vector<SamplePost>& posts, const IssueWriteOptions& options) {
  const uint32_t n = static_cast<uint32_t>(posts.size());

  // The order in which texts go into the memo file.
  std::vector<uint32_t> order = options.memo_order;
  if (order.size() != n) {
    order.resize(n);
    for (uint32_t i = 0; i < n; ++i) order[i] = options.memo_in_record_order ? i : n - 1 - i;
  }

  // The .DBT: block 0 holds the next free block; every text starts on a
  // block of its own and ends with 1Ah, the rest of its last block is zeros.
  IssueFiles out;
  out.dbt.assign(kMemoBlockBytes, '\0');
  std::vector<uint32_t> memo_block(n, 0);
  for (uint32_t r : order) {
    if (r >= n || posts[r].no_memo) continue;
    memo_block[r] = static_cast<uint32_t>(out.dbt.size() / kMemoBlockBytes);
    std::string text = posts[r].text + '\x1A';
    text.resize((text.size() + kMemoBlockBytes - 1) / kMemoBlockBytes * kMemoBlockBytes, '\0');
    out.dbt += text;
  }
  wr_Put32(out.dbt, 0, static_cast<uint32_t>(out.dbt.size() / kMemoBlockBytes));

  // The .DBF: header, fixed-layout records, the final 1Ah.
  const uint16_t record_length = options.record_length ? options.record_length : kWriterRecordLength;
  const wr_Layout layout = wr_MakeLayout(record_length);
  out.dbf = wr_Header(layout, n, options);
  for (uint32_t r = 0; r < n; ++r) {
    std::string rec(record_length, ' ');
    if (r == 0 && options.mark_first_deleted) rec[0] = '*';
    const std::vector<std::string> values = wr_Values(posts[r], memo_block[r], options);
    for (size_t i = 0; i < layout.fields.size() && i < kFieldCount; ++i) {
      const std::string field = wr_Text(values[i], layout.fields[i].width);
      rec.replace(layout.offsets[i], field.size(), field);
    }
    out.dbf += rec;
  }
  if (options.final_eof_byte) out.dbf += '\x1A';
  return out;
}

uint32_t DbfRecordOffset(const std::string& dbf, uint32_t r) {
  auto u16 = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(dbf[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(dbf[at + 1])) << 8;
  };
  return u16(8) + r * u16(10);
}

bool WriteIssue(const std::string& name, const IssueFiles& files, const std::string& dir) {
  for (const auto& [ext, bytes] : {std::pair{".DBF", &files.dbf}, std::pair{".DBT", &files.dbt}}) {
    std::ofstream f(dir + "/" + name + ext, std::ios::binary | std::ios::trunc);
    f.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    if (!f.good()) return false;
  }
  return true;
}
