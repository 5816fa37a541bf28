// The issue file reader against files made by our writer and against
// damaged files: header, record count, fields, memo blocks and the refusal
// of entries that are no regular files.
#include "issue/dbf.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/text/cp437.h"
#include "support/screen_test.h"
#include "tools/lib/issue_writer.h"

namespace {

// Each test turns sample posts into the bytes of a .DBF and a .DBT with the project's own writer,
// damages or stretches them where needed, writes them to the scratch directory and reads them back
// through the DOS file layer and the dBASE parser. The fixture holds the common path: open, read
// the header, judge it against the file size, derive the record count, then read and parse record
// by record. Fault injection goes through the global g_dos_fault, which has to be clear before an
// ordinary read. The closing test repeats the path on a table from another writer, so that a
// mistake shared by our writer and reader would show.
class DbfTest : public ::testing::Test {
 protected:
  // g_dos_fault is global and outlives a test. An ASSERT that leaves a test early skips the line
  // that clears the fault, so it is reset on both sides to keep the next test's reads working.
  void SetUp() override { g_dos_fault = DosFault{}; }
  void TearDown() override { g_dos_fault = DosFault{}; }

  // Opens a file of the scratch directory, failing the test if it cannot.
  DosFile Open(const std::string& name) {
    // EXPECT rather than ASSERT, because googletest's ASSERT macros return without a value and
    // cannot stand in a function that returns something. After a failed open the caller therefore
    // carries on with an unopened file.
    DosFile f;
    EXPECT_EQ(kDosOk, DosOpenRead(name, &f)) << name;
    return f;
  }

  // Header, size check and record count of a .DBF with these bytes.
  struct Opened {
    // Result of DbfReadHeader. The other members are filled even when this is an error, so a test
    // can compare the read error with the verdict on the same bytes.
    int read_error;
    DbfHeader h;
    DbfProblem problem;
    // Counted whatever the verdict in problem is, so the count itself has to cope with a zero
    // record length and with a header that reaches past the file.
    uint32_t records;
  };
  Opened Examine(const std::string& bytes) {
    // Written in upper case and opened in lower case, so each call also relies on names being
    // matched without regard to case. The bare name works only while the scratch directory is the
    // current directory.
    dir_.Write("T.DBF", bytes);
    DosFile f = Open("t.dbf");
    Opened o{};
    uint32_t size = 0;
    EXPECT_EQ(kDosOk, DosFileSize(f, &size));
    o.read_error = DbfReadHeader(f, &o.h);
    o.problem = DbfCheckHeader(o.h, size);
    o.records = DbfRecordCount(size, o.h);
    DosClose(f);
    return o;
  }

  // All post headers of an issue, read record by record.
  std::vector<PostHeader> ReadAll(const IssueFiles& files) {
    dir_.Write("I.DBF", files.dbf);
    DosFile f = Open("I.DBF");
    DbfHeader h{};
    EXPECT_EQ(kDosOk, DbfReadHeader(f, &h));
    uint32_t size = 0;
    DosFileSize(f, &size);
    std::vector<PostHeader> posts;
    // The buffer takes its size from the header, not from the fixed 332, because DbfReadRecord
    // delivers a whole record of the length stated there. It is reused for every record, so each
    // one is parsed before the next read overwrites it.
    std::vector<uint8_t> rec(h.record_length);
    for (uint32_t r = 0; r < DbfRecordCount(size, h); ++r) {
      uint32_t got = 0;
      EXPECT_EQ(kDosOk, DbfReadRecord(f, h, r, rec.data(), &got));
      // Every counted record must be complete: the count may not include a record that the file
      // holds only in part.
      EXPECT_EQ(h.record_length, got);
      PostHeader p{};
      DbfParseRecord(rec.data(), got, &p);
      posts.push_back(p);
    }
    DosClose(f);
    return posts;
  }

