/*
 * Tests the decoder that turns terminal bytes into PC key bytes, where an extended key is a 0
 * followed by its scan code. Bytes are fed with a time in milliseconds; whatever could still grow
 * into a longer sequence stays pending until more bytes come or a tick finds the escape delay
 * over. Most tests go through a helper that does one feed and one tick, while those about split
 * reads and timing drive the decoder themselves. The last test calls the parser under it directly.
 */
#include "platform/text/keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Codes above 127, such as 141 for Ctrl+up, need the cast because a narrowing char in a brace list
// does not compile.
std::string Ext(uint8_t scan_code) { return std::string{'\0', static_cast<char>(scan_code)}; }

// Feeds the bytes at once and lets the escape delay pass: the PC key bytes
// the program would read.
std::string Decode(std::string_view bytes, std::span<const KeySequence> extra = {}) {
  KeyDecoder d;
  d.extra.assign(extra.begin(), extra.end());
  std::string out;
  DecoderFeed(d, bytes, 1000, out);
  // The tick comes exactly when the delay ends, which settles a lone Escape or an unfinished
  // sequence. After it nothing may stay pending, whatever the input was.
  DecoderTick(d, 1000 + d.escape_delay_ms, out);
  EXPECT_TRUE(d.pending.empty());
  return out;
}

// Both byte fields are std::string because input and result can hold a 0, where a plain C string
// would end.
struct Case {
  const char* what;
  std::string bytes;
  std::string pc;
};

