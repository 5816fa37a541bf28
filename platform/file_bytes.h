// A host file read whole into memory, for programs that read many large
// files one after the other: the buffer is kept and reused, so that after
// the first file no memory is taken or touched for the first time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

struct FileBytes {
  std::unique_ptr<uint8_t[]> data;
  std::size_t size = 0;      // bytes of the last file read
  std::size_t capacity = 0;  // room in data

  std::span<const uint8_t> bytes() const { return {data.get(), size}; }
};

// Reads an existing regular file whole into b (opened as DosOpenRead opens
// it: a directory, FIFO or device is refused with 5 and never waited on).
// The answer is a DOS error number; b->size is 0 after an error.
int ReadFileBytes(std::string_view name, FileBytes* b);
