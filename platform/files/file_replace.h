// Replacing a file whole: the new contents go into a hidden temporary file
// beside it, which is renamed over the old file only once everything is
// written and on the disk. A full disk or a directory we may not write
// leaves any old file as it was and no part of the new one behind; the
// failure comes back with its cause, for a message the user can act on.
//
// The temporary file is named ".NAME.wirlo-PID-XXXXXX". Every signal that
// ends the program removes it (ReplaceRemoveTemporary, from the handlers);
// one left by a process killed outright is removed by the next start in that
// directory (ReplaceRemoveAbandoned), as the run directories are.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files/dosfile.h"

// Why a replacement failed.
enum class ReplaceCause : uint8_t {
  kNone,             // it did not
  kReadOnly,         // the directory lies on a write-protected file system
  kDiskFull,         // no room left on the disk (or over the quota)
  kDirectoryOfName,  // a directory has the file's name
  kNoPermission,     // the directory or the file may not be written
  kOther,            // any other host error
};

struct FileReplacement {
  int dir_fd = -1;          // the directory the file is replaced in
  DosFile temp;             // the temporary file being written
  std::string temp_name;    // its name in that directory, "" once gone
  std::string final_name;   // the host name the file gets there
  ReplaceCause cause = ReplaceCause::kNone;  // of the failure
  int host_error = 0;       // errno of the failure; 0 for one injected by a test

  FileReplacement() = default;
  // Going away unfinished is giving up: the temporary file is removed.
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
};

// Starts replacing name (a plain name; one with "/" is refused with 3, path
// not found) in directory ("" is the current directory). An existing file of
// that name is matched without regard to case and keeps its permission bits;
// one whose mode forbids writing (no write bit at all, or none for us) is
// refused with 5, access denied, and left as it is;
// a new file gets the mode the umask gives. A symbolic link of that name is
// replaced by the file, its target left alone. 0 or a DOS error, with the
// cause in r.
int DosReplaceBegin(std::string_view directory, std::string_view name, FileReplacement* r);
// Writes all n bytes into the temporary file. 0 or a DOS error (the cause
// in r); the caller then gives up with DosReplaceAbandon.
int DosReplaceWrite(FileReplacement* r, const void* buf, uint32_t n);
// Puts the written file in place of the old one. On an error the temporary
// file is gone and the old file untouched.
int DosReplaceCommit(FileReplacement* r);
// Gives up: the temporary file is removed.
void DosReplaceAbandon(FileReplacement* r);

// Async-signal-safe: removes the temporary file of a replacement under way,
// if there is one. The signal handlers call it.
void ReplaceRemoveTemporary();

// For a program without handlers of its own (the readers' terminal has
// them): every signal whose default action ends the process (but SIGPIPE)
// removes the temporary file under way, and the process then dies of it. A
// signal that is ignored or has a handler already is left as it is.
void ReplaceGuardSignals();

// Removes this user's temporary files of replacements in directory ("" the
// current one) whose process is gone.
void ReplaceRemoveAbandoned(std::string_view directory);

// The temporary file's marker: what follows ".NAME" in its name.
constexpr std::string_view kReplaceMarker = ".wirlo-";
