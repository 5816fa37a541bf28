// Posts as Internet messages: ids and addresses, the German noon offset
// against the system's time zone data, dates of damaged records, encoded and
// folded headers, the body's line ends and control bytes, quoted-printable,
// the mboxrd quoting, and one whole message.
#include "cli/message.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text/cp437.h"
#include "support/post_fixture.h"

namespace {

// The span points into the string's own buffer and copies nothing, so the string must live as long
// as the span, and as long as a MessagePost built with it.
std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// getline takes the '\n' away: a final line end adds no empty entry, an empty line in the middle
// comes back as "", and a last line without '\n' still counts.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The bytes a quoted-printable body stands for.
std::string DecodeQuotedPrintable(const std::string& qp) {
  std::string out;
  // The index moves by the length of what was read: one byte for a plain character, two for "=\n",
  // three for an escape such as "=3D".
  for (std::size_t i = 0; i < qp.size(); ++i) {
    if (qp[i] != '=') {
      out += qp[i];
    } else if (i + 1 < qp.size() && qp[i + 1] == '\n') {
      // A '=' at the end of a line is a soft break and stands for nothing; both its bytes are
      // dropped.
      ++i;
    } else {
      // "=3D" gives substr "3D", read in base 16 as 61, the '=' itself. Where no hex digit follows
      // the '=', stoi throws and the test fails.
      out += static_cast<char>(std::stoi(qp.substr(i + 1, 2), nullptr, 16));
      i += 2;
    }
  }
  return out;
}

// In these cases letters, digits and '-' pass unchanged and other bytes become '%' with two
// capital hex digits. The '%' is escaped too, so an escape can't be mistaken for label text. The
// label's bytes are taken as they are: 84h becomes %84, not its UTF-8 form.
TEST(Message, IdsAreTheLabelAndEscapeWhatAnIdCannotHold) {
  const struct {
    std::string label, id;
  } cases[] = {
      {"1997-03-1000-005", "<1997-03-1000-005@zek.invalid>"},
      {"2000-00-0-000", "<2000-00-0-000@zek.invalid>"},
      {"a b\n%-1-001", "<a%20b%0A%25-1-001@zek.invalid>"},   // a file name with a line feed
      {"x.y<z>@-1-001", "<x%2Ey%3Cz%3E%40-1-001@zek.invalid>"},
      {"\x84-1-001", "<%84-1-001@zek.invalid>"},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageId(c.label), c.id) << c.label;
}

// The key has no blanks, small letters only, and umlauts written as two letters, so different
// spellings of one pseudonym share an address. What is left over becomes '_' and two small hex
// digits, '_' itself included (5f); an empty key is a lone '_'.
TEST(Message, TheAddressComesFromThePseudonymsSearchKey) {
  const struct {
    std::string pseudonym, address;
  } cases[] = {
      {"Netzkatze               ", "netzkatze@zek.invalid"},
      {"Der Gr\x81" "bler", "dergruebler@zek.invalid"},
      {"Modem M\x94hre", "modemmoehre@zek.invalid"},
      {"MODEM M\x99HRE ", "modemmoehre@zek.invalid"},  // the same key
      {" mo dem m\x94 hre", "modemmoehre@zek.invalid"},
      {"B\x84rbel", "baerbel@zek.invalid"},
      {"Gro\xE1", "gross@zek.invalid"},
      {"DOS-Opa", "dos-opa@zek.invalid"},
      {"Dr. Byte", "dr_2ebyte@zek.invalid"},
      {"a_b", "a_5fb@zek.invalid"},
      {"x@y\n", "x_40y_0a@zek.invalid"},
      {std::string("Kai\0\0\0", 6), "kai@zek.invalid"},  // zeros: a field never filled
      {"                        ", "_@zek.invalid"},
      {"", "_@zek.invalid"},
  };
  for (const auto& c : cases) EXPECT_EQ(ContributorAddress(c.pseudonym), c.address) << Utf8FromCp437(c.pseudonym);
  // A key whose escapes pass 64 bytes keeps 55 of them and a hash of the key.
  const std::string long_a = ContributorAddress(std::string(24, '\x82'));
  // Each of the 24 characters takes three bytes as an escape, 72 in all. The two names differ only
  // in the last character, behind the 55 bytes that are kept, so only the hash can tell the
  // addresses apart.
  const std::string long_b = ContributorAddress(std::string(23, '\x82') + "\x83");
  EXPECT_EQ(long_a.find('@'), 64u);
  EXPECT_EQ(long_b.find('@'), 64u);
  EXPECT_NE(long_a, long_b);
}

// Offsets are minutes east of UTC at noon. The clocks change in the night, so the day of the
// change already has the new offset: 30 March 1997 gives 120, 26 October 1997 gives 60. Summer
// time ended in September up to 1995 and in October from 1996, and there was none in 1979.
TEST(Message, GermanNoonOffsetOnTheDaysTheClocksChange) {
  const struct {
    int y, m, d, offset;
  } cases[] = {
      {1997, 1, 15, 60},  {1997, 3, 29, 60},  {1997, 3, 30, 120}, {1997, 7, 4, 120},  {1997, 10, 25, 120},
      {1997, 10, 26, 60}, {1997, 12, 31, 60}, {1996, 9, 29, 120}, {1996, 10, 27, 60}, {1995, 9, 23, 120},
      {1995, 9, 24, 60},  {1995, 10, 1, 60},  {1980, 4, 5, 60},   {1980, 4, 6, 120},  {1980, 9, 27, 120},
      {1980, 9, 28, 60},  {1979, 7, 1, 60},   {2024, 3, 31, 120}, {2024, 10, 27, 60}, {2000, 2, 29, 60},
  };
  for (const auto& c : cases) EXPECT_EQ(GermanNoonOffset(c.y, c.m, c.d), c.offset) << c.y << "-" << c.m << "-" << c.d;
}

// Every day from 1970 to 2037 against the system's description of German
// time.
TEST(Message, GermanNoonOffsetIsTheTimeZoneDatasOnEveryDay) {
  if (!std::filesystem::exists("/usr/share/zoneinfo/Europe/Berlin"))
    GTEST_SKIP() << "no /usr/share/zoneinfo/Europe/Berlin (tzdata) to compare with";
  const char* old = std::getenv("TZ");
  // The value is copied before setenv, which may invalidate the pointer getenv returned.
  // Afterwards the old pointer is only compared with null.
  const std::string saved = old != nullptr ? old : "";
  setenv("TZ", "Europe/Berlin", 1);
  // localtime_r need not look at TZ by itself, so the change is made known here.
  tzset();
  int wrong = 0;
  // The innermost loop ends at the first day the calendar lacks, so February stops at 28 or 29.
  for (int y = 1970; y <= 2037; ++y)
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= 31 && IsCalendarDay(y, m, d); ++d) {
        std::tm tm{};
        // struct tm counts years from 1900 and months from 0: January 1997 is 97 and 0.
        tm.tm_year = y - 1900;
        tm.tm_mon = m - 1;
        tm.tm_mday = d;
        tm.tm_hour = 12;
        // With -1 mktime takes from the zone data whether summer time holds; a fixed 0 or 1 would
        // move the instant by an hour for part of the year.
        tm.tm_isdst = -1;
        const std::time_t t = std::mktime(&tm);
        std::tm local{};
        localtime_r(&t, &local);
        // tm_gmtoff is in seconds, so 7200 becomes 120. The counter goes up only on a mismatch,
        // and only the first five are printed, while the final check still sees the full number.
        if (local.tm_gmtoff / 60 != GermanNoonOffset(y, m, d) && ++wrong <= 5)
          ADD_FAILURE() << y << "-" << m << "-" << d << ": the zone says " << local.tm_gmtoff / 60;
      }
  // Later tests in this process must find the zone as it was. An unset TZ is removed again, since
  // an empty value would not mean the same.
  if (old != nullptr) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
  EXPECT_EQ(wrong, 0);
}