TEST(KeyDecoder, ExtendedKeysOfEveryTerminal) {
  // Several spellings lead to one scan code: Home is 71 from ESC [ H, ESC O H, ESC [ 1 ~ and ESC [
  // 7 ~. Small differences matter too: ESC O A is up (72), ESC O a is Ctrl+up (141), and a final ^
  // in place of ~ marks rxvt's Ctrl form.
  const Case cases[] = {
      {"xterm/tmux up, down, right, left", "\x1b[A\x1b[B\x1b[C\x1b[D", Ext(72) + Ext(80) + Ext(77) + Ext(75)},
      {"application mode arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", Ext(72) + Ext(80) + Ext(77) + Ext(75)},
      {"xterm home end", "\x1b[H\x1b[F\x1bOH\x1bOF", Ext(71) + Ext(79) + Ext(71) + Ext(79)},
      {"tmux, screen, Linux console home end", "\x1b[1~\x1b[4~", Ext(71) + Ext(79)},
      {"rxvt home end", "\x1b[7~\x1b[8~", Ext(71) + Ext(79)},
      {"insert delete pgup pgdn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", Ext(82) + Ext(83) + Ext(73) + Ext(81)},
      {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", Ext(59) + Ext(60) + Ext(61) + Ext(62)},
      {"F1-F4 rxvt", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", Ext(59) + Ext(60) + Ext(61) + Ext(62)},
      {"F1-F5 Linux console", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
       Ext(59) + Ext(60) + Ext(61) + Ext(62) + Ext(63)},
      {"F5-F10", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
       Ext(63) + Ext(64) + Ext(65) + Ext(66) + Ext(67) + Ext(68)},
      {"xterm Ctrl forms", "\x1b[1;5H\x1b[1;5F\x1b[1;5A\x1b[1;5B\x1b[1;5D\x1b[1;5C\x1b[5;5~\x1b[6;5~",
       Ext(119) + Ext(117) + Ext(141) + Ext(145) + Ext(115) + Ext(116) + Ext(132) + Ext(118)},
      {"rxvt Ctrl forms", "\x1bOa\x1bOb\x1bOd\x1bOc\x1b[7^\x1b[8^\x1b[5^\x1b[6^",
       Ext(141) + Ext(145) + Ext(115) + Ext(116) + Ext(119) + Ext(117) + Ext(132) + Ext(118)},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.pc) << c.what;
}

TEST(KeyDecoder, PlainBytesAndText) {
  // Text comes out as code page 437 bytes, but not where such a byte would be mistaken for
  // something else: a typed 0 or alpha (E0h) would look like an extended prefix, and the smiley
  // like a control key. These are dropped, and the letter after them must survive.
  const Case cases[] = {
      {"letters and digits", "aZ9 ", "aZ9 "},
      {"backspace as DEL and as ^H", "\x7f\x08", "\x08\x08"},
      {"enter as CR and as LF, tab", "\r\n\t", "\r\r\t"},
      {"Ctrl+C and Ctrl+Z are keys", "\x03\x1a", "\x03\x1a"},
      {"German letters from UTF-8", "äöüÄÖÜß", "\x84\x94\x81\x8E\x99\x9A\xE1"},
      {"characters without a code page byte are dropped", "a€b😀c", "abc"},
      {"symbols of control bytes are not control keys", "☺►x", "x"},
      {"alpha would be the PC's second extended prefix", "αx", "x"},
      {"NUL would start an extended key", std::string("a\0b", 3), "ab"},
      {"a stray continuation byte and a lone lead byte", "\x80q\xc3", "q"},
      {"a broken UTF-8 sequence keeps the byte that broke it", "\xc3z", "z"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.pc) << c.what;
}

TEST(KeyDecoder, UnknownSequencesAreDroppedWholeEscapeIsKept) {
  // An unknown sequence must end at the right byte, or the letter after it is lost: $ ends rxvt's
  // shifted key, so the d behind it is a key. ESC [ alone comes back as two typed keys, but once
  // parameters have followed, as in ESC [ 1 ; 5, the rest is dropped. The literal is split before
  // 2 because \x1b2 would be read as one hex escape.
  const Case cases[] = {
      {"shift+up, F12, an xterm modifier we do not use", "\x1b[1;2Aa\x1b[24~b\x1b[1;3Dc", "abc"},
      {"rxvt shifted key ends in $", "\x1b[2$d", "d"},
      {"SS3 keypad key", "\x1bOjx", "x"},
      {"Escape and a key typed ahead (Alt+key comes so too)",
       "\x1bxy\x1b"
       "2",
       "\x1bxy\x1b"
       "2"},
      {"Escape and [ or O typed, nothing after them", "\x1b[", "\x1b["},
      {"a sequence broken off by a new one", "\x1b[1;\x1b[A", Ext(72)},
      {"an unfinished sequence at the end", "k\x1b[1;5", "k"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.pc) << c.what;
}

// What a terminal sends that is no key: mouse reports (a terminal left in a
// mouse mode by another program) and control strings (replies, titles).
// None of their bytes may reach the program as keys.
TEST(KeyDecoder, MouseReportsAndControlStringsAreDroppedWhole) {
  const Case cases[] = {
      {"X10 press and release at column 36, row 5", "a\x1b[M D%\x1b[M#D%b", "ab"},
      {"X10 report beyond column 95 (bytes above 7F)", "\x1b[M \xe8%x", "x"},
      {"X10 report whose bytes look like keys", "\x1b[M`\x1b\x1bq", "q"},
      {"SGR press and release", "\x1b[<0;36;5M\x1b[<0;36;5mx", "x"},
      {"SGR wheel and motion", "\x1b[<64;10;3M\x1b[<35;1;1My", "y"},
      {"urxvt report", "\x1b[32;36;5Mz", "z"},
      {"OSC colour reply ended by BEL", "\x1b]11;rgb:0000/0000/0000\x07x", "x"},
      {"OSC ended by ESC \\", "\x1b]10;rgb:ffff/ffff/ffff\x1b\\x", "x"},
      {"OSC title in UTF-8 holding the byte 9C", "\x1b]2;\xe2\x80\x9cHi\xe2\x80\x9d\x07x", "x"},
      {"DCS reply", "\x1bP1$r0m\x1b\\y", "y"},
      {"APC, PM and SOS", "\x1b_Gi=1;OK\x1b\\\x1b^note\x07\x1bXsos\x1b\\z", "z"},
      {"8-bit OSC and DCS ended by the 8-bit ST", "\x9d" "0;title\x9cq\x90" "data\x9cr", "qr"},
      {"8-bit APC ended by BEL", "\x9f" "abc\x07s", "s"},
      {"a string broken off by a key", "\x1b]11;rgb:00\x1b[A", Ext(72)},
      {"a string broken off by Escape alone", "\x1b]11;\x1b", "\x1b"},
      {"no end within the delay: Escape and ] typed ahead", "\x1b]", "\x1b]"},
      {"no end within the delay: Alt with P", "\x1bPq", "\x1bPq"},
      {"no end within the delay after an 8-bit introducer", "\x9d" "ab", "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.pc) << c.what;
}

TEST(KeyDecoder, MouseReportsAndStringsSplitAcrossReads) {
  const std::pair<std::string, std::string> splits[] = {
      {"\x1b[M", " D%"},
      {"\x1b[M ", "D%"},
      {"\x1b[<0;3", "6;5M"},
      {"\x1b]11;rgb:00", "00/0000/0000\x07"},
      {"\x1b]11;rgb:0000/0000/0000\x1b", "\\"},
      {"\x1bP1$r", "0m\x1b\\"},
      {"\x9d" "0;ti", "tle\x9c"},
  };
  for (const auto& [first, rest] : splits) {
    KeyDecoder d;
    std::string out;
    DecoderFeed(d, first, 1000, out);
    // Nothing may leak out while the rest is on its way. The k fed right behind the rest shows
    // that the end was found exactly, neither a byte early nor late.
    EXPECT_EQ(out, "") << first;
    DecoderFeed(d, rest + "k", 1010, out);
    DecoderTick(d, 1010 + d.escape_delay_ms, out);
    EXPECT_EQ(out, "k") << first;
    EXPECT_TRUE(d.pending.empty()) << first;
  }
  // A string longer than the decoder holds (a clipboard's contents, base64)
  // is dropped all the same, in one read or in the terminal's 4 KB reads,
  // and the decoder keeps only a bounded part of it.
  std::string clipboard = "\x1b]52;c;";
  // With its 7-byte start the string passes 200000 bytes, far above the 70000 allowed to be
  // pending below.
  for (int i = 0; i < 200000; ++i) clipboard += "QUJDREVGR0g="[i % 12];
  clipboard += "\x07k";
  EXPECT_EQ(Decode(clipboard), "k");
  KeyDecoder d;
  std::string out;
  std::size_t most = 0;
  for (std::size_t at = 0; at < clipboard.size(); at += 4096) {
    // Each read carries the same time, so the delay cannot run out between two of them.
    DecoderFeed(d, std::string_view(clipboard).substr(at, 4096), 1000, out);
    most = std::max(most, d.pending.size());
  }
  DecoderTick(d, 1000 + d.escape_delay_ms, out);
  EXPECT_EQ(out, "k");
  EXPECT_LT(most, 70000u);
}

TEST(KeyDecoder, EscapeAloneArrivesAfterTheDelay) {
  KeyDecoder d;
  std::string out;
  DecoderFeed(d, "\x1b", 1000, out);
  EXPECT_EQ(out, "");
  // The delay is 25 ms: fed at 1000, asked at 1010, 15 remain. So the tick at 1024 gives nothing
  // and the one at 1025 gives the Escape. A wait of -1 means nothing is pending.
  EXPECT_EQ(DecoderWaitMs(d, 1010), 15);
  DecoderTick(d, 1024, out);
  EXPECT_EQ(out, "");
  DecoderTick(d, 1025, out);
  EXPECT_EQ(out, "\x1b");
  EXPECT_EQ(DecoderWaitMs(d, 1030), -1);

  // Escape twice, and Escape followed by a cursor key in one read.
  EXPECT_EQ(Decode("\x1b\x1b"), "\x1b\x1b");
  // The first Escape is a key of its own and must not spoil the cursor sequence that starts with
  // the second.
  EXPECT_EQ(Decode("\x1b\x1b[B"), "\x1b" + Ext(80));
}

TEST(KeyDecoder, SequencesSplitAcrossReads) {
  KeyDecoder d;
  std::string out;
  DecoderFeed(d, "\x1b[", 1000, out);
  DecoderFeed(d, "1;5", 1005, out);
  EXPECT_EQ(out, "");
  EXPECT_EQ(DecoderWaitMs(d, 1005), 25);  // the delay counts from the last byte
  // One read can finish a sequence and begin a character: A completes Ctrl+up, while C3 waits for
  // A4 to make ä, 84h.
  DecoderFeed(d, "A\xc3", 1010, out);
  EXPECT_EQ(out, Ext(141));
  DecoderFeed(d, "\xa4", 1012, out);
  EXPECT_EQ(out, Ext(141) + "\x84");

  // A sequence whose rest comes too late is dropped as far as it came.
  KeyDecoder late;
  std::string o2;
  DecoderFeed(late, "\x1b[1;", 1000, o2);
  DecoderTick(late, 1100, o2);
  EXPECT_EQ(o2, "");
}

TEST(KeyDecoder, TerminfoRowsComeFirst) {
  // A terminal whose entry names its own sequences: one that the table means
  // otherwise, and one the table does not know.
  const KeySequence extra[] = {{"\x1b[H", 73, "test"}, {"\x1bpq", 81, "test"}};
  // Without the rows, ESC [ H would be Home (71) and ESC p q three typed keys.
  EXPECT_EQ(Decode("\x1b[H\x1bpq\x1b[A", extra), Ext(73) + Ext(81) + Ext(72));
  // While a longer row could still come, the decoder waits.
  const KeySequence longer[] = {{"\x1b[5", 60, "test"}};
  // ESC [ 5 is a full row here but also the start of page up, ESC [ 5 ~. With the ~ in time it
  // gives 73; when the delay passes without it, the row's own 60.
  KeyDecoder d;
  d.extra.assign(std::begin(longer), std::end(longer));
  std::string out;
  DecoderFeed(d, "\x1b[5", 0, out);
  EXPECT_EQ(out, "");
  DecoderFeed(d, "~", 1, out);
  EXPECT_EQ(out, Ext(73));
  DecoderFeed(d, "\x1b[5", 2, out);
  DecoderTick(d, 100, out);
  EXPECT_EQ(out, Ext(73) + Ext(60));
}

TEST(KeyDecoder, ParseResults) {
  EXPECT_EQ(ParseKeyBytes("\x1b[", {}, true).result, KeyParse::kNeedMore);
  EXPECT_EQ(ParseKeyBytes("\xe2\x82", {}, true).result, KeyParse::kNeedMore);
  KeyParseResult r = ParseKeyBytes("\x1b[5~rest", {}, true);
  EXPECT_EQ(r.result, KeyParse::kAccepted);
  EXPECT_EQ(r.length, 4u);
  EXPECT_EQ(r.pc, Ext(73));
  // A rejected sequence still reports its length, here the five bytes of ESC [ 9 9 ~, so that a
  // caller can skip it whole and go on at "rest".
  r = ParseKeyBytes("\x1b[99~rest", {}, true);
  EXPECT_EQ(r.result, KeyParse::kRejected);
  EXPECT_EQ(r.length, 5u);
}

}  // namespace
