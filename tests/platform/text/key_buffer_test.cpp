/*
 * Tests the type-ahead buffer by putting strings of PC key bytes into it and reading them back one
 * byte at a time. Its limits count keys, not bytes, and a put returns how many keys found no room.
 * A key that does not fit is dropped whole, and what was already waiting keeps its order. Pastes
 * may pass the usual limit until their end mark or a clear.
 */
#include "platform/text/key_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The brace list makes a two-byte string; a string built from a literal starting with 0 would come
// out empty.
std::string Ext(uint8_t scan_code) { return std::string{'\0', static_cast<char>(scan_code)}; }

std::string TakeAll(KeyBuffer& kb) {
  std::string out;
  while (!KeyBufferEmpty(kb)) out.push_back(static_cast<char>(KeyBufferTake(kb)));
  return out;
}

TEST(KeyBuffer, HoldsFifteenKeysAndDropsTheRest) {
  struct Case {
    const char* what;
    std::string typed;
    std::string kept;
    int dropped;
  };
  std::string down15;
  for (int i = 0; i < 15; ++i) down15 += Ext(80);
  // Fifteen down keys are 30 bytes and still fit, so up and x are the two dropped. A trailing 0
  // without its scan code is neither kept nor counted as dropped.
  const Case cases[] = {
      {"twenty letters", "abcdefghijklmnopqrst", "abcdefghijklmno", 5},
      {"an extended key is one key", down15 + Ext(72) + "x", down15, 2},
      {"mixed", Ext(72) + "a" + Ext(80) + "b", Ext(72) + "a" + Ext(80) + "b", 0},
      {"a 0 that lost its scan code", "ab" + std::string(1, '\0'), "ab", 0},
  };
  for (const Case& c : cases) {
    KeyBuffer kb{};
    EXPECT_EQ(KeyBufferPut(kb, c.typed), c.dropped) << c.what;
    EXPECT_EQ(TakeAll(kb), c.kept) << c.what;
  }
}

// A burst that comes while the program waits has the room of the longest
// field; a bracketed paste the whole ring, its marks never read. Once the
// paste has ended, keys typed ahead find the room taken.
TEST(KeyBuffer, BurstsAndPastesGetMoreRoom) {
  const std::string begin = Ext(scan::kPasteBegin), end = Ext(scan::kPasteEnd);
  const std::string word(16, 'w');
  struct Case {
    const char* what;
    std::string typed;
    int room;
    std::string kept;
    int dropped;
  };
  const Case cases[] = {
      {"a 16-letter word in one burst", word + "xy", kKeyBurstKeys, word, 2},
      {"the same typed while busy", word, kKeyBufferKeys, word.substr(0, 15), 1},
      {"a pasted line", begin + std::string(70, 'p') + end + "ab", kKeyBufferKeys, std::string(70, 'p'), 2},
      {"a paste longer than the ring", begin + std::string(100, 'p') + end, kKeyBurstKeys,
       std::string(kKeyBufferRing, 'p'), 100 - kKeyBufferRing},
      {"keys before a paste, then the paste", "ab" + begin + "cd" + end, kKeyBufferKeys, "abcd", 0},
      {"an unended paste ends with the flush", begin + std::string(20, 'p'), kKeyBufferKeys, std::string(20, 'p'),
       0},
  };
  for (const Case& c : cases) {
    KeyBuffer kb{};
    EXPECT_EQ(KeyBufferPut(kb, c.typed, c.room), c.dropped) << c.what;
    EXPECT_EQ(TakeAll(kb), c.kept) << c.what;
  }
  KeyBuffer kb{};
  // The paste is left open on purpose: were it still open after the clear, all 20 keys would fit
  // instead of 15.
  KeyBufferPut(kb, begin + "p");
  KeyBufferClear(kb);
  EXPECT_EQ(KeyBufferPut(kb, std::string(20, 'z')), 5) << "no paste any more after the flush";
}

TEST(KeyBuffer, RoomComesBackAsKeysAreReadAndTheRingWraps) {
  KeyBuffer kb{};
  std::string typed, read;
  for (int round = 0; round < 5; ++round) {
    std::string keys = std::string(1, static_cast<char>('a' + round)) + Ext(static_cast<uint8_t>(59 + round));
    for (int i = 0; i < 6; ++i) typed += keys;
    // The last 18 bytes are this round's keys, six letters and six extended. At most two older
    // keys wait, so 14 stay within 15.
    EXPECT_EQ(KeyBufferPut(kb, typed.substr(typed.size() - 18)), 0);  // 12 keys
    // Read all but the last two keys; the 0 of an extended key read last
    // keeps its scan code for the next read, whatever comes in between.
    while (kb.count > 2) read.push_back(static_cast<char>(KeyBufferTake(kb)));
    read.push_back(static_cast<char>(KeyBufferTake(kb)));
  }
  int room = kKeyBufferKeys - kb.count;
  EXPECT_EQ(KeyBufferPut(kb, std::string(20, 'z')), 20 - room);
  read += TakeAll(kb);
  std::string want = typed + std::string(static_cast<size_t>(room), 'z');
  EXPECT_EQ(read, want);
}

TEST(KeyBuffer, ClearDropsEverything) {
  KeyBuffer kb{};
  KeyBufferPut(kb, "ab" + Ext(80));
  KeyBufferTake(kb);
  KeyBufferClear(kb);
  EXPECT_TRUE(KeyBufferEmpty(kb));
  KeyBufferPut(kb, "c");
  EXPECT_EQ(TakeAll(kb), "c");
}

}  // namespace