// Both forms describe noon in Germany: the header with its offset, the envelope turned into UTC,
// so 12:00 +0200 becomes 10:00. The envelope pads the day to two columns, the header does not.
TEST(Message, DatesAndTheEnvelopesUtcTime) {
  EXPECT_EQ(MessageDate(1997, 1, 15), "Wed, 15 Jan 1997 12:00:00 +0100");
  EXPECT_EQ(MessageDate(1997, 7, 4), "Fri, 4 Jul 1997 12:00:00 +0200");
  EXPECT_EQ(MessageDate(2000, 2, 29), "Tue, 29 Feb 2000 12:00:00 +0100");
  EXPECT_EQ(EnvelopeDate(1997, 1, 15), "Wed Jan 15 11:00:00 1997");
  EXPECT_EQ(EnvelopeDate(1997, 7, 4), "Fri Jul  4 10:00:00 1997");
}

TEST(Message, AMissingOrDamagedDateIsTheIssuesMonthWithANote) {
  const struct {
    std::string issue, date;
    MessageDay day;
    std::string note;
  } cases[] = {
      {"1997-03", "1997-03-12", {1997, 3, 12}, ""},
      {"1997-03", "", {1997, 3, 1}, "the record holds no date; the first day of the issue's month"},
      {"1997-03", "1997-13-01", {1997, 3, 1}, "the record's date 1997-13-01 is no day; the first day of the issue's month"},
      {"1997-03", "1997-02-29", {1997, 3, 1}, "the record's date 1997-02-29 is no day; the first day of the issue's month"},
      {"1997-03", "0000-00-00", {1997, 3, 1}, "the record's date 0000-00-00 is no day; the first day of the issue's month"},
      {"1996-02", "1996-02-29", {1996, 2, 29}, ""},
      {"1997-00", "", {1997, 1, 1}, "the record holds no date; the issue's number is no month: the first day of its year"},
      {"archiv", "", {1970, 1, 1}, "the record holds no date; the issue's name gives no year: 1 January 1970"},
  };
  for (const auto& c : cases) {
    // The note starts with other text, so a good date passes only if the call empties it.
    std::string note = "old";
    const MessageDay d = PostMessageDay(c.issue, c.date, &note);
    // The day is compared as one number: 12 March 1997 is 19970312.
    EXPECT_EQ(d.year * 10000 + d.month * 100 + d.day, c.day.year * 10000 + c.day.month * 100 + c.day.day)
        << c.issue << " " << c.date;
    EXPECT_EQ(note, c.note);
  }
}

