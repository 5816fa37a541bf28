// The key decoder: escape sequences by table, UTF-8 to code page 437, and the
// few control bytes that terminals send differently from a PC keyboard.
// Pure; state lives only in the KeyDecoder the caller owns.
#include "platform/text/keys.h"

#include <algorithm>

#include "platform/text/cp437.h"

namespace {

constexpr char kEsc = '\x1b';

KeyParseResult key_Accept(std::size_t length, uint8_t byte) {
  return {KeyParse::kAccepted, length, std::string(1, static_cast<char>(byte))};
}
KeyParseResult key_Extended(std::size_t length, uint8_t scan_code) {
  return {KeyParse::kAccepted, length, std::string{'\0', static_cast<char>(scan_code)}};
}
KeyParseResult key_Reject(std::size_t length) { return {KeyParse::kRejected, length, {}}; }
KeyParseResult key_NeedMore() { return {KeyParse::kNeedMore, 0, {}}; }

// Looks the input up in one set of rows: the longest row the input begins
// with, and whether a longer row could still come.
struct key_Match {
  const KeySequence* row = nullptr;
  bool longer_possible = false;
};

void key_LookUp(std::string_view input, std::span<const KeySequence> rows, key_Match& m) {
  for (const KeySequence& r : rows) {
    if (r.bytes.empty()) continue;
    if (input.size() >= r.bytes.size()) {
      if (input.substr(0, r.bytes.size()) == r.bytes &&
          (m.row == nullptr || r.bytes.size() > m.row->bytes.size()))
        m.row = &r;
    } else if (r.bytes.substr(0, input.size()) == input) {
      m.longer_possible = true;
    }
  }
}

// The length of an escape sequence that no row knows, by the syntax of
// control sequences, so that all of it is dropped and none of it typed:
// CSI = ESC [ parameters (30h-3Fh) intermediates (20h-2Fh) final (40h-7Eh);
// the Linux console's function keys ESC [ [ A are one byte longer; SS3 =
// ESC O, optional parameters, final. 0 means the sequence is not finished;
// a negative value -n means it broke off after n bytes (a control byte came).
long key_SyntaxLength(std::string_view in) {
  std::size_t i = 2;
  if (in[1] == '[' && in.size() > 2 && in[2] == '[') return in.size() > 3 ? 4 : 0;
  while (i < in.size() && static_cast<unsigned char>(in[i]) >= 0x30 &&
         static_cast<unsigned char>(in[i]) <= 0x3F)
    ++i;
  // rxvt ends shifted editing keys with '$' (ESC [ 2 $), an intermediate byte
  // by the syntax.
  if (i < in.size() && in[i] == '$') return static_cast<long>(i + 1);
  while (i < in.size() && static_cast<unsigned char>(in[i]) >= 0x20 &&
         static_cast<unsigned char>(in[i]) <= 0x2F)
    ++i;
  if (i == in.size()) return 0;
  auto f = static_cast<unsigned char>(in[i]);
  if (f >= 0x40 && f <= 0x7E) return static_cast<long>(i + 1);
  // Anything else that is not a final byte breaks the sequence off.
  return -static_cast<long>(i);
}

// The control strings a terminal may send unasked (a reply, or what another
// program asked for): OSC (ESC ]), DCS (ESC P), APC (ESC _), PM (ESC ^) and
// SOS (ESC X), or their 8-bit introducers. Each is dropped whole, up to its
// end: BEL, ESC \, or, after an 8-bit introducer, the 8-bit ST (after a 7-bit
// one the byte 9C is part of the text, which may be UTF-8). An ESC that
// starts anything else breaks the string off, as it does on a terminal.
// A string is held until its end up to this many bytes; the text of a
// longer one (a clipboard's contents) is dropped in parts of this size.
constexpr std::size_t kStringMax = 64 * 1024;

bool key_StringIntroducer(char c) { return c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X'; }
bool key_EightBitIntroducer(unsigned char b) {
  return b == 0x9D || b == 0x90 || b == 0x9F || b == 0x9E || b == 0x98;
}

// How far the string whose text begins at in[from] goes.
enum class key_StringEnd {
  kEnded,    // n bytes with its terminator
  kBroken,   // n bytes, up to an ESC that begins something else (or an ESC at
             // the end, once nothing more may come)
  kOpen,     // no end yet
  kTooLong,  // n = kStringMax bytes and no end in them
};
struct key_StringScan {
  key_StringEnd end;
  std::size_t n;
};

key_StringScan key_ScanString(std::string_view in, std::size_t from, bool eight_bit, bool more) {
  const std::size_t limit = std::min(in.size(), kStringMax);
  for (std::size_t i = from; i < limit; ++i) {
    const auto c = static_cast<unsigned char>(in[i]);
    if (c == 0x07 || (eight_bit && c == 0x9C)) return {key_StringEnd::kEnded, i + 1};
    if (c != 0x1B) continue;
    if (i + 1 == in.size())
      return more ? key_StringScan{key_StringEnd::kOpen, 0} : key_StringScan{key_StringEnd::kBroken, i};
    if (in[i + 1] == '\\') return {key_StringEnd::kEnded, i + 2};
    return {key_StringEnd::kBroken, i};
  }
  return in.size() >= kStringMax ? key_StringScan{key_StringEnd::kTooLong, kStringMax}
                                 : key_StringScan{key_StringEnd::kOpen, 0};
}

// A string whose end has not come within the escape delay was none: its
// introducer is taken as a key (ESC and ] typed ahead, Alt with P) and the
// rest read as the keys it is. The text of one too long to hold is dropped
// and its introducer kept, so that what follows is still its text.
KeyParseResult key_String(std::string_view in, std::size_t from, bool eight_bit, bool more) {
  const key_StringScan s = key_ScanString(in, from, eight_bit, more);
  switch (s.end) {
    case key_StringEnd::kEnded:
    case key_StringEnd::kBroken:
      return key_Reject(s.n);
    case key_StringEnd::kTooLong: {
      KeyParseResult r = key_Reject(s.n);
      r.keep = from;
      return r;
    }
    case key_StringEnd::kOpen:
      break;
  }
  if (more) return key_NeedMore();
  return eight_bit ? key_Reject(1) : key_Accept(1, 27);
}

// An X10 mouse report, ESC [ M and three bytes of button, column and row
// (any bytes), which the syntax of control sequences would end at the M.
// The programs never ask for mouse reports; a terminal left in a mouse mode
// by another program sends them. The SGR (ESC [ < ... M) and urxvt
// (ESC [ b;x;y M) forms are control sequences by the syntax.
constexpr std::size_t kX10ReportLength = 6;

KeyParseResult key_Escape(std::string_view in, std::span<const KeySequence> extra, bool more) {
  if (in.size() == 1) return more ? key_NeedMore() : key_Accept(1, 27);
  // ESC ESC: the first one was the Escape key on its own.
  if (in[1] == kEsc) return key_Accept(1, 27);
  if (key_StringIntroducer(in[1])) return key_String(in, 2, false, more);

  // The longest row wins; between rows of equal length the terminal's own
  // description wins over the table.
  key_Match m;
  key_LookUp(in, extra, m);
  key_Match builtin;
  key_LookUp(in, BuiltInKeySequences(), builtin);
  if (builtin.row != nullptr && (m.row == nullptr || builtin.row->bytes.size() > m.row->bytes.size()))
    m.row = builtin.row;
  m.longer_possible = m.longer_possible || builtin.longer_possible;
  if (m.longer_possible && more) return key_NeedMore();
  if (m.row != nullptr) return key_Extended(m.row->bytes.size(), m.row->scan);

  // ESC and a key that starts no sequence: the Escape key and then that key,
  // typed ahead while the program was busy. (Alt with a key comes so too;
  // no screen uses Alt, and dropping both would lose typed-ahead keys.)
  if (in[1] != '[' && in[1] != 'O') return key_Accept(1, 27);
  if (in.size() >= 3 && in[1] == '[' && in[2] == 'M') {
    if (in.size() >= kX10ReportLength) return key_Reject(kX10ReportLength);
    return more ? key_NeedMore() : key_Reject(in.size());
  }
  long len = key_SyntaxLength(in);
  if (len > 0) return key_Reject(static_cast<std::size_t>(len));
  if (len < 0) return key_Reject(static_cast<std::size_t>(-len));
  if (more) return key_NeedMore();
  // Nothing came after ESC [ or ESC O: Escape and then [ or O typed.
  return in.size() == 2 ? key_Accept(1, 27) : key_Reject(in.size());
}

KeyParseResult key_Utf8(std::string_view in, bool more) {
  auto b = static_cast<unsigned char>(in[0]);
  std::size_t n;
  char32_t c;
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
    c = b & 0x1Fu;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    c = b & 0x0Fu;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    c = b & 0x07u;
  } else {
    return key_Reject(1);  // a stray continuation byte or no UTF-8 at all
  }
  for (std::size_t i = 1; i < n; ++i) {
    if (i >= in.size()) return more ? key_NeedMore() : key_Reject(in.size());
    auto cb = static_cast<unsigned char>(in[i]);
    if ((cb & 0xC0) != 0x80) return key_Reject(i);
    c = (c << 6) | (cb & 0x3Fu);
  }
  int byte = Cp437FromUnicode(c);
  // Characters without a code page 437 byte are dropped, and so are the
  // symbols that stand for control bytes (a typed ☺ is no Ctrl+A). 224 (α)
  // is the second prefix of extended keys on a PC keyboard: as a typed
  // character it would swallow the next key as a scan code.
  if (byte < 0x80 || byte == 224) return key_Reject(n);
  return key_Accept(n, static_cast<uint8_t>(byte));
}

}  // namespace

