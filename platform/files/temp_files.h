// The program's temporary files: the work copy of a post's memo blocks, the
// line file of its broken lines, and E-WIRLO's code file of the extended
// memory store. One list of them, so that the files' creators and the exit
// path that deletes them agree, and one place that says where they lie.
#pragma once
#include <span>
#include <string>

enum class TempFile {
  kWorkCopy,   // "INT.ZEK": the memo blocks of the post being prepared
  kLineFile,   // "ZEIG": its lines, 82 bytes each with CR LF
  kStoreCode,  // "H_DAT": E-WIRLO's store code file
};

struct TempFileEntry {
  TempFile file;
  const char* name;  // the file's name, as the programs have always used it
};

// Every temporary file, in the order the exit path deletes them.
std::span<const TempFileEntry> TempFiles();

// The path under which a temporary file is created, opened and deleted: in
// the run directory, or in the current directory while there is none.
std::string TempFilePath(TempFile file);
