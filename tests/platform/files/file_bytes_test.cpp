#include "platform/files/file_bytes.h"

#include <string>

#include "platform/files/dosfile.h"
#include "support/screen_test.h"

namespace {

class FileBytesTest : public ScreenTest {};

std::string Pattern(std::size_t n, char seed) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i * 7 + i / 4093);
  return s;
}

// One buffer reads files of every size in turn: small ones, ones big enough
// for the mapped buffer, a smaller one into the room a bigger one left, and
// an empty one. Each read gives exactly the file's bytes.
TEST_F(FileBytesTest, OneBufferReadsFilesOfEverySize) {
  FileBytes b;
  const struct {
    std::size_t size;
    bool grows;  // the buffer has to be taken anew
  } cases[] = {
      {100, true}, {4096, true}, {3 * 1024 * 1024 + 17, true}, {1024 * 1024, false}, {0, false},
      {5 * 1024 * 1024 - 3, true}, {2 * 1024 * 1024, false},
  };
  char seed = 'a';
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string bytes = Pattern(c.size, seed++);
    dir()->Write("ISSUE.DBT", bytes);
    const std::size_t before = b.capacity;
    ASSERT_EQ(ReadFileBytes("ISSUE.DBT", &b), kDosOk);
    ASSERT_EQ(b.size, c.size);
    EXPECT_GE(b.capacity, c.size);
    EXPECT_EQ(b.capacity != before, c.grows);
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(b.bytes().data()), b.size) == bytes);
  }
}

TEST_F(FileBytesTest, WhatIsNoRegularFileIsRefused) {
  FileBytes b;
  dir()->Write("ISSUE.DBT", "text");
  ASSERT_EQ(ReadFileBytes("ISSUE.DBT", &b), kDosOk);
  EXPECT_EQ(ReadFileBytes("NOTHERE.DBT", &b), kDosFileNotFound);
  EXPECT_EQ(b.size, 0u);
  EXPECT_EQ(ReadFileBytes(".", &b), kDosAccessDenied);
  EXPECT_EQ(b.size, 0u);
}

}  // namespace