  // googletest builds a new fixture object for each test, so each test starts with its own scratch
  // directory and names such as I.DBF can be used again.
  ScratchDir dir_;
};

// Three posts chosen for their edge cases: umlauts converted to code page 437, a category of three
// digits in a field of four characters, a text longer than one memo block, and an answer with a
// filled reference. The tests know their memo layout: texts in blocks 1, 2 to 3, and 4.
std::vector<SamplePost> ThreePosts() {
  SamplePost info;
  info.type = 'I';
  info.category = 1000;
  info.number = 1;
  info.pseudonym = "Der Grübler"_cp;
  info.topic = "Neues über Übertakter"_cp;
  info.first_name = "Jörg"_cp;
  info.name = "Müller"_cp;
  info.street = "Hauptstraße 5"_cp;
  info.country = "D";
  info.postcode = "50667";
  info.town = "Köln"_cp;
  info.telephone = "0221/123456";
  info.remark = "nur abends";
  info.fax = "0221/123457";
  info.text = "Hallo!\r\n";
  // The copy keeps the sender of the first post; only type, category, number and text differ.
  SamplePost question = info;
  question.type = 'F';
  question.category = 999;
  question.number = 42;
  // 700 letters do not fit into one block of 512 bytes, which pushes the third post's text from
  // block 3 to block 4.
  question.text = std::string(700, 'q');
  SamplePost answer;
  answer.type = 'A';
  answer.category = 2230;
  answer.number = 3;
  answer.pseudonym = "Antwortgeber";
  answer.ref_issue = 1;
  answer.ref_year = 97;
  answer.ref_category = 1000;
  answer.ref_number = 1;
  answer.text = "Ja.";
  return {info, question, answer};
}

// Leaves off the final 1Ah. The record count subtracts one byte for it before dividing, so such a
// file comes out one record short.
IssueWriteOptions NoEofByte() {
  IssueWriteOptions o;
  o.final_eof_byte = false;
  return o;
}

// Leading blanks are skipped, but a blank behind the digits makes the field invalid, and invalid
// fields give 0. The value is read as a signed 32-bit number, where overflow gives 0, and then cut
// to its low 16 bits: 70000 becomes 4464, $12345 becomes 2345h and -1 becomes FFFFh. A $ starts a
// hexadecimal number and may not be followed by a sign or a blank.
TEST(FieldNumber, Rule) {
  const struct {
    std::string field;
    uint16_t value;
  } cases[] = {
      {"1000", 1000},        {"  12", 12},          {"    ", 0},          {"", 0},
      {"12  ", 0},           {"0x1", 0},            {" 999", 999},        {"10 0", 0},
      {"+5", 5},             {"-1", 0xFFFF},        {"--1", 0},           {"+", 0},
      {"-", 0},              {"+-3", 0},            {"$FF", 255},         {"$ff", 255},
      {"  $1a", 26},         {"$", 0},              {"$ FF", 0},          {"$1G", 0},
      {"$12345", 0x2345},    {"$7FFFFFFF", 0xFFFF}, {"$80000000", 0},     {"$-1", 0},
      {"2147483647", 0xFFFF}, {"2147483648", 0},    {"70000", 70000 - 65536},
      {"\t1", 0},            {std::string("1\0", 2), 0},  {"1.5", 0},     {"-32768", 0x8000},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value, FieldNumber(c.field)) << '"' << c.field << '"';
}

TEST_F(DbfTest, RecordsAsWritten) {
  IssueWriteOptions o;
  o.mark_first_deleted = true;  // a deleted record is a post like the others
  const std::vector<PostHeader> posts = ReadAll(BuildIssue(ThreePosts(), o));
  ASSERT_EQ(3u, posts.size());
  const PostHeader& info = posts[0];
  EXPECT_EQ('I', info.post_type);
  EXPECT_EQ(1000, info.category);
  EXPECT_EQ(1, info.post_number);
  EXPECT_EQ(1, info.memo_block);
  // A record holds only the start of its text, so block_count is still 0 after parsing alone.
  EXPECT_EQ(0, info.block_count);
  ASSERT_EQ(24, info.pseudonym_len);
  // The literal is split because b is a hexadecimal digit: written in one piece, the escape would
  // run on into the letter. The 11 characters are padded with 13 blanks to the field width of 24,
  // since the parser keeps trailing blanks.
  EXPECT_EQ("Der Gr\x81" "bler" + std::string(13, ' '), Pseudonym(info));
  ASSERT_EQ(50, info.topic_len);
  EXPECT_EQ(("Neues über Übertakter"_cp).append(29, ' '), Topic(info));
  EXPECT_EQ(0, info.ref_issue + info.ref_year + info.ref_category + info.ref_number);

  EXPECT_EQ('F', posts[1].post_type);
  EXPECT_EQ(999, posts[1].category);
  EXPECT_EQ(42, posts[1].post_number);
  EXPECT_EQ(2, posts[1].memo_block);

  const PostHeader& answer = posts[2];
  EXPECT_EQ('A', answer.post_type);
  EXPECT_EQ(4, answer.memo_block);  // the 700-byte text took two blocks
  EXPECT_EQ(1, answer.ref_issue);
  EXPECT_EQ(97, answer.ref_year);
  EXPECT_EQ(1000, answer.ref_category);
  EXPECT_EQ(1, answer.ref_number);
}

TEST_F(DbfTest, ContributorFieldsRaw) {
  const IssueFiles files = BuildIssue(ThreePosts());
  // Points straight into files.dbf, so the string must stay alive and unchanged while rec is in
  // use.
  const auto* rec = reinterpret_cast<const uint8_t*>(files.dbf.data() + DbfRecordOffset(files.dbf, 0));
  ContributorFields c;
  DbfParseContributor(rec, 332, &c);
  EXPECT_EQ(("Jörg"_cp).append(16, ' '), c.first_name);
  EXPECT_EQ(("Müller"_cp).append(24, ' '), c.name);
  EXPECT_EQ(("Hauptstraße 5"_cp).append(17, ' '), c.street);
  EXPECT_EQ("D  ", c.country);
  EXPECT_EQ("50667", c.postcode);
  EXPECT_EQ(("Köln"_cp).append(26, ' '), c.town);
  EXPECT_EQ("0221/123456         ", c.telephone);
  EXPECT_EQ("nur abends          ", c.remark);
  EXPECT_EQ("0221/123457         ", c.fax);
  EXPECT_EQ(24u, c.pseudonym.size());

  // A record cut short reads the missing part of a field as blanks.
  PostHeader p{};
  // The topic starts at offset 241, so a record of 250 bytes holds 9 of its 50 characters and the
  // other 41 are read as blanks.
  DbfParseRecord(rec, 250, &p);
  EXPECT_EQ(("Neues übe"_cp).append(41, ' '), Topic(p));
  EXPECT_EQ(0, p.ref_issue);
  // A number cut off reads as digits with blanks behind: 0.
  const auto* answer = reinterpret_cast<const uint8_t*>(files.dbf.data() + DbfRecordOffset(files.dbf, 2));
  // The reference category occupies offsets 324 to 327. With 326 bytes only "10" of "1000" is
  // left, followed by two blanks, and a number with blanks behind it gives 0, not 10. The year
  // lies before the cut and survives.
  DbfParseRecord(answer, 326, &p);
  EXPECT_EQ(97, p.ref_year);
  EXPECT_EQ(0, p.ref_category);
  // p still holds the answer from the parse above, so the blanks expected here also show that
  // missing fields are overwritten and do not keep old values.
  DbfParseRecord(answer, 5, &p);
  EXPECT_EQ(' ', p.post_type);
  EXPECT_EQ(std::string(24, ' '), Pseudonym(p));
  // The postcode starts at offset 144, so two of its five digits remain. The town behind it is
  // missing entirely and comes back as 30 blanks.
  DbfParseContributor(rec, 146, &c);
  EXPECT_EQ("50   ", c.postcode);
  EXPECT_EQ(std::string(30, ' '), c.town);
}

TEST_F(DbfTest, GarbageInNumericFieldsGivesZero) {
  IssueFiles files = BuildIssue(ThreePosts());
  // Each replacement below has exactly the length of the text it replaces; a longer or shorter one
  // would shift the fields behind it.
  const uint32_t r = DbfRecordOffset(files.dbf, 2);
  files.dbf.replace(r + 18, 4, "22x0");        // category
  files.dbf.replace(r + 23, 3, "3  ");         // number, blanks behind the digit
  files.dbf.replace(r + 26, 10, "      -   ");  // memo field
  files.dbf.replace(r + 316, 2, "ab");         // reference issue
  files.dbf.replace(r + 324, 4, "$3E8");       // hexadecimal is a number
  const std::vector<PostHeader> posts = ReadAll(files);
  ASSERT_EQ(3u, posts.size());
  EXPECT_EQ(0, posts[2].category);
  EXPECT_EQ(0, posts[2].post_number);
  EXPECT_EQ(0, posts[2].memo_block);
  EXPECT_EQ(0, posts[2].ref_issue);
  EXPECT_EQ(97, posts[2].ref_year);
  EXPECT_EQ(1000, posts[2].ref_category);
}

TEST_F(DbfTest, HeaderAndRecordCount) {
  std::vector<SamplePost> posts = ThreePosts();
  const Opened normal = Examine(BuildIssue(posts).dbf);
  EXPECT_EQ(kDosOk, normal.read_error);
  EXPECT_EQ(DbfProblem::kNone, normal.problem);
  EXPECT_EQ(3u, normal.h.stored_records);
  EXPECT_EQ(332, normal.h.record_length);
  EXPECT_EQ(normal.h.header_length + 1u, normal.h.data_start);
  EXPECT_EQ(3u, normal.records);

  // Without the final 1Ah the count comes out one short.
  const IssueWriteOptions no_eof = NoEofByte();
  // The three records take 996 bytes. Less the one byte allowed for the 1Ah that leaves 995, and
  // 995 / 332 is 2.
  EXPECT_EQ(2u, Examine(BuildIssue(posts, no_eof).dbf).records);

  // No records: a header and the 1Ah, or a header alone.
  const Opened empty = Examine(BuildIssue({}).dbf);
  EXPECT_EQ(DbfProblem::kNone, empty.problem);
  EXPECT_EQ(0u, empty.records);
  // Here the file size equals the header length, so taking off one more byte would go below zero.
  // The count has to be 0 and must not wrap round to a huge unsigned number.
  const Opened bare = Examine(BuildIssue({}, no_eof).dbf);
  EXPECT_EQ(DbfProblem::kNone, bare.problem);
  EXPECT_EQ(0u, bare.records);
}

TEST_F(DbfTest, BadHeaders) {
  const std::string good = BuildIssue(ThreePosts()).dbf;
  // Patches a copy of the good file: header length in bytes 8 and 9, record length in bytes 10 and
  // 11, low byte first. The file size stays the same, so each case differs only in what the header
  // claims. Values must fit into 16 bits.
  auto with = [&](uint32_t header_length, uint32_t record_length) {
    std::string d = good;
    d[8] = static_cast<char>(header_length & 0xFF);
    d[9] = static_cast<char>(header_length >> 8);
    d[10] = static_cast<char>(record_length & 0xFF);
    d[11] = static_cast<char>(record_length >> 8);
    return d;
  };
  // The boundary is exact: a header as long as the file is accepted with no records, one byte more
  // is refused. A record length of 0 has its own verdict and must not be divided by. Lengths of
  // 331 and 1 are refused, yet still give a count, (size - header length - 1) / record length.
  const struct {
    std::string bytes;
    DbfProblem problem;
    uint32_t records;
  } cases[] = {
      {with(60000, 332), DbfProblem::kHeaderBeyondEnd, 0},
      {with(static_cast<uint32_t>(good.size()), 332), DbfProblem::kNone, 0},
      {with(static_cast<uint32_t>(good.size()) + 1, 332), DbfProblem::kHeaderBeyondEnd, 0},
      {with(900, 0), DbfProblem::kZeroRecordLength, 0},
      {with(900, 331), DbfProblem::kRecordTooShort, (static_cast<uint32_t>(good.size()) - 901) / 331},
      {with(33, 1), DbfProblem::kRecordTooShort, static_cast<uint32_t>(good.size()) - 34},
  };
  for (const auto& c : cases) {
    // The distance from the start of the array is the index of the case, which names the failing
    // row.
    SCOPED_TRACE(testing::Message() << "case " << &c - cases);
    const Opened o = Examine(c.bytes);
    EXPECT_EQ(kDosOk, o.read_error);
    EXPECT_EQ(c.problem, o.problem);
    EXPECT_EQ(c.records, o.records);
  }

  // Shorter than the 12 header bytes: a read error, and the check says why.
  const Opened tiny = Examine(good.substr(0, 11));
  EXPECT_EQ(kDosDiskReadError, tiny.read_error);
  EXPECT_EQ(DbfProblem::kTooShort, tiny.problem);
  EXPECT_EQ(0u, tiny.records);
  EXPECT_EQ(DbfProblem::kTooShort, Examine("").problem);
}

// Fields keep their offsets inside a record and extra bytes follow behind them, so only the
// distance between records grows. Record 2 starts 1554 bytes behind the header here instead of
// 664; a reader with a fixed 332 would land inside record 0's neighbour.
TEST_F(DbfTest, LongHeaderAndLongRecordsReadCorrectly) {
  IssueWriteOptions o;
  o.extra_header_bytes = 1200;
  o.record_length = 777;
  const IssueFiles files = BuildIssue(ThreePosts(), o);
  const Opened head = Examine(files.dbf);
  EXPECT_GT(head.h.header_length, 999);
  EXPECT_EQ(777, head.h.record_length);
  EXPECT_EQ(DbfProblem::kNone, head.problem);
  EXPECT_EQ(3u, head.records);
  const std::vector<PostHeader> posts = ReadAll(files);
  ASSERT_EQ(3u, posts.size());
  EXPECT_EQ(2230, posts[2].category);
  EXPECT_EQ(4, posts[2].memo_block);
  EXPECT_EQ(1000, posts[2].ref_category);
  EXPECT_EQ("Antwortgeber" + std::string(12, ' '), Pseudonym(posts[2]));
}

TEST_F(DbfTest, MoreThan65535RecordsCountedIn32Bits) {
  // A sparse file: only the header is written, the records are holes.
  const std::string header = BuildIssue({}, NoEofByte()).dbf;
  dir_.Write("BIG.DBF", header);
  const uint32_t records = 70000;
  // Adds one byte for the 1Ah that the count subtracts, so the division comes out at exactly
  // 70000. A 16-bit count would give 4464.
  ASSERT_EQ(0, truncate("BIG.DBF", static_cast<off_t>(header.size() + 1 + records * 332ull)));
  DosFile f = Open("BIG.DBF");
  DbfHeader h{};
  ASSERT_EQ(kDosOk, DbfReadHeader(f, &h));
  uint32_t size = 0;
  DosFileSize(f, &size);
  EXPECT_EQ(records, DbfRecordCount(size, h));
  // The last record can still be read, the one behind it cannot.
  std::vector<uint8_t> rec(h.record_length);
  uint32_t got = 0;
  EXPECT_EQ(kDosOk, DbfReadRecord(f, h, records - 1, rec.data(), &got));
  EXPECT_EQ(332u, got);
  // Reading behind the last record is not an error. The one byte left in the file is delivered, so
  // callers have to look at got and not only at the return code.
  EXPECT_EQ(kDosOk, DbfReadRecord(f, h, records, rec.data(), &got));
  EXPECT_EQ(1u, got);
  DosClose(f);
}

TEST_F(DbfTest, MemoBlocks) {
  const IssueFiles files = BuildIssue(ThreePosts());
  // The whole file is five blocks of 512 bytes, 2560 in all. Without its last 100 bytes, block 4,
  // which starts at 2048, has 412 left.
  dir_.Write("I.DBT", files.dbt.substr(0, files.dbt.size() - 100));  // last block cut short
  DosFile f = Open("i.dbt");
  uint32_t next_free = 0;
  EXPECT_EQ(kDosOk, DbtReadNextFree(f, &next_free));
  EXPECT_EQ(5u, next_free);
  uint8_t block[kMemoBlockSize];
  uint32_t got = 0;
  EXPECT_EQ(kDosOk, DbtReadBlock(f, 1, block, &got));
  EXPECT_EQ(512u, got);
  EXPECT_EQ("Hallo!\r\n\x1A", std::string(reinterpret_cast<char*>(block), 9));
  EXPECT_EQ(kDosOk, DbtReadBlock(f, 4, block, &got));
  EXPECT_EQ(412u, got);
  EXPECT_EQ("Ja.\x1A", std::string(reinterpret_cast<char*>(block), 4));
  // A memo_block beyond the end of the file reads nothing, also far beyond.
  for (uint32_t b : {5u, 6u, 65535u, 0x800000u, 0xFFFFFFFFu}) {
    // The large numbers guard the offset calculation: 800000h times 512 is exactly 2 to the power
    // of 32, which would wrap to 0 in 32 bits and deliver the header block as text.
    EXPECT_EQ(kDosOk, DbtReadBlock(f, b, block, &got)) << b;
    EXPECT_EQ(0u, got) << b;
  }
  DosClose(f);

  // A memo file shorter than its 4-byte header has no free block.
  for (const std::string& bytes : {std::string(), std::string("\x05\x00\x00", 3)}) {
    dir_.Write("S.DBT", bytes);
    DosFile s = Open("S.DBT");
    // A value the reader cannot produce by accident: the 0 expected below must have been written
    // by DbtReadNextFree. Unlike a short .DBF header, a short memo header is not reported as an
    // error.
    next_free = 99;
    EXPECT_EQ(kDosOk, DbtReadNextFree(s, &next_free));
    EXPECT_EQ(0u, next_free);
    DosClose(s);
  }
}

TEST_F(DbfTest, EntriesThatAreNoRegularFilesAreRefused) {
  ASSERT_EQ(0, mkdir("1997-05.DBF", 0755));
  ASSERT_EQ(0, mkfifo("1997-06.dbf", 0644));  // opening must not wait for a writer
  // The link itself is harmless to a check that looks only at the directory entry; the refusal has
  // to come from its target, which is a device.
  ASSERT_EQ(0, symlink("/dev/null", "1997-08.DBT"));
  DosFile f;
  // These entries exist, so they are refused as access denied; only the name without any entry, at
  // the end, gives file not found.
  EXPECT_EQ(kDosAccessDenied, DosOpenRead("1997-05.dbf", &f));
  EXPECT_EQ(kDosAccessDenied, DosOpenRead("1997-06.DBF", &f));
  EXPECT_EQ(kDosAccessDenied, DosOpenRead("1997-08.dbt", &f));
  EXPECT_EQ(kDosFileNotFound, DosOpenRead("1997-07.DBF", &f));
}

TEST_F(DbfTest, FailuresOfTheFileLayerReachTheCaller) {
  dir_.Write("I.DBF", BuildIssue(ThreePosts()).dbf);
  dir_.Write("I.DBT", BuildIssue(ThreePosts()).dbt);
  DosFile f;
  g_dos_fault = DosFault{DosOp::kOpen, 0, kDosAccessDenied};
  EXPECT_EQ(kDosAccessDenied, DosOpenRead("I.DBF", &f));
  // Must be cleared before the loop, whose Open calls would otherwise fail as well.
  g_dos_fault = DosFault{};

  const struct {
    DosOp op;
    int code;
  } faults[] = {{DosOp::kRead, kDosDiskReadError}, {DosOp::kSeek, kDosDiskReadError}, {DosOp::kRead, kDosAccessDenied}};
  for (const auto& fault : faults) {
    DosFile dbf = Open("I.DBF");
    DosFile dbt = Open("I.DBT");
    DbfHeader h{};
    uint8_t block[kMemoBlockSize];
    uint32_t got = 0;
    uint32_t next_free = 0;
    // One setting makes all three reads below fail, so the fault is not used up by the first. That
    // the seek fault hits them too shows that each seeks before it reads, even for a header at the
    // start of the file.
    g_dos_fault = DosFault{fault.op, 0, fault.code};
    EXPECT_EQ(fault.code, DbfReadHeader(dbf, &h));
    EXPECT_EQ(fault.code, DbtReadNextFree(dbt, &next_free));
    EXPECT_EQ(fault.code, DbtReadBlock(dbt, 1, block, &got));
    EXPECT_EQ(0u, got);
    g_dos_fault = DosFault{};
    // The header is read again without a fault, because DbfReadRecord needs a valid record length
    // and data position, and the buffer needs its size.
    EXPECT_EQ(kDosOk, DbfReadHeader(dbf, &h));
    std::vector<uint8_t> rec(h.record_length);
    g_dos_fault = DosFault{fault.op, 0, fault.code};
    EXPECT_EQ(fault.code, DbfReadRecord(dbf, h, 0, rec.data(), &got));
    g_dos_fault = DosFault{};
    DosClose(dbf);
    DosClose(dbt);
  }
}

TEST_F(DbfTest, UnreadableFileIsAccessDenied) {
  // Permission bits do not stop root, so as root the open would succeed and the test would fail
  // for no fault of the reader.
  if (geteuid() == 0) GTEST_SKIP() << "root reads files whatever their mode";
  dir_.Write("I.DBF", BuildIssue(ThreePosts()).dbf);
  ASSERT_EQ(0, chmod("I.DBF", 0));
  DosFile f;
  EXPECT_EQ(kDosAccessDenied, DosOpenRead("I.DBF", &f));
}

}  // namespace

