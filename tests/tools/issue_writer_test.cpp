// The issue writer, checked on raw bytes (not through our reader, so that a
// misreading shared by both cannot hide).
#include "tools/lib/issue_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/cp437.h"

namespace {

// Builds a small issue of one question and one answer and compares its .DBF and .DBT bytes with
// literal values at literal offsets. Multi-byte numbers are read low byte first, through uint8_t
// so that a signed char cannot spill into the upper bits. Records are located by DbfRecordOffset
// from the lengths in the header, which the header test checks against the descriptors and the
// file size.
uint32_t U16(const std::string& s, size_t at) {
  return static_cast<uint8_t>(s[at]) | static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 8;
}
uint32_t U32(const std::string& s, size_t at) { return U16(s, at) | U16(s, at + 2) << 16; }

std::vector<SamplePost> TwoPosts() {
  SamplePost q;
  q.type = 'F';
  q.category = 2230;
  q.number = 7;
  q.pseudonym = "Bär"_cp;
  q.topic = "Größere Festplatte?"_cp;
  q.town = "Köln"_cp;
  // 606 bytes, 607 with the closing 1Ah, so this text needs a second 512-byte block; the block
  // numbers expected below rest on that.
  q.text = std::string(600, 'x') + "\r\nEnde";
  SamplePost a;
  a.type = 'A';
  a.category = 2230;
  a.number = 8;
  a.ref_issue = 1;
  a.ref_year = 97;
  a.ref_category = 2230;
  a.ref_number = 7;
  a.text = "Kurz.";
  return {q, a};
}

TEST(IssueWriter, HeaderDescribesTheFixedLayout) {
  const IssueFiles f = BuildIssue(TwoPosts());
  const std::string& d = f.dbf;
  EXPECT_EQ(0x83, static_cast<uint8_t>(d[0]));
  EXPECT_EQ(97, d[1]);
  EXPECT_EQ(2u, U32(d, 4));
  const uint32_t header_length = U16(d, 8);
  const uint32_t record_length = U16(d, 10);
  EXPECT_EQ(332u, record_length);
  // Descriptors follow each other from byte 32 until the 0Dh terminator,
  // and their widths add up to the record length without the flag.
  uint32_t width_sum = 1;
  size_t at = 32;
  bool memo_seen = false;
  for (; d[at] != '\x0D'; at += 32) {
    // Length 5 takes in the closing NUL, so a longer name beginning with TEXT does not match.
    if (d.compare(at, 5, std::string("TEXT\0", 5)) == 0) {
      EXPECT_EQ('M', d[at + 11]);
      EXPECT_EQ(26u, width_sum);  // the memo field starts at record offset 26
      memo_seen = true;
    }
    width_sum += static_cast<uint8_t>(d[at + 16]);
  }
  EXPECT_TRUE(memo_seen);
  EXPECT_EQ(record_length, width_sum);
  // at rests on the 0Dh, here the last header byte: 32 + 28 * 32 + 1 = 929.
  EXPECT_EQ(header_length, at + 1);
  EXPECT_EQ(header_length + 2 * record_length + 1, d.size());
  EXPECT_EQ('\x1A', d.back());
}

TEST(IssueWriter, RecordFieldsAtTheirOffsets) {
  const IssueFiles f = BuildIssue(TwoPosts());
  const std::string q = f.dbf.substr(DbfRecordOffset(f.dbf, 0), 332);
  const std::string a = f.dbf.substr(DbfRecordOffset(f.dbf, 1), 332);
  EXPECT_EQ(' ', q[0]);
  EXPECT_EQ('F', q[9]);
  EXPECT_EQ("2230", q.substr(18, 4));
  EXPECT_EQ("  7", q.substr(23, 3));
  EXPECT_EQ("         1", q.substr(26, 10));
  EXPECT_EQ("B\x84r" + std::string(21, ' '), q.substr(37, 24));
  EXPECT_EQ("K\x94ln", q.substr(149, 4));
  // The literal is split because the hex escape would otherwise swallow the following e.
  EXPECT_EQ("Gr\x94\xE1" "ere Festplatte?", q.substr(241, 19));
  EXPECT_EQ(std::string(16, ' '), q.substr(316, 16));  // no reference
  EXPECT_EQ("         3", a.substr(26, 10));  // behind the two blocks of the first text
  EXPECT_EQ("01", a.substr(316, 2));
  EXPECT_EQ("97", a.substr(321, 2));
  EXPECT_EQ("2230", a.substr(324, 4));
  EXPECT_EQ("  7", a.substr(329, 3));
}

TEST(IssueWriter, MemoBlocks) {
  const IssueFiles f = BuildIssue(TwoPosts());
  // One header block, two for the first text, one for the second. Asserted, since the reads up to
  // block 3 need that length.
  ASSERT_EQ(4u * 512, f.dbt.size());
  EXPECT_EQ(4u, U32(f.dbt, 0));
  EXPECT_EQ(std::string(600, 'x') + "\r\nEnde\x1A", f.dbt.substr(512, 607));
  EXPECT_EQ("Kurz.\x1A", f.dbt.substr(3 * 512, 6));

  IssueWriteOptions reversed;
  reversed.memo_in_record_order = false;
  const IssueFiles r = BuildIssue(TwoPosts(), reversed);
  EXPECT_EQ("Kurz.\x1A", r.dbt.substr(512, 6));
  // In reverse order the short text takes block 1 and the long one starts at block 2.
  EXPECT_EQ("         2", r.dbf.substr(DbfRecordOffset(r.dbf, 0) + 26, 10));
}

TEST(IssueWriter, Options) {
  IssueWriteOptions o;
  o.final_eof_byte = false;
  o.record_length = 600;
  o.extra_header_bytes = 1000;
  o.mark_first_deleted = true;
  std::vector<SamplePost> posts = TwoPosts();
  posts[1].no_memo = true;
  posts[0].number = 1000;  // too wide for three places
  const IssueFiles f = BuildIssue(posts, o);
  EXPECT_EQ(600u, U16(f.dbf, 10));
  EXPECT_GT(U16(f.dbf, 8), 1000u);
  // No extra byte for the 1Ah, which is switched off.
  EXPECT_EQ(U16(f.dbf, 8) + 2u * 600, f.dbf.size());
  const uint32_t r0 = DbfRecordOffset(f.dbf, 0);
  EXPECT_EQ('*', f.dbf[r0]);
  EXPECT_EQ("***", f.dbf.substr(r0 + 23, 3));
  EXPECT_EQ(std::string(10, ' '), f.dbf.substr(DbfRecordOffset(f.dbf, 1) + 26, 10));
  // Only the first text is stored, in blocks 1 and 2, so block 3 is the next free one.
  EXPECT_EQ(3u, U32(f.dbt, 0));
}

}  // namespace
