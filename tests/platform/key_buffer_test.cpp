/*
 * Checks a keyboard buffer with room for fifteen keys, where an extended key is a 0 followed by
 * its scan code. Keys go in as a string, with the number of dropped keys as the result, and come
 * out byte by byte, so an extended key takes two reads.
 */
#include "platform/key_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The braces make a string of exactly two characters, so the leading 0 is kept.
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
  // Room is counted in keys, not bytes: down15 is 30 bytes but fits. A lone 0 at the end is
  // neither kept nor counted as dropped.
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

TEST(KeyBuffer, RoomComesBackAsKeysAreReadAndTheRingWraps) {
  KeyBuffer kb{};
  std::string typed, read;
  for (int round = 0; round < 5; ++round) {
    std::string keys = std::string(1, static_cast<char>('a' + round)) + Ext(static_cast<uint8_t>(59 + round));
    for (int i = 0; i < 6; ++i) typed += keys;
    // Six times three bytes is 18. With at most two keys left over, 14 of the 15 places are used.
    EXPECT_EQ(KeyBufferPut(kb, typed.substr(typed.size() - 18)), 0);  // 12 keys
    // Read all but the last two keys; the 0 of an extended key read last
    // keeps its scan code for the next read, whatever comes in between.
    while (kb.count > 2) read.push_back(static_cast<char>(KeyBufferTake(kb)));
    read.push_back(static_cast<char>(KeyBufferTake(kb)));
  }
  // Must be taken before the next put, which changes the count.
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