// The fixture of tests/fixtures/independent, made by another program's dBASE
// writer (see make_fixture.py there), read with our reader.
namespace {

// Collects a text block by block until the 1Ah, which is not included. Without one in a block,
// find gives npos and substr takes the whole piece. A block of fewer than 512 bytes means the end
// of the file, so a text without an end mark still stops there. Block 0 is the file's header, so
// the caller must not pass a post whose memo_block is 0.
std::string ReadText(DosFile& dbt, uint16_t memo_block) {
  std::string text;
  uint8_t block[kMemoBlockSize];
  uint32_t got = 0;
  for (uint32_t b = memo_block;; ++b) {
    EXPECT_EQ(kDosOk, DbtReadBlock(dbt, b, block, &got));
    const std::string piece(reinterpret_cast<char*>(block), got);
    const size_t end = piece.find('\x1A');
    text += piece.substr(0, end);
    if (end != std::string::npos || got < kMemoBlockSize) return text;
  }
}

TEST(DbfIndependent, ReadsATableMadeByAnotherWriter) {
  const std::string base = std::string(WIRLO_SOURCE_DIR) + "/tests/fixtures/independent/1996-12";
  DosFile dbf, dbt;
  // The library writes lower-case extensions; the names are matched without case.
  ASSERT_EQ(kDosOk, DosOpenRead(base + ".DBF", &dbf));
  ASSERT_EQ(kDosOk, DosOpenRead(base + ".DBT", &dbt));
  DbfHeader h{};
  ASSERT_EQ(kDosOk, DbfReadHeader(dbf, &h));
  uint32_t size = 0;
  DosFileSize(dbf, &size);
  EXPECT_EQ(DbfProblem::kNone, DbfCheckHeader(h, size));
  EXPECT_EQ(5u, h.stored_records);
  EXPECT_EQ(332, h.record_length);
  // ASSERT, because the loop below reads five records and the checks after it index five posts.
  ASSERT_EQ(5u, DbfRecordCount(size, h));

  std::vector<PostHeader> posts;
  ContributorFields sender;
  std::vector<uint8_t> rec(h.record_length);
  for (uint32_t r = 0; r < 5; ++r) {
    uint32_t got = 0;
    ASSERT_EQ(kDosOk, DbfReadRecord(dbf, h, r, rec.data(), &got));
    posts.emplace_back();
    DbfParseRecord(rec.data(), got, &posts.back());
    if (r == 0) DbfParseContributor(rec.data(), got, &sender);
    if (r == 3) {
      // The asterisk marks a deleted record in dBASE. It is counted and parsed like the others,
      // and its text is read further down.
      EXPECT_EQ('*', rec[0]);
    }
  }

  const struct {
    char type;
    uint16_t category, number;
    const char* pseudonym;
    const char* topic;
  } want[] = {
      {'I', 1000, 1, "Der Grübler", "Neues aus der Gerüchteküche"},
      {'F', 2230, 5, "Bärbel", "Speicherprobleme unter MS-DOS"},
      {'A', 2230, 6, "Günter", "Re: Speicher"},
      {'I', 9000, 1, "Gelöscht", "Dieser Satz ist gelöscht"},
      {'F', 3500, 2, "Ohne Text", "Kein Memo"},
  };
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(want[i].type, posts[i].post_type);
    EXPECT_EQ(want[i].category, posts[i].category);
    EXPECT_EQ(want[i].number, posts[i].post_number);
    // The padding is worked out from the converted text, because umlauts take two bytes in UTF-8
    // and one in code page 437. "Der Grübler" has 11 characters after conversion and gets 13
    // blanks. A name of more than 24 characters would make the unsigned subtraction wrap.
    EXPECT_EQ(Cp437FromUtf8(want[i].pseudonym).append(24 - Cp437FromUtf8(want[i].pseudonym).size(), ' '),
              Pseudonym(posts[i]));
    EXPECT_EQ(Cp437FromUtf8(want[i].topic).append(50 - Cp437FromUtf8(want[i].topic).size(), ' '), Topic(posts[i]));
  }
  EXPECT_EQ(0, posts[0].ref_issue + posts[0].ref_year + posts[0].ref_category + posts[0].ref_number);
  EXPECT_EQ(1, posts[2].ref_issue);
  EXPECT_EQ(97, posts[2].ref_year);
  EXPECT_EQ(2230, posts[2].ref_category);
  EXPECT_EQ(5, posts[2].ref_number);
  EXPECT_EQ(0, posts[4].memo_block);  // blank memo field

