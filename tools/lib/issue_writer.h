// Writes issue pairs (.DBF records, .DBT memo texts) in exactly the layout
// the readers expect: a dBASE III table with memo (version byte 83h) whose
// field descriptors describe the fixed record layout, numeric fields
// right-aligned with leading blanks, texts in 512-byte memo blocks ending
// with 1Ah. Tests, the sample archive and the benchmark make their issues
// with it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SamplePost {
  char type = 'I';  // 'I', 'F' or 'A'
  uint16_t category = 1000;
  uint16_t number = 1;
  std::string pseudonym;  // code page 437, padded/cut to 24
  std::string topic;      // padded/cut to 50
  std::string first_name, name, street, country, postcode, town, telephone, remark, fax;
  uint8_t ref_issue = 0;  // answers: the answered post (all 0: reference fields left blank)
  uint8_t ref_year = 0;
  uint16_t ref_category = 0;
  uint16_t ref_number = 0;
  std::string text;  // code page 437; CR LF line ends; the writer appends 1Ah
  bool no_memo = false;  // memo field left blank (ten blanks), no text stored
  std::string date;      // the record's date field (YYYYMMDD); empty: the issue's date
};

struct IssueWriteOptions {
  bool final_eof_byte = true;        // the 1Ah behind the last record
  bool memo_in_record_order = true;  // false: texts stored in reverse order in the .DBT
  // When not empty: the record indices in the order their texts are stored in
  // the .DBT (a permutation of 0 .. n-1; overrides memo_in_record_order).
  std::vector<uint32_t> memo_order;
  uint16_t record_length = 0;        // 0: the natural length of the layout (332)
  uint16_t extra_header_bytes = 0;   // zero bytes behind the 0Dh terminator
  bool mark_first_deleted = false;   // '*' in the deletion flag of record 0
  uint8_t year = 97, month = 1, day = 15;  // date of last update (year - 1900)
};

struct IssueFiles {
  std::string dbf;  // bytes of the .DBF
  std::string dbt;  // bytes of the .DBT
};

// The natural record length: deletion flag and the fields up to offset 331.
constexpr uint16_t kWriterRecordLength = 332;

IssueFiles BuildIssue(const std::vector<SamplePost>& posts, const IssueWriteOptions& options = {});

// Byte offset of record r in a .DBF built above (from its header fields), so
// that tests can damage single fields.
uint32_t DbfRecordOffset(const std::string& dbf, uint32_t r);

// Writes NAME.DBF and NAME.DBT into the directory dir (default: current).
bool WriteIssue(const std::string& name, const IssueFiles& files, const std::string& dir = ".");
