// The contributor card: the fields of the post's record where they belong,
// stored bytes shown as glyphs, the centred pseudonym, the record found by
// the current issue's own header, and the file errors that end the program.
#include "browse/card.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "browse/post_list.h"
#include "issue/issue_state.h"
#include "platform/text/cp437.h"
#include "screen/toolkit.h"
#include "support/post_fixture.h"
#include "support/screen_test.h"
#include "tools/lib/issue_writer.h"

namespace {

SamplePost Sender(const std::string& pseudonym, uint16_t number) {
  SamplePost p;
  p.category = 1000;
  p.number = number;
  p.pseudonym = Cp437FromUtf8(pseudonym);
  p.first_name = Cp437FromUtf8("Jörg");
  p.name = Cp437FromUtf8("Müller");
  p.street = Cp437FromUtf8("Hauptstraße 12");
  p.country = "D";
  p.postcode = "80331";
  p.town = Cp437FromUtf8("München");
  p.telephone = "089/4711815";
  p.remark = "nur abends";
  p.fax = "089/4711816";
  p.text = "Text\r\n";
  return p;
}

class CardTest : public ScreenTest {
 protected:
  // Writes the issue and makes its posts the current post table, with the
  // list's cursor on post `current`.
  void Issue(const std::string& name, const std::vector<SamplePost>& posts, const IssueWriteOptions& o = {}) {
    files_ = BuildIssue(posts, o);
    WriteIssue(name, files_);
    std::vector<PostHeader> headers;
    for (const SamplePost& p : posts) headers.push_back(MakePost(p.type, p.category, p.number, "", ""));
    InstallPostTable(headers, name);
  }
  RunOutcome Card(uint16_t current, const std::string& keys = "") {
    g_list.current_post = current;
    PushKeys(keys);
    return RunScreen([] { ShowContributorCard(); });
  }
  // Puts bytes into record r at a record offset and writes the issue again.
  void Patch(const std::string& name, uint32_t r, uint32_t offset, const std::string& bytes) {
    files_.dbf.replace(DbfRecordOffset(files_.dbf, r) + offset, bytes.size(), bytes);
    WriteIssue(name, files_);
  }
  IssueFiles files_;
};

TEST_F(CardTest, FieldsLabelsAndFrame) {
  Issue("1997-01", {Sender("Der Grübler", 1)});
  // Any key closes the card and gives back what it covered.
  for (int y = 1; y <= 25; ++y) ClearRow(y, static_cast<uint8_t>(0x10 + y));
  const std::string before = ScreenDump();
  ASSERT_EQ(Card(0, "x").kind, RunOutcome::kReturned);
  EXPECT_EQ(ScreenDump(), before);

  ASSERT_EQ(Card(0).kind, RunOutcome::kWaitingForKey);

  // The border of § in blinking yellow on magenta.
  EXPECT_EQ(CharAt(18, 7), 21);
  EXPECT_EQ(CharAt(62, 17), 21);
  EXPECT_EQ(AttrAt(18, 12), 222);
  EXPECT_EQ(AttrAt(19, 12), 91);
  EXPECT_TRUE(AttrRun(34, 11, 28, 91));  // behind the three columns of "Land"
  // The pseudonym's field is blank-filled: 24 bytes, centred from column 27.
  EXPECT_EQ(TextAt(27, 7, 26), " Der Grübler              ");
  EXPECT_TRUE(AttrRun(27, 7, 26, 95));
  EXPECT_EQ(CharAt(26, 7), 21);
  EXPECT_EQ(CharAt(53, 7), 21);

  const struct {
    int y;
    const char* label;
    const char* value;  // the whole field, blanks kept
  } rows[] = {
      {8, "Vorname", "Jörg                "},
      {9, "Name", "Müller                        "},
      {10, "Straße", "Hauptstraße 12                "},
      {11, "Land", "D  "},
      {12, "PLZ", "80331"},
      {13, "Ort", "München                       "},
      {14, "Telefon", "089/4711815         "},
      {15, "Vermerk", "nur abends          "},
      {16, "Fax", "089/4711816         "},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    EXPECT_EQ(TextAt(20, r.y, static_cast<int>(Cp437FromUtf8(r.label).size())), r.label);
    EXPECT_EQ(AttrAt(20, r.y), 91);
    const int width = static_cast<int>(Cp437FromUtf8(r.value).size());
    EXPECT_EQ(TextAt(31, r.y, width), r.value);
    EXPECT_TRUE(AttrRun(31, r.y, width, 94));
  }
  EXPECT_EQ(TextAt(36, 17, 9), " ▼  ▼  ▼ ");
  EXPECT_TRUE(AttrRun(36, 17, 9, 91));
}

TEST_F(CardTest, PseudonymCentredByItsNonZeroBytes) {
  const struct {
    std::string stored;  // the 24 bytes at record offsets 37 to 60
    int x;               // where the blank before it stands
    std::string shown;   // from there on
  } cases[] = {
      {std::string(24, '\0'), 39, "  "},
      {"Bit" + std::string(21, '\0'), 38, " Bit "},
      {"Ab" + std::string(22, '\0'), 38, " Ab "},
      // Counted, not cut at the first zero: three non-zero bytes show the
      // first three bytes of the field, the zero among them as a blank.
      {std::string("A\0BC", 4) + std::string(20, '\0'), 38, " A B "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    Issue("1997-01", {Sender("x", 1)});
    Patch("1997-01", 0, 37, c.stored);
    ASSERT_EQ(Card(0).kind, RunOutcome::kWaitingForKey);
    EXPECT_EQ(TextAt(c.x, 7, static_cast<int>(Cp437FromUtf8(c.shown).size())), c.shown);
    EXPECT_EQ(AttrAt(c.x, 7), 95);
  }
}

TEST_F(CardTest, ControlBytesInAFieldAreGlyphs) {
  Issue("1997-01", {Sender("x", 1)});
  Patch("1997-01", 0, 111, std::string("a\r\nb\x07\x08\x1A\x1B", 8));
  ASSERT_EQ(Card(0).kind, RunOutcome::kWaitingForKey);
  EXPECT_EQ(TextAt(31, 10, 8), "a♪◙b•◘→←");
  // Nothing moved: the next row still holds its own field.
  EXPECT_EQ(TextAt(20, 11, 4), "Land");
  EXPECT_EQ(TextAt(31, 11, 3), "D  ");
}

TEST_F(CardTest, MonochromeAttributes) {
  g_machine.equipment_word |= 0x30;
  Issue("1997-01", {Sender("Bärbel", 1)});
  ASSERT_EQ(Card(0).kind, RunOutcome::kWaitingForKey);
  EXPECT_EQ(AttrAt(20, 8), 15);
  EXPECT_EQ(AttrAt(31, 8), 15);
  EXPECT_EQ(AttrAt(27, 7), 95);
  EXPECT_EQ(AttrAt(18, 7), 222);
}

// The record comes from the current issue's own header and record length,
// whatever issue was analysed last; the last record of the file included.
TEST_F(CardTest, RecordFoundByTheCurrentIssuesOwnLayout) {
  std::vector<SamplePost> posts;
  for (uint16_t n = 1; n <= 5; ++n) posts.push_back(Sender("Sender " + std::to_string(n), n));
  IssueWriteOptions wide;
  wide.record_length = 420;
  wide.extra_header_bytes = 77;
  wide.final_eof_byte = false;  // the last record ends the file
  Issue("1997-02", posts, wide);
  // Left behind by the analysis of another issue of the natural layout.
  g_issue.data_start = 32 + 32 * 10 + 1 + 1;
  g_issue.record_length = kWriterRecordLength;
  for (uint16_t i : {uint16_t{0}, uint16_t{4}}) {
    SCOPED_TRACE(i);
    ASSERT_EQ(Card(i).kind, RunOutcome::kWaitingForKey);
    EXPECT_EQ(TextAt(27, 7, 26), " Sender " + std::to_string(i + 1) + std::string(16, ' ') + " ");
    EXPECT_EQ(TextAt(31, 16, 11), "089/4711816");
  }
}

TEST_F(CardTest, MissingOrShortFileIsARunTimeError) {
  const struct {
    const char* what;
    std::size_t keep;  // bytes of the .DBF left; 0: no .DBF at all
    int exit_code;
  } cases[] = {
      {"missing", 0, 2},
      {"cut inside the last record", 2 * 332 + 32 * 11 + 1 - 3, 100},  // header, record 0, most of record 1
      {"cut inside the header", 8, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Issue("1997-01", {Sender("a", 1), Sender("b", 2)});
    ASSERT_EQ(DbfRecordOffset(files_.dbf, 2) + 1, files_.dbf.size());  // two records and the 1Ah
    ASSERT_EQ(std::remove((dir()->path() + "/1997-01.DBF").c_str()), 0);
    if (c.keep > 0) dir()->Write("1997-01.DBF", files_.dbf.substr(0, c.keep));
    const RunOutcome r = Card(1);
    EXPECT_EQ(r.kind, RunOutcome::kEnded);
    EXPECT_TRUE(r.runtime_error);
    EXPECT_EQ(r.exit_code, c.exit_code);
  }
}

}  // namespace