  EXPECT_EQ(("Jörg"_cp).append(16, ' '), sender.first_name);
  EXPECT_EQ(("Müller"_cp).append(24, ' '), sender.name);
  EXPECT_EQ(("Hauptstraße 12"_cp).append(16, ' '), sender.street);
  EXPECT_EQ("D  ", sender.country);
  EXPECT_EQ("80331", sender.postcode);
  EXPECT_EQ(("München"_cp).append(23, ' '), sender.town);
  EXPECT_EQ("089/1234567         ", sender.telephone);
  EXPECT_EQ("nur abends          ", sender.remark);
  EXPECT_EQ("089/1234568         ", sender.fax);

  // Texts: the second one runs over two blocks, so the third starts two
  // blocks later; next free block lies behind the last text.
  EXPECT_EQ(1, posts[0].memo_block);
  EXPECT_EQ(2, posts[1].memo_block);
  EXPECT_EQ(4, posts[2].memo_block);
  EXPECT_EQ(5, posts[3].memo_block);
  uint32_t next_free = 0;
  EXPECT_EQ(kDosOk, DbtReadNextFree(dbt, &next_free));
  EXPECT_EQ(6u, next_free);
  EXPECT_EQ("Grüße an alle Leser!\r\nÄrger über Öl und Übermut.\r\n"_cp, ReadText(dbt, posts[0].memo_block));
  std::string long_text;
  for (int i = 0; i < 8; ++i)
    long_text += "Speicher ist knapp: HIMEM.SYS, EMM386.EXE und die Treiber für Maus und CD-ROM. "_cp;
  long_text += "\r\nWer weiß Rat?\r\n"_cp;
  // Makes sure the sample really crosses a block boundary: eight sentences of 79 characters and a
  // last line of 17 give 649 bytes, so ReadText has to join 512 from block 2 and 137 from block 3.
  EXPECT_GT(long_text.size(), kMemoBlockSize);
  EXPECT_EQ(long_text, ReadText(dbt, posts[1].memo_block));
  EXPECT_EQ("Versuch es mit DOS=HIGH,UMB.\r\n", ReadText(dbt, posts[2].memo_block));
  EXPECT_EQ("Auch gelöschte Sätze sind Beiträge.\r\n"_cp, ReadText(dbt, posts[3].memo_block));
  DosClose(dbf);
  DosClose(dbt);
}

}  // namespace
