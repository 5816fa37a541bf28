// The list of temporary files and where they lie: in the run directory
// (platform/files/run_dir.h) when the program has one, else, as in tests, in the
// current directory. Reads g_run_dir.
#include "platform/files/temp_files.h"

#include "platform/files/run_dir.h"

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
    if (e.file == file)
      return g_run_dir.path[0] != '\0' ? std::string(g_run_dir.path) + "/" + e.name : e.name;
  return {};
}
