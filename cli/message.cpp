// Posts as Internet messages: ids, addresses, dates in German time, encoded
// headers, the body in UTF-8 (8bit or quoted-printable) and the mboxrd
// envelope. No state.
#include "cli/message.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "cli/archive.h"
#include "issue/catalogue.h"
#include "issue/post_names.h"
#include "platform/text/cp437.h"
#include "search/criteria.h"

namespace {

constexpr std::size_t kFoldColumns = 78;
constexpr std::size_t kLongestLine = 998;

// The UTF-8 bytes of each code page 437 byte's glyph.
struct ms_Glyph {
  uint8_t n;
  char bytes[3];
};
const std::array<ms_Glyph, 256>& ms_Glyphs() {
  static const std::array<ms_Glyph, 256> table = [] {
    std::array<ms_Glyph, 256> t{};
    for (int b = 0; b < 256; ++b) {
      std::string s;
      AppendUtf8(s, kCp437Glyph[b]);
      t[static_cast<std::size_t>(b)].n = static_cast<uint8_t>(s.size());
      std::memcpy(t[static_cast<std::size_t>(b)].bytes, s.data(), s.size());
    }
    return t;
  }();
  return table;
}

bool ms_Control(uint8_t c) { return c < 0x20 || c == 0x7F; }

const char kHex[] = "0123456789ABCDEF";
const char kLowerHex[] = "0123456789abcdef";

void ms_Hex(std::string& out, uint8_t c, char lead, const char* digits = kHex) {
  out += lead;
  out += digits[c >> 4];
  out += digits[c & 15];
}

// Text of a record field for a header: control bytes out (a tab a blank),
// blanks at both ends off, the glyphs in UTF-8.
std::string ms_FieldText(std::string_view cp437) {
  std::string kept;
  for (char ch : cp437) {
    const auto c = static_cast<uint8_t>(ch);
    if (c == '\t') kept += ' ';
    else if (!ms_Control(c)) kept += ch;
  }
  const std::size_t first = kept.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return Utf8FromCp437(std::string_view(kept).substr(first, kept.find_last_not_of(' ') - first + 1));
}

bool ms_PrintableAscii(std::string_view s) {
  for (char ch : s)
    if (static_cast<uint8_t>(ch) < 0x20 || static_cast<uint8_t>(ch) > 0x7E) return false;
  return s.find("=?") == std::string_view::npos;  // would read as an encoded word
}

bool ms_Atext(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         std::strchr("!#$%&'*+-/=?^_`{|}~", c) != nullptr;
}

// Characters a Q-encoded word may carry as themselves, in a phrase too.
bool ms_QPlain(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!' || c == '*' ||
         c == '+' || c == '-' || c == '/';
}

// The text as RFC 2047 encoded words, each no longer than 75 characters
// and the first leaving room for `first_room` columns before it; a
// character's bytes stay in one word.
std::vector<std::string> ms_EncodedWords(std::string_view utf8, std::size_t first_room) {
  std::vector<std::string> words;
  const std::string_view open = "=?utf-8?q?", close = "?=";
  std::string enc;
  const std::size_t first = kFoldColumns - std::min<std::size_t>(first_room, kFoldColumns - 20);
  std::size_t room = std::min<std::size_t>(first, 75) - open.size() - close.size();
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t len = 1;
    const auto lead = static_cast<uint8_t>(utf8[i]);
    if (lead >= 0xF0) len = 4;
    else if (lead >= 0xE0) len = 3;
    else if (lead >= 0xC0) len = 2;
    len = std::min(len, utf8.size() - i);
    std::string piece;
    for (std::size_t k = i; k < i + len; ++k) {
      const auto c = static_cast<uint8_t>(utf8[k]);
      if (c == ' ') piece += '_';
      else if (ms_QPlain(c)) piece += static_cast<char>(c);
      else ms_Hex(piece, c, '=');
    }
    if (!enc.empty() && enc.size() + piece.size() > room) {
      words.push_back(std::string(open) + enc + std::string(close));
      enc.clear();
      room = 75 - open.size() - close.size();
    }
    enc += piece;
    i += len;
  }
  if (!enc.empty() || words.empty()) words.push_back(std::string(open) + enc + std::string(close));
  return words;
}