TEST(Message, HeadersOfFreeTextAreAsciiOrEncodedWordsWithin78Columns) {
  EXPECT_EQ(TextHeader("Subject", "Drucker druckt nur Hieroglyphen"), "Subject: Drucker druckt nur Hieroglyphen\n");
  EXPECT_EQ(TextHeader("Subject", ""), "Subject:\n");
  // The text comes in as UTF-8: "ü" is the two bytes C3 BC, each escaped on its own, and a blank
  // is written as '_'.
  EXPECT_EQ(TextHeader("Subject", "Gerüchte um den Grafikchip"),
            "Subject: =?utf-8?q?Ger=C3=BCchte_um_den_Grafikchip?=\n");
  // Text that would read as an encoded word is encoded itself.
  EXPECT_EQ(TextHeader("Subject", "=?x?q?y?="), "Subject: =?utf-8?q?=3D=3Fx=3Fq=3Fy=3F=3D?=\n");
  // Long texts fold at blanks, or into several encoded words, no line over
  // 78 and no character split.
  const std::string ascii = "the record's date 1997-13-45 is no day; the first day of the issue's month";
  const std::string umlauts = "Überall Ärger: Öl, Grüße, Größe, Maße, Übermaß, ÄÖÜ äöü ß ─═╔ und mehr davon";
  for (const std::string& text : {ascii, umlauts}) {
    const std::string h = TextHeader("X-ZEK-Date-Note", text);
    const std::vector<std::string> lines = Lines(h);
    EXPECT_GT(lines.size(), 1u) << h;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_LE(lines[i].size(), 78u) << h;
      if (i > 0) {
        // A continuation line must start with a blank, or a reader would take it for a new header.
        EXPECT_EQ(lines[i][0], ' ') << h;
      }
    }
    EXPECT_TRUE(IsUtf8(h));
  }
  std::string unfolded = TextHeader("X", ascii);
  // Folding only puts a line feed before a blank that is already there, so taking the line feeds
  // out gives the text back unchanged.
  std::erase(unfolded, '\n');
  EXPECT_EQ(unfolded, "X: " + ascii);
}

