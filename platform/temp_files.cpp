// The list of temporary files and where they lie.
#include "platform/temp_files.h"

namespace {

constexpr TempFileEntry kTempFiles[] = {
    {TempFile::kWorkCopy, "INT.ZEK"},
    {TempFile::kLineFile, "ZEIG"},
    {TempFile::kStoreCode, "H_DAT"},
};

}  // namespace

std::span<const TempFileEntry> TempFiles() { return kTempFiles; }

std::string TempFilePath(TempFile file) {
  for (const TempFileEntry& e : kTempFiles)
    if (e.file == file) return e.name;
  return {};
}