// Words joined into a folded header body: a word goes on the line while it
// fits in 78 columns, else on a continuation line of its own.
std::string ms_Fold(std::string_view name, const std::vector<std::string>& words) {
  std::string out = std::string(name) + ":";
  std::size_t col = out.size();
  for (const std::string& w : words) {
    if (col + 1 + w.size() > kFoldColumns && col > name.size() + 1) {
      out += "\n";
      col = 0;
    }
    out += " " + w;
    col += 1 + w.size();
  }
  return out + "\n";
}

std::vector<std::string> ms_SplitBlanks(std::string_view s) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at <= s.size()) {
    const std::size_t blank = s.find(' ', at);
    const std::size_t end = blank == std::string_view::npos ? s.size() : blank;
    words.emplace_back(s.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// Days since 1970-01-01 of a day of the proleptic Gregorian calendar.
long ms_DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// 0 Sunday .. 6 Saturday.
int ms_Weekday(int y, int m, int d) {
  const long days = ms_DaysFromCivil(y, m, d);
  return static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
}

int ms_DaysIn(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}

int ms_LastSunday(int y, int m) {
  const int last = ms_DaysIn(y, m);
  return last - ms_Weekday(y, m, last);
}

const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Digits of s[from, from + n) as a number, -1 when they are not all digits.
int ms_Digits(std::string_view s, std::size_t from, std::size_t n) {
  if (from + n > s.size()) return -1;
  int v = 0;
  for (std::size_t k = from; k < from + n; ++k) {
    if (s[k] < '0' || s[k] > '9') return -1;
    v = v * 10 + (s[k] - '0');
  }
  return v;
}

// The label as a header may carry it: the bytes as they are when they are
// UTF-8 without control characters, else each byte as its glyph.
std::string ms_LabelText(std::string_view label) {
  bool plain = IsUtf8(label);
  for (char ch : label) plain = plain && !ms_Control(static_cast<uint8_t>(ch));
  return plain ? std::string(label) : Utf8FromCp437(label);
}

std::string ms_TypeText(uint8_t type) {
  const std::string_view word = PostTypeWord(type);
  if (!word.empty()) return std::string(word);
  if (type > 0x20 && type < 0x7F) return std::string(1, static_cast<char>(type));
  std::string s = "byte ";
  s += kHex[type >> 4];
  s += kHex[type & 15];
  return s + "h";
}

bool ms_StartsWithRe(std::string_view s) {
  return s.size() >= 3 && (s[0] == 'R' || s[0] == 'r') && (s[1] == 'E' || s[1] == 'e') && s[2] == ':';
}

}  // namespace

std::string MessageIdLabel(std::string_view issue, uint16_t category, uint16_t number) {
  return std::string(issue) + "-" + PostNumberText(category, number);
}

std::string MessageId(std::string_view label) {
  std::string id = "<";
  for (char ch : label) {
    if (ms_Atext(ch) && ch != '%') id += ch;
    else ms_Hex(id, static_cast<uint8_t>(ch), '%');
  }
  return id + "@" + std::string(kMailDomain) + ">";
}

std::string ContributorAddress(std::string_view pseudonym_cp437) {
  const std::string key = PseudonymKey(pseudonym_cp437);
  std::string local;
  for (char ch : key) {
    const auto c = static_cast<uint8_t>(ch);
    if (c == 0) continue;  // the padding of a field never filled
    if (c >= 'A' && c <= 'Z') local += static_cast<char>(c - 'A' + 'a');
    else if ((c >= '0' && c <= '9') || c == '-') local += static_cast<char>(c);
    else if (c == 0x8E) local += "ae";  // Ä
    else if (c == 0x99) local += "oe";  // Ö
    else if (c == 0x9A) local += "ue";  // Ü
    else if (c == 0xE1) local += "ss";  // ß
    else ms_Hex(local, c, '_', kLowerHex);
  }
  if (local.empty()) local = "_";
  if (local.size() > 64) {
    // An address's local part has at most 64 bytes: the rest becomes a
    // hash of the key, so that long keys stay apart.
    uint32_t h = 2166136261u;
    for (char ch : key) h = (h ^ static_cast<uint8_t>(ch)) * 16777619u;
    char tail[16];
    std::snprintf(tail, sizeof tail, "_%08x", h);
    local = local.substr(0, 55) + tail;
  }
  return local + "@" + std::string(kMailDomain);
}

bool IsCalendarDay(int year, int month, int day) {
  return year >= 1900 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= ms_DaysIn(year, month);
}

int GermanNoonOffset(int year, int month, int day) {
  int from_month = 3, from_day = 0, to_month = 0, to_day = 0;
  if (year >= 1996) {
    from_day = ms_LastSunday(year, 3);
    to_month = 10;
    to_day = ms_LastSunday(year, 10);
  } else if (year >= 1981) {
    from_day = ms_LastSunday(year, 3);
    to_month = 9;
    to_day = ms_LastSunday(year, 9);
  } else if (year == 1980) {
    from_month = 4, from_day = 6, to_month = 9, to_day = 28;
  } else {
    return 60;
  }
  // The clocks change in the early morning, so the day of the change has
  // the new offset at noon.
  const int d = month * 100 + day;
  return d >= from_month * 100 + from_day && d < to_month * 100 + to_day ? 120 : 60;
}

std::string MessageDate(int year, int month, int day) {
  char buf[48];
  const int off = GermanNoonOffset(year, month, day);
  std::snprintf(buf, sizeof buf, "%s, %d %s %04d 12:00:00 +%02d%02d", kWeekdays[ms_Weekday(year, month, day)], day,
                kMonths[month - 1], year, off / 60, off % 60);
  return buf;
}

std::string EnvelopeDate(int year, int month, int day) {
  char buf[48];
  const int off = GermanNoonOffset(year, month, day);
  std::snprintf(buf, sizeof buf, "%s %s %2d %02d:%02d:00 %04d", kWeekdays[ms_Weekday(year, month, day)],
                kMonths[month - 1], day, (12 * 60 - off) / 60, (12 * 60 - off) % 60, year);
  return buf;
}

MessageDay PostMessageDay(std::string_view issue, std::string_view date, std::string* note) {
  note->clear();
  const int y = ms_Digits(date, 0, 4), m = ms_Digits(date, 5, 2), d = ms_Digits(date, 8, 2);
  if (date.size() == 10 && IsCalendarDay(y, m, d)) return {y, m, d};
  *note = date.empty() ? "the record holds no date" : "the record's date " + std::string(date) + " is no day";
  const int iy = issue.size() >= 5 && issue[4] == '-' ? ms_Digits(issue, 0, 4) : -1;
  const int im = issue.size() == 7 ? ms_Digits(issue, 5, 2) : -1;
  if (!IsCalendarDay(iy, 1, 1)) {
    *note += "; the issue's name gives no year: 1 January 1970";
    return {1970, 1, 1};
  }
  if (im < 1 || im > 12) {
    *note += "; the issue's number is no month: the first day of its year";
    return {iy, 1, 1};
  }
  *note += "; the first day of the issue's month";
  return {iy, im, 1};
}

std::string TextHeader(std::string_view name, std::string_view utf8) {
  if (utf8.empty()) return std::string(name) + ":\n";
  if (ms_PrintableAscii(utf8)) {
    const std::size_t line = name.size() + 2 + utf8.size();
    if (line <= kFoldColumns) return std::string(name) + ": " + std::string(utf8) + "\n";
    // Folded at single blanks (each continuation line begins with its
    // blank); text with blanks side by side stays on one line if it can.
    const std::vector<std::string> words = ms_SplitBlanks(utf8);
    bool foldable = true;
    for (const std::string& w : words) foldable = foldable && !w.empty() && name.size() + 2 + w.size() <= kLongestLine;
    if (foldable) return ms_Fold(name, words);
    if (line <= kLongestLine) return std::string(name) + ": " + std::string(utf8) + "\n";
  }
  return ms_Fold(name, ms_EncodedWords(utf8, name.size() + 2));
}

std::string FromHeader(std::string_view display_utf8, std::string_view address) {
  const std::string addr = "<" + std::string(address) + ">";
  if (display_utf8.empty()) return "From: " + std::string(address) + "\n";
  std::vector<std::string> words;
  if (ms_PrintableAscii(display_utf8)) {
    bool atoms = true;
    for (char c : display_utf8) atoms = atoms && (c == ' ' || ms_Atext(c));
    if (atoms) {
      words = ms_SplitBlanks(display_utf8);
      std::erase(words, std::string());
    } else {
      std::string q = "\"";
      for (char c : display_utf8) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
      }
      words.push_back(q + "\"");
    }
  } else {
    words = ms_EncodedWords(display_utf8, 6);
  }
  words.push_back(addr);
  return ms_Fold("From", words);
}