// Plain words stand bare; a dot or a quote needs a quoted string with backslashes before inner
// quotes; other than ASCII needs an encoded word. Without a name the address stands without angle
// brackets.
TEST(Message, FromHasTheDisplayNameAsItNeedsIt) {
  EXPECT_EQ(FromHeader("Netzkatze", "netzkatze@zek.invalid"), "From: Netzkatze <netzkatze@zek.invalid>\n");
  EXPECT_EQ(FromHeader("Modem Mann", "m@zek.invalid"), "From: Modem Mann <m@zek.invalid>\n");
  EXPECT_EQ(FromHeader("Dr. \"Byte\"", "d@zek.invalid"), "From: \"Dr. \\\"Byte\\\"\" <d@zek.invalid>\n");
  EXPECT_EQ(FromHeader("Bärbel", "baerbel@zek.invalid"), "From: =?utf-8?q?B=C3=A4rbel?= <baerbel@zek.invalid>\n");
  EXPECT_EQ(FromHeader("", "_@zek.invalid"), "From: _@zek.invalid\n");
}

// CR LF, a lone CR and a lone LF each end one line, so LF CR makes two. The byte 1Ah ends the
// text, a tab stays, and a last line without an end gets one, but an empty text stays empty.
TEST(Message, TheBodyKeepsTheTextsLineEndsAndLeavesOutControlBytes) {
  const struct {
    std::string text, body;
  } cases[] = {
      {"", ""},
      {"\x1A", ""},
      {"a\r\nb", "a\nb\n"},
      {"a\rb\nc\r\n", "a\nb\nc\n"},
      {"a\n\rb", "a\n\nb\n"},
      {"\r\n\r\n", "\n\n"},
      {std::string("\x01x\ty\x7F\0z", 7), "x\tyz\n"},
      {"Gr\x81\xE1" "e \xC9\xCD\xBB", "Grüße ╔═╗\n"},
      {"Ende\x1AM\x81ll", "Ende\n"},
      {"\x1B[2J", "[2J\n"},  // no escape reaches a terminal that shows the mail
  };
  for (const auto& c : cases) EXPECT_EQ(MessageBodyText(Bytes(c.text)), c.body) << Utf8FromCp437(c.text);
}

TEST(Message, ALineOver998BytesMakesTheBodyQuotedPrintable) {
  // The limit counts bytes without the line feed: 998 still pass, 999 do not.
  EXPECT_FALSE(BodyNeedsQuotedPrintable(std::string(998, 'x') + "\n" + std::string(998, 'y') + "\n"));
  EXPECT_TRUE(BodyNeedsQuotedPrintable("kurz\n" + std::string(999, 'x') + "\n"));
  // 500 umlauts are 1000 bytes.
  std::string umlauts;
  for (int i = 0; i < 500; ++i) umlauts += "ü";
  EXPECT_TRUE(BodyNeedsQuotedPrintable(umlauts + "\n"));

  // The 200 '=' grow to 600 bytes, so soft breaks are needed among escapes, and none may be cut in
  // two.
  const std::string body = "a=b \nend blank \ttab\t\n" + umlauts + "\n" + std::string(200, '=') + "\nFrom here\n\n";
  const std::string qp = QuotedPrintable(body);
  for (const std::string& line : Lines(qp)) {
    EXPECT_LE(line.size(), 76u);
    for (char c : line) EXPECT_TRUE((c >= 32 && c < 127) || c == '\t') << line;
    // A blank or tab at a line's end may be lost on the way, so it has to be escaped.
    EXPECT_TRUE(line.empty() || (line.back() != ' ' && line.back() != '\t')) << line;
  }
  EXPECT_EQ(DecodeQuotedPrintable(qp), body);
  EXPECT_EQ(Lines(qp)[0], "a=3Db=20");  // the '=' and the line's last blank encoded
  EXPECT_EQ(Lines(qp)[1], "end blank \ttab=09");
}

TEST(Message, MboxrdQuotesEveryFromLineOfTheMessage) {
  std::string out;
  // One '>' is added where a line is any number of '>' followed by "From " with its blank, so
  // taking one away restores the text. "Fromage", an indented From and a bare "From" stay. An
  // empty line closes the message.
  AppendMboxrd("x@zek.invalid Wed Jan 15 11:00:00 1997",
               "Subject: s\n\nFrom now on\n>From before\n>>From long ago\nFromage\n From indented\nFrom\n", &out);
  EXPECT_EQ(out,
            "From x@zek.invalid Wed Jan 15 11:00:00 1997\nSubject: s\n\n>From now on\n>>From before\n"
            ">>>From long ago\nFromage\n From indented\nFrom\n\n");
}

