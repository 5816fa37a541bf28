// The private directory of one run: the temporary files (the work copy, the
// line file, E-WIRLO's store code file) live there, not in the directory of
// the issue files, which may be read-only, shared by two runs, or hold a
// file of the user's under one of their names. Made under $TMPDIR, else
// /tmp, with mode 0700 and named after the program and its process, so that
// a directory left by a killed run is known and removed by the next start.
#pragma once
#include <string>

constexpr int kRunDirFiles = 3;

struct RunDirState {
  char path[512];                 // the directory, "" while there is none
  char files[kRunDirFiles][600];  // the temporary files' paths in it, for the removal
  int file_count;
};

extern RunDirState g_run_dir;

// Removes this user's run directories whose process is gone, then makes the
// one of this run. False, with the reason, when it cannot be made.
bool RunDirCreate(const char* program, std::string* why);

// Deletes the temporary files and the directory. Async-signal-safe: the
// signal handlers call it; without a run directory it does nothing.
void RunDirRemove();

// Removes the run directories of this user's earlier runs in parent that
// their process has left behind; only the temporary files are deleted, and
// a directory holding anything else stays.
void RunDirRemoveAbandoned(const std::string& parent);