// The text as the body, appended to out: code page 437 as UTF-8, the line
// ends made line feeds, control bytes left out. With mboxrd, a line that
// begins with ">*From " gets one more ">". True when a line is longer than
// 998 bytes.
static bool ms_AppendBody(std::span<const uint8_t> text, bool mboxrd, std::string* out) {
  const auto& glyphs = ms_Glyphs();
  const uint8_t* p = text.data();
  std::size_t n = text.size();
  if (const void* eot = n > 0 ? std::memchr(p, 0x1A, n) : nullptr)
    n = static_cast<std::size_t>(static_cast<const uint8_t*>(eot) - p);
  // Room for the body: three bytes for a glyph above 7Fh (one for the
  // others), a ">" and a line end for each line, and a last line end. The
  // count is cheaper than room for the worst case filled in.
  std::size_t high = 0, ends = 0;
  for (std::size_t i = 0; i < n; ++i) {
    high += p[i] >= 0x80;
    ends += p[i] == '\n' || p[i] == '\r';
  }
  const std::size_t at = out->size();
  out->resize(at + n + 2 * high + ends + 2);
  char* const base = out->data();
  char* o = base + at;
  char* line = o;
  bool long_line = false;
  auto end_line = [&] {
    if (static_cast<std::size_t>(o - line) > kLongestLine) long_line = true;
    if (mboxrd && (line[0] == '>' || line[0] == 'F')) {
      char* k = line;
      while (k < o && *k == '>') ++k;
      if (o - k >= 5 && std::memcmp(k, "From ", 5) == 0) {
        std::memmove(line + 1, line, static_cast<std::size_t>(o - line));
        *line = '>';
        ++o;
      }
    }
    *o++ = '\n';
    line = o;
  };
  for (std::size_t i = 0; i < n; ++i) {
    const uint8_t c = p[i];
    if (c >= 0x20 && c < 0x7F) {
      // A run of printable ASCII, copied whole.
      std::size_t j = i + 1;
      while (j < n && p[j] >= 0x20 && p[j] < 0x7F) ++j;
      std::memcpy(o, p + i, j - i);
      o += j - i;
      i = j - 1;
    } else if (c >= 0x80) {
      const ms_Glyph& g = glyphs[c];
      std::memcpy(o, g.bytes, 3);
      o += g.n;
    } else if (c == '\n') {
      end_line();
    } else if (c == '\r') {
      if (i + 1 < n && p[i + 1] == '\n') ++i;
      end_line();
    } else if (c == '\t') {
      *o++ = '\t';
    }
  }
  if (o != line) end_line();
  out->resize(static_cast<std::size_t>(o - base));
  return long_line;
}