TEST(Message, AnAnswerWithItsReferencesAsAWholeMessage) {
  PostHeader h = MakeAnswer(1000, 15, "Netzkatze", 97, 2, 1000, 12);
  // The 31 bytes are the topic without a closing zero; the field has a fixed width.
  std::memcpy(h.topic, "Drucker druckt nur Hieroglyphen", 31);
  const std::string text = "Liebe Leser,\r\nFrom Gr\x81\xE1" "en\r\n\x1A";
  MessagePost m{"1997-03", "", h, "1997-03-30", Bytes(text), {"1997-01-1000-008", "1997-02-1000-012"}};
  std::string message;
  AppendMessage(m, &message);
  // The last reference is also the In-Reply-To. The body's "From " line is not quoted here; that
  // belongs to the mailbox form.
  EXPECT_EQ(message,
            "Date: Sun, 30 Mar 1997 12:00:00 +0200\n"
            "From: Netzkatze <netzkatze@zek.invalid>\n"
            "Subject: Re: Drucker druckt nur Hieroglyphen\n"
            "Message-ID: <1997-03-1000-015@zek.invalid>\n"
            "In-Reply-To: <1997-02-1000-012@zek.invalid>\n"
            "References: <1997-01-1000-008@zek.invalid>\n"
            " <1997-02-1000-012@zek.invalid>\n"
            "X-ZEK-Label: 1997-03-1000-015\n"
            "X-ZEK-Type: Antwort\n"
            "X-ZEK-Category: 1000 Der neueste Traatsch\n"
            "MIME-Version: 1.0\n"
            "Content-Type: text/plain; charset=utf-8\n"
            "Content-Transfer-Encoding: 8bit\n"
            "\n"
            "Liebe Leser,\n"
            "From Grüßen\n");
  EXPECT_EQ(EnvelopeOf(m), "netzkatze@zek.invalid Sun Mar 30 10:00:00 1997");

  // A topic that starts with Re: keeps it; a question has no references; a
  // missing date is noted; an unknown type byte is named.
  std::memset(h.topic, ' ', sizeof h.topic);
  std::memcpy(h.topic, "RE: schon beantwortet", 21);
  m.h = h;
  // The record still names the post it answers; both reference headers depend on this list alone.
  m.references.clear();
  m.date = "";
  // AppendMessage adds to the string, so the earlier message must go, or the searches below would
  // find its headers.
  message.clear();
  AppendMessage(m, &message);
  EXPECT_NE(message.find("\nSubject: RE: schon beantwortet\n"), std::string::npos) << message;
  EXPECT_EQ(message.find("In-Reply-To"), std::string::npos);
  EXPECT_EQ(message.find("References"), std::string::npos);
  EXPECT_NE(message.find("Date: Sat, 1 Mar 1997 12:00:00 +0100\n"), std::string::npos) << message;
  // The note's line is 77 columns long and so just escapes folding.
  EXPECT_NE(message.find("\nX-ZEK-Date-Note: the record holds no date; the first day of the issue's month\nMIME-Version"),
            std::string::npos);
  m.h.post_type = 0x07;
  message.clear();
  AppendMessage(m, &message);
  EXPECT_NE(message.find("\nX-ZEK-Type: byte 07h\n"), std::string::npos);
}

}  // namespace

namespace {

// The one-pass mailbox form is the message quoted line by line behind its
// envelope, for texts with From lines, long lines and no text at all.
TEST(Message, TheMailboxFormIsTheMessageQuotedBehindItsEnvelope) {
  // The 1200 x force quoted-printable, so the quoting of From lines is also tried on an encoded
  // body; the last text ends before its first character.
  const std::string texts[] = {
      "",
      "From the start\r\n>From quoted\r\n>>From twice\rFromage\n",
      "From " + std::string(1200, 'x') + "\r\nFrom here\r\n=\r\n",
      "kein Zeilenende am Schlu\xE1",
      "\x1A",
  };
  PostHeader h = MakeAnswer(1000, 15, "B\x84rbel", 97, 2, 1000, 12);
  for (const std::string& text : texts) {
    MessagePost m{"1997-03", "", h, "1997-07-04", Bytes(text), {"1997-02-1000-012"}};
    std::string message, expected, got;
    AppendMessage(m, &message);
    // The expected form takes two steps, the whole message first and the quoting after it, and
    // must match the one-pass result byte for byte.
    AppendMboxrd(EnvelopeOf(m), message, &expected);
    AppendMboxrdMessage(m, &got);
    EXPECT_EQ(got, expected) << Utf8FromCp437(text);
  }
}

}  // namespace
