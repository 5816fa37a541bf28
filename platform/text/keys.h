// The key decoder: bytes from a terminal become the PC key bytes the program
// reads (a character byte, or 0 followed by a scan code). Pure: the terminal
// back end feeds it what it reads, tests feed it byte strings.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Key bytes of the plain keys the screens ask for by number.
namespace keys {
constexpr uint8_t kBackspace = 8, kTab = 9, kEnter = 13, kEsc = 27;
}  // namespace keys

// Scan codes of the extended keys the screens ask for.
namespace scan {
constexpr uint8_t kF1 = 59;  // F1 .. F10 are 59 .. 68
constexpr uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77;
constexpr uint8_t kEnd = 79, kDown = 80, kPgDn = 81, kInsert = 82, kDelete = 83;
constexpr uint8_t kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117, kCtrlPgDn = 118;
constexpr uint8_t kCtrlHome = 119, kCtrlPgUp = 132, kCtrlUp = 141, kCtrlDown = 145;
// The marks a terminal puts around pasted text (bracketed paste), as
// extended keys that no keyboard sends: the keyboard buffer takes them
// (platform/text/key_buffer.h), they never reach the screens.
constexpr uint8_t kPasteBegin = 0xFE, kPasteEnd = 0xFF;
}  // namespace scan

// One escape sequence of the table: the bytes a terminal sends for a key, the
// scan code it stands for, and which terminal sends it.
struct KeySequence {
  std::string_view bytes;
  uint8_t scan;
  std::string_view terminal;
};

// The built-in sequences (platform/text/key_table.cpp).
std::span<const KeySequence> BuiltInKeySequences();

enum class KeyParse {
  kAccepted,  // `length` bytes make one key; `pc` holds its PC key bytes
  kRejected,  // `length` bytes mean nothing to the program and are dropped
  kNeedMore,  // the bytes so far may begin a longer key: wait for more
};

struct KeyParseResult {
  KeyParse result;
  std::size_t length;
  std::string pc;  // one byte, or 0 and the scan code
  // Of rejected bytes, how many at their start stay to be read again: the
  // introducer of a control string too long to hold whole, whose text is
  // dropped as it comes until its end.
  std::size_t keep = 0;
};

// Decides on the first key in `input`. `extra` rows (from the terminal's
// description) are tried before the built-in ones. With more_may_come false
// nothing is left waiting: a lone ESC is the Escape key and an unfinished
// sequence is dropped.
// A terminal outside UTF-8 types the letters of its charset as single
// bytes from A0h: eight_bit, where given, holds the code page 437 byte of
// each (0 for none), and UTF-8 is not decoded.
KeyParseResult ParseKeyBytes(std::string_view input, std::span<const KeySequence> extra, bool more_may_come,
                             const uint8_t* eight_bit = nullptr);

// The decoder over time: bytes held back while a sequence may still go on,
// decided when the escape delay has passed since the last byte.
struct KeyDecoder {
  std::vector<KeySequence> extra;  // the strings must outlive the decoder
  unsigned escape_delay_ms = 25;
  std::string pending;
  uint64_t last_byte_ms = 0;
  const uint8_t* eight_bit = nullptr;  // 256 entries, outside UTF-8 (see ParseKeyBytes)
};

// Feeds bytes that arrived at now_ms; appends the finished keys' PC bytes to out.
void DecoderFeed(KeyDecoder& d, std::string_view bytes, uint64_t now_ms, std::string& out);
// Decides the held-back bytes if the escape delay has passed by now_ms.
void DecoderTick(KeyDecoder& d, uint64_t now_ms, std::string& out);
// Milliseconds until DecoderTick has something to decide, or -1 when nothing waits.
int DecoderWaitMs(const KeyDecoder& d, uint64_t now_ms);
void DecoderReset(KeyDecoder& d);