std::string MessageBodyText(std::span<const uint8_t> text) {
  std::string body;
  ms_AppendBody(text, false, &body);
  return body;
}

bool BodyNeedsQuotedPrintable(std::string_view body) {
  std::size_t at = 0;
  while (at < body.size()) {
    const std::size_t end = body.find('\n', at);
    const std::size_t stop = end == std::string_view::npos ? body.size() : end;
    if (stop - at > kLongestLine) return true;
    at = stop + 1;
  }
  return false;
}

std::string QuotedPrintable(std::string_view body) {
  std::string out;
  out.reserve(body.size() + body.size() / 4);
  std::size_t at = 0;
  while (at < body.size()) {
    const std::size_t end = body.find('\n', at);
    const std::size_t stop = end == std::string_view::npos ? body.size() : end;
    std::size_t col = 0;
    for (std::size_t k = at; k < stop; ++k) {
      const auto c = static_cast<uint8_t>(body[k]);
      const bool last = k + 1 == stop;
      std::string piece;
      if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last)) piece = static_cast<char>(c);
      else ms_Hex(piece, c, '=');
      // A soft line break ("=" at the end) keeps every line within 76.
      if (col + piece.size() > 75) {
        out += "=\n";
        col = 0;
      }
      out += piece;
      col += piece.size();
    }
    out += '\n';
    at = stop + 1;
  }
  return out;
}