KeyParseResult ParseKeyBytes(std::string_view in, std::span<const KeySequence> extra, bool more,
                             const uint8_t* eight_bit) {
  if (in.empty()) return key_NeedMore();
  auto b = static_cast<unsigned char>(in[0]);
  switch (b) {
    case 0x1B:
      return key_Escape(in, extra, more);
    case 0x00:
      // Ctrl+Space: a 0 byte would make the program take the next key as a
      // scan code.
      return key_Reject(1);
    case 0x7F:  // Backspace on most terminals
    case 0x08:  // Backspace where it sends ^H
      return key_Accept(1, 8);
    case 0x0A:  // Enter as line feed (a terminal in some newline mode)
      return key_Accept(1, 13);
    default:
      break;
  }
  if (key_EightBitIntroducer(b)) return key_String(in, 1, true, more);
  if (b < 0x80) return key_Accept(1, b);  // characters and Ctrl+letter, Ctrl+C (3) and Ctrl+Z (26) too
  if (eight_bit != nullptr) {
    // 224 (α) would be the prefix of an extended key, as in UTF-8.
    const uint8_t pc = eight_bit[b];
    return pc != 0 && pc != 224 ? key_Accept(1, pc) : key_Reject(1);
  }
  return key_Utf8(in, more);
}

