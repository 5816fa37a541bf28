// Host files read by programs that read many large files at once, on
// several threads: whole into a buffer that is kept and reused (after the
// first file no memory is taken or touched for the first time), or piece by
// piece. Nothing here touches state shared between threads.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/files/dosfile.h"

// Gives back a buffer of FileBytes: an allocation, or a mapping of length
// bytes.
struct FileBufferFree {
  std::size_t length = 0;  // 0 for an allocation
  void operator()(uint8_t* p) const;
};

struct FileBytes {
  std::unique_ptr<uint8_t[], FileBufferFree> data;
  std::size_t size = 0;      // bytes of the last file read
  std::size_t capacity = 0;  // room in data

  std::span<const uint8_t> bytes() const { return {data.get(), size}; }
};

// Reads an existing regular file whole into b (opened as DosOpenRead opens
// it: a directory, FIFO or device is refused with 5 and never waited on).
// The answer is a DOS error number; b->size is 0 after an error.
int ReadFileBytes(std::string_view name, FileBytes* b, HostWhy* why = nullptr);

struct FilePieces;
// The first n bytes of an open file, or as many as it holds (read to its
// end, whatever its size said), into b's reused buffer.
int ReadFileStart(FilePieces& f, uint64_t n, FileBytes* b);

// A file open for reading piece by piece; closed when it goes.
struct FilePieces {
  int fd = -1;
  uint64_t size = 0;  // the file's size when it was opened
  HostWhy why;        // why the last open or read failed

  FilePieces() = default;
  ~FilePieces();
  FilePieces(const FilePieces&) = delete;
  FilePieces& operator=(const FilePieces&) = delete;
};

// Opens as ReadFileBytes does. 0 or a DOS error.
int OpenFilePieces(std::string_view name, FilePieces* f);
// The next up to n bytes; *got is less only at the end of the file.
int ReadFilePiece(FilePieces& f, void* buf, std::size_t n, std::size_t* got);
// Up to n bytes from byte `at` on, wherever the file stands; *got is less
// only at the end of the file (the size it had when it was opened, unless
// that was 0).
int ReadFilePieceAt(FilePieces& f, uint64_t at, void* buf, std::size_t n, std::size_t* got);