namespace {

void ms_QuoteFromLines(std::string_view text, std::string* out);

void ms_AppendNumber(std::string& o, unsigned v, int width) {
  char buf[12];
  int n = 0;
  do {
    buf[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  for (int k = n; k < width; ++k) o += '0';
  while (n > 0) o += buf[--n];
}

void ms_AppendId(std::string& o, std::string_view label) {
  o += '<';
  bool plain = true;  // digits and dashes, as the labels of a forum's issues
  for (char ch : label) plain = plain && ((ch >= '0' && ch <= '9') || ch == '-');
  if (plain) {
    o += label;
  } else {
    for (char ch : label) {
      if (ms_Atext(ch) && ch != '%') o += ch;
      else ms_Hex(o, static_cast<uint8_t>(ch), '%');
    }
  }
  o += '@';
  o += kMailDomain;
  o += '>';
}

// A header of free text that is short printable ASCII goes out as it is;
// anything else through TextHeader.
void ms_AppendText(std::string& o, std::string_view name, std::string_view utf8) {
  if (!utf8.empty() && name.size() + 2 + utf8.size() <= kFoldColumns && ms_PrintableAscii(utf8)) {
    o += name;
    o += ": ";
    o += utf8;
    o += '\n';
  } else {
    o += TextHeader(name, utf8);
  }
}

// The X-ZEK-Category header of a category, made once a thread.
const std::string& ms_CategoryHeader(uint16_t category) {
  thread_local std::vector<std::pair<uint16_t, std::string>> made;
  for (const auto& [c, h] : made)
    if (c == category) return h;
  const std::string name = ms_FieldText(CategoryName(category));
  made.emplace_back(category, TextHeader("X-ZEK-Category", std::to_string(category) + (name.empty() ? "" : " " + name)));
  return made.back().second;
}

// What the headers of a field's bytes are, kept on each thread: a forum
// has few contributors, and answers share their question's topic. A cache
// that grows too big starts again.
using ms_Cache = std::unordered_map<std::string, std::string>;
thread_local ms_Cache g_addresses, g_from_lines, g_subject_lines;

template <typename Make>
const std::string& ms_Cached(ms_Cache& cache, std::string_view key, Make make) {
  thread_local std::string k;
  k.assign(key);
  if (const auto it = cache.find(k); it != cache.end()) return it->second;
  if (cache.size() >= 4096) cache.clear();
  return cache.emplace(k, make()).first->second;
}

void ms_Append(const MessagePost& m, bool mboxrd, std::string* out) {
  const PostHeader& h = m.h;
  std::string& o = *out;
  std::string note;
  const MessageDay day = PostMessageDay(m.issue, m.date, &note);
  const std::string& address =
      ms_Cached(g_addresses, Pseudonym(h), [&] { return ContributorAddress(Pseudonym(h)); });
  const int offset = GermanNoonOffset(day.year, day.month, day.day);
  const int weekday = ms_Weekday(day.year, day.month, day.day);
  if (mboxrd) {
    // The envelope: the same moment in UTC, as asctime writes it.
    o += "From ";
    o += address;
    o += ' ';
    o += kWeekdays[weekday];
    o += ' ';
    o += kMonths[day.month - 1];
    o += day.day < 10 ? "  " : " ";
    ms_AppendNumber(o, static_cast<unsigned>(day.day), 1);
    o += ' ';
    ms_AppendNumber(o, static_cast<unsigned>(12 - offset / 60), 2);
    o += ":00:00 ";
    ms_AppendNumber(o, static_cast<unsigned>(day.year), 4);
    o += '\n';
  }
  o += "Date: ";
  o += kWeekdays[weekday];
  o += ", ";
  ms_AppendNumber(o, static_cast<unsigned>(day.day), 1);
  o += ' ';
  o += kMonths[day.month - 1];
  o += ' ';
  ms_AppendNumber(o, static_cast<unsigned>(day.year), 4);
  o += offset == 120 ? " 12:00:00 +0200\n" : " 12:00:00 +0100\n";

  o += ms_Cached(g_from_lines, Pseudonym(h), [&] { return FromHeader(ms_FieldText(Pseudonym(h)), address); });
  const bool re = h.post_type == 'A';
  std::string topic_key(1, re ? 'A' : '-');
  topic_key += Topic(h);
  o += ms_Cached(g_subject_lines, topic_key, [&] {
    std::string subject = ms_FieldText(Topic(h));
    if (re && !ms_StartsWithRe(subject)) subject = subject.empty() ? "Re:" : "Re: " + subject;
    return TextHeader("Subject", subject);
  });

  std::string id_label(m.issue);
  id_label += '-';
  ms_AppendNumber(id_label, h.category, 1);
  id_label += '-';
  ms_AppendNumber(id_label, h.post_number, 3);
  o += "Message-ID: ";
  ms_AppendId(o, id_label);
  o += '\n';
  if (!m.references.empty()) {
    o += "In-Reply-To: ";
    ms_AppendId(o, m.references.back());
    o += "\nReferences:";
    for (const std::string& r : m.references) {
      o += &r == &m.references.front() ? " " : "\n ";
      ms_AppendId(o, r);
    }
    o += '\n';
  }

  ms_AppendText(o, "X-ZEK-Label", ms_LabelText(m.label.empty() ? std::string_view(id_label) : m.label));
  o += "X-ZEK-Type: ";
  o += ms_TypeText(h.post_type);
  o += '\n';
  o += ms_CategoryHeader(h.category);
  if (!note.empty()) o += TextHeader("X-ZEK-Date-Note", note);
  // The body goes in behind the MIME headers as 8bit; a line too long for
  // that takes it back and writes it quoted-printable.
  const std::size_t mime = o.size();
  o += "MIME-Version: 1.0\nContent-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: 8bit\n\n";
  if (ms_AppendBody(m.text, mboxrd, out)) {
    o.resize(mime);
    o += "MIME-Version: 1.0\nContent-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: quoted-printable\n\n";
    std::string plain;
    ms_AppendBody(m.text, false, &plain);
    if (mboxrd) ms_QuoteFromLines(QuotedPrintable(plain), out);
    else o += QuotedPrintable(plain);
  }
  if (mboxrd) o += '\n';
}

}  // namespace

void AppendMessage(const MessagePost& m, std::string* out) { ms_Append(m, false, out); }

void AppendMboxrdMessage(const MessagePost& m, std::string* out) { ms_Append(m, true, out); }

std::string EnvelopeOf(const MessagePost& m) {
  std::string note;
  const MessageDay day = PostMessageDay(m.issue, m.date, &note);
  return ContributorAddress(Pseudonym(m.h)) + " " + EnvelopeDate(day.year, day.month, day.day);
}

namespace {

// The lines of text with one more ">" before each that begins with ">*From ".
void ms_QuoteFromLines(std::string_view text, std::string* out) {
  std::string& o = *out;
  std::size_t at = 0;
  while (at < text.size()) {
    const char* start = text.data() + at;
    const void* nl = std::memchr(start, '\n', text.size() - at);
    const std::size_t len = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - start) + 1 : text.size() - at;
    if (start[0] == '>' || start[0] == 'F') {
      std::size_t k = 0;
      while (k < len && start[k] == '>') ++k;
      if (len - k >= 5 && std::memcmp(start + k, "From ", 5) == 0) o += '>';
    }
    o.append(start, len);
    at += len;
  }
}

}  // namespace

void AppendMboxrd(std::string_view envelope, std::string_view message, std::string* out) {
  std::string& o = *out;
  o += "From ";
  o += envelope;
  o += '\n';
  ms_QuoteFromLines(message, out);
  if (!message.empty() && message.back() != '\n') o += '\n';
  o += '\n';
}
