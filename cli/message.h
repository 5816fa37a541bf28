// A post as an Internet message (RFC 5322 with MIME): the headers a mail
// reader threads, sorts and shows by, and the post's own text as a UTF-8
// body. Mailboxes, Maildirs and anything else that hands posts to mail
// tools write through this; it knows no archive, only one post and the
// labels of the posts it answers.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "issue/post_header.h"

// What a message is made of.
struct MessagePost {
  std::string_view issue;  // the issue name
  std::string_view label;  // how the archive names the post (a folder may lead); empty: its id's label
  PostHeader h;
  std::string_view date;         // the record's date, YYYY-MM-DD, or empty
  std::span<const uint8_t> text;  // the post's text bytes; it ends at its first 1Ah
  // The labels of the walk back from the post, the first post of its chain
  // first and the post it answers last; empty for a post that answers none.
  std::vector<std::string> references;
};

// The domain of every id and address (reserved, so no message can reach
// anybody).
constexpr std::string_view kMailDomain = "zek.invalid";

// The label of a post's id: the issue's name, its category and number
// ("1997-03-1000-005"), the same wherever the archive keeps the issue.
std::string MessageIdLabel(std::string_view issue, uint16_t category, uint16_t number);

// "<LABEL@zek.invalid>": the same post, the same id in every run. A byte of
// the label that may not stand in an id (a name of an issue file may hold
// anything) is written as %XX.
std::string MessageId(std::string_view label);

// The address of a contributor: the pseudonym's search key (blanks out,
// letters in capitals, umlauts included) in small letters, ä ö ü ß as ae oe
// ue ss, other bytes as _XX, "@zek.invalid". The same search key gives the
// same address.
std::string ContributorAddress(std::string_view pseudonym_cp437);

// The offset of German time from UTC at noon of that day, in minutes: 120
// in summer time (from the last Sunday of March to the last Sunday before
// it ends: of October from 1996 on, of September from 1981 to 1995, and
// from 6 April to 28 September 1980), else 60.
int GermanNoonOffset(int year, int month, int day);

// A calendar day that exists (years 1900 to 9999).
bool IsCalendarDay(int year, int month, int day);

// Noon German time of that day as RFC 5322 writes a date
// ("Wed, 15 Jan 1997 12:00:00 +0100"), and as the From line of a mailbox
// writes the same moment in UTC ("Wed Jan 15 11:00:00 1997").
std::string MessageDate(int year, int month, int day);
std::string EnvelopeDate(int year, int month, int day);

// The day a message carries: the record's date, else the first of the
// issue's month (the issue's year when its number is no month, 1970 when
// its name holds no year), with *note saying why; *note stays empty for a
// good date.
struct MessageDay {
  int year, month, day;
};
MessageDay PostMessageDay(std::string_view issue, std::string_view date, std::string* note);

// A header of free text ("Subject", "X-ZEK-Category"), folded below 78
// columns: as it is when it is printable ASCII, else as RFC 2047 encoded
// words (UTF-8, Q encoding). Ends with a line feed.
std::string TextHeader(std::string_view name, std::string_view utf8);

// The From header: the display name (quoted or encoded as it needs) and the
// address. Ends with a line feed.
std::string FromHeader(std::string_view display_utf8, std::string_view address);

// The text of a post as the body: code page 437 as UTF-8; CR LF, a lone CR
// and a lone LF each one line end (a line feed); control bytes other than
// the line end and the tab left out; a last line without its end gets one.
// An empty text is an empty body.
std::string MessageBodyText(std::span<const uint8_t> text);

// Whether a body needs quoted-printable: a line longer than 998 bytes.
bool BodyNeedsQuotedPrintable(std::string_view body);

// A body with line feeds in quoted-printable (RFC 2045), lines of at most
// 76 characters with soft line breaks.
std::string QuotedPrintable(std::string_view body);

// The whole message: headers, an empty line, the body; line feeds as line
// ends, as mail files on this system keep them.
void AppendMessage(const MessagePost& m, std::string* out);

// The same message as it stands in a mailbox of the mboxrd form: what
// AppendMboxrd makes of EnvelopeOf and AppendMessage, in one pass.
void AppendMboxrdMessage(const MessagePost& m, std::string* out);

// The envelope sender and date of the From line that begins the message in
// a mailbox: "ADDRESS DATE", without "From ".
std::string EnvelopeOf(const MessagePost& m);

// The message in a mailbox of the mboxrd form: "From " and the envelope, the
// message with every line that begins with ">*From " given one more ">",
// and an empty line behind it.
void AppendMboxrd(std::string_view envelope, std::string_view message, std::string* out);
