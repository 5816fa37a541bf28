// Host files with DOS meaning: names in the current directory are matched
// without regard to case, every operation answers with a DOS error number
// (0 = done), and files are always opened so that they cannot block the
// program or be redirected behind its back.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum DosErrorCode : int {
  kDosOk = 0,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosInvalidHandle = 6,
  kDosNotEnoughMemory = 8,
  kDosDiskReadError = 100,
  kDosDiskWriteError = 101,
  kDosFileNotOpen = 103,
};

// An open host file. It closes itself when it goes (a test or an error path
// that unwinds past it leaves nothing open) and can be moved, not copied: a
// handle has one owner. Opening into a DosFile that is still open closes the
// old handle once the new one is there.
struct DosFile {
  int fd = -1;
  std::string name;  // the host name it was opened under

  DosFile() = default;
  ~DosFile();
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  DosFile(DosFile&& other) noexcept;
  DosFile& operator=(DosFile&& other) noexcept;
};

// The name of an existing entry of the current directory that matches name
// without regard to case (the exact spelling wins), or name itself. Names
// with a directory part are looked up in that directory.
std::string DosHostName(std::string_view name);

// Opens an existing regular file for reading. A directory, FIFO or device
// under that name is refused with 5 (access denied) and never waited on.
int DosOpenRead(std::string_view name, DosFile* f);

// Why a host file could not be opened or read: the host's errno, or for an
// entry that is no regular file its file type bits (S_IFMT of stat).
struct HostWhy {
  int error = 0;
  unsigned type = 0;
};

// Opens an existing regular file for reading as DosOpenRead does (the name
// matched without regard to case, a directory, FIFO or device refused with
// 5 and never waited on) into a plain descriptor, with the file's size. It
// touches no state of this file (no injected failure, no counts, no failure
// note), so any thread may call it; the caller closes the descriptor. *why,
// when given, says why it failed.
int HostOpenRegular(std::string_view name, int* fd, uint64_t* size, HostWhy* why = nullptr);

// Creates a new regular file for writing, exclusively: whatever is left
// under the name (a file, a hard or symbolic link) is deleted first, and the
// name is never opened while it exists, so no other file is ever written
// through it. For the temporary files.
int DosCreateNew(std::string_view name, DosFile* f);

// Reads up to n bytes; *got tells how many came (fewer at the end of the file).
int DosRead(DosFile& f, void* buf, uint32_t n, uint32_t* got);
// Writes all n bytes; a short write (full disk) is error 101.
int DosWrite(DosFile& f, const void* buf, uint32_t n);
int DosSeek(DosFile& f, uint32_t pos);
int DosFileSize(DosFile& f, uint32_t* size);
int DosClose(DosFile& f);
int DosDelete(std::string_view name);

// Entries of the current directory whose names match a DOS pattern ("*.DBF",
// "?" and "*" wildcards, case-insensitive), every kind of entry included,
// sorted by name so that runs are repeatable.
struct DosDirEntry {
  std::string name;
  bool is_directory;
  bool is_regular;
};
std::vector<DosDirEntry> DosListDirectory(std::string_view pattern);

// Case-insensitive DOS wildcard match of one name.
bool DosPatternMatch(std::string_view pattern, std::string_view name);

// Whether two names are one name to DOS, whose names know no letter case
// (A to Z are a to z).
bool DosSameName(std::string_view a, std::string_view b);

int DosGetCurrentDir(std::string* dir);
int DosChangeDir(std::string_view dir);

// Tests make one kind of operation fail: after `skip` more successful calls
// of that kind, every further call answers `code` until cleared (a full
// disk), or with `once` only the next one (a passing fault).
enum class DosOp { kNone, kOpen, kCreate, kRead, kWrite, kSeek, kClose, kDelete, kRename, kFsync, kMkdir };
constexpr int kDosOpKinds = static_cast<int>(DosOp::kMkdir) + 1;
struct DosFault {
  DosOp op = DosOp::kNone;
  int skip = 0;
  int code = 0;
  bool once = false;
};
extern DosFault g_dos_fault;

// What the same check counts, so that a test sees what an operation cost
// and whether its injected failure was ever reached.
struct DosCallCounts {
  int calls[kDosOpKinds];  // calls of each kind, failed ones included
  int faults;              // calls the injected failure answered
};
extern DosCallCounts g_dos_counts;

// Whether the injected failure hits this call of kind op (and with which
// code); for host file operations outside this file.
bool DosFaultHits(DosOp op, int* code);

// The last host file operation, when it failed: its DOS error, the host's
// errno (0: it did not fail, or the failure was injected) and the file's
// name. The run-time error report names it on standard error.
struct DosFailure {
  int dos_error = 0;
  int host_error = 0;
  unsigned host_type = 0;  // S_IFIFO, S_IFCHR ...: the entry was no regular file
  std::string name;
};
extern DosFailure g_dos_failure;
// Why the noted failure happened, in words: what the entry is when it is no
// regular file ("a FIFO, not a regular file"), else the host's error.
std::string DosFailureReason();
// What an entry of that type (S_IFDIR, S_IFIFO ...) that is no regular file is.
std::string HostTypeReason(unsigned type);
// Notes a failure of a host file operation outside this file.
void DosNoteFailure(int dos_error, int host_error, std::string_view name);
