// Owns the scratch directory of a benchmark run. Its paths are kept as plain
// strings, so that the signal handler can remove them.
#include "bench/scratch.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

char sc_dir[4096];
char sc_files[kScratchFilesMax][4200];

void sc_Remove() {
  if (sc_dir[0] == '\0') return;
  for (const char* f : sc_files)
    if (f[0] != '\0') unlink(f);
  rmdir(sc_dir);
  sc_dir[0] = '\0';
}

// Only unlink and rmdir here: both are safe in a signal handler.
void sc_RemoveOnSignal(int sig) {
  sc_Remove();
  (void)signal(sig, SIG_DFL);  // SIG_DFL for a signal being handled is always taken
  raise(sig);
}

}  // namespace

bool MakeScratch(const char* prefix, const char* const* names, int count) {
  std::error_code ec;
  const std::string tmpl = (std::filesystem::temp_directory_path(ec) / (std::string(prefix) + "-XXXXXX")).string();
  if (ec || tmpl.size() >= sizeof sc_dir || count > kScratchFilesMax) return false;
  std::strcpy(sc_dir, tmpl.c_str());
  if (mkdtemp(sc_dir) == nullptr) {
    sc_dir[0] = '\0';
    return false;
  }
  for (int i = 0; i < count; ++i) std::snprintf(sc_files[i], sizeof sc_files[0], "%s/%s", sc_dir, names[i]);
  if (std::atexit(sc_Remove) != 0) {
    sc_Remove();
    return false;
  }
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT})
    if (signal(sig, sc_RemoveOnSignal) == SIG_ERR) return false;
  return true;
}

const char* ScratchDir() { return sc_dir; }
const char* ScratchFile(int i) { return sc_files[i]; }