namespace {

void key_Drain(KeyDecoder& d, bool more, std::string& out) {
  std::size_t used = 0;
  while (used < d.pending.size()) {
    KeyParseResult r = ParseKeyBytes(std::string_view(d.pending).substr(used), d.extra, more, d.eight_bit);
    if (r.result == KeyParse::kNeedMore) break;
    if (r.result == KeyParse::kAccepted) out += r.pc;
    if (r.keep > 0) {
      d.pending.erase(used + r.keep, r.length - r.keep);
      continue;
    }
    used += r.length;
  }
  d.pending.erase(0, used);
}

}  // namespace

void DecoderFeed(KeyDecoder& d, std::string_view bytes, uint64_t now_ms, std::string& out) {
  if (bytes.empty()) return;
  d.pending.append(bytes);
  d.last_byte_ms = now_ms;
  key_Drain(d, true, out);
}

void DecoderTick(KeyDecoder& d, uint64_t now_ms, std::string& out) {
  if (d.pending.empty() || now_ms < d.last_byte_ms + d.escape_delay_ms) return;
  key_Drain(d, false, out);
}

int DecoderWaitMs(const KeyDecoder& d, uint64_t now_ms) {
  if (d.pending.empty()) return -1;
  uint64_t due = d.last_byte_ms + d.escape_delay_ms;
  return now_ms >= due ? 0 : static_cast<int>(due - now_ms);
}

void DecoderReset(KeyDecoder& d) { d.pending.clear(); }
