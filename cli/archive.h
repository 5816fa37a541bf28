// The archive as wirlo sees it: every issue pair in a directory (and its
// subdirectories with -r), in issue order, each read on its own into a post
// table with its memo file mapped beside it; and posts named by label.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "issue/post_header.h"
#include "issue/post_table.h"
#include "platform/files/file_bytes.h"

struct ArchiveIssue {
  std::string name;      // the issue name: the .DBF's name without extension
  std::string folder;    // its directory below the archive's: "" for the archive's own, else "a/b"
  std::string label;     // how labels and output name it: the name, or with its folder ("a/1997-01",
                         // "./1997-01") when another issue of the archive has the same name
  std::string dbf_path;  // as the user can open it: the archive's directory joined to it
  std::string dbt_path;  // the memo file beside it, empty when there is none
  std::string problem;   // why the issue cannot be read, found already by the walk
  std::string given;     // the ISSUE operand, a path, that added it to the archive; else ""
};

struct Archive {
  std::string dir;                  // the directory given (-C), "." by default
  std::vector<ArchiveIssue> issues;  // by IssueKey, then name, then path
  std::vector<std::string> problems;  // directories that could not be read
  std::unordered_map<std::string, std::vector<int>> by_name;  // by ArchiveNameKey, the issues of each name, in order
};

// The key of an issue name: names match in any letter case, as DOS names
// do ("test" is TEST.DBF).
std::string ArchiveNameKey(std::string_view name);

// Finds the issues: every *.DBF (any case) of dir, of its subdirectories
// too when recursive.
Archive FindArchive(const std::string& dir, bool recursive);
// Adds the issues of another walk (an ISSUE given as a path), below the
// folder given, and orders and labels them all again.
void AddToArchive(Archive* a, Archive more, const std::string& folder, const std::string& given);

// An issue read: its post table, each record's date, its memo file. A
// caller that reads issue after issue keeps one and reuses its buffers.
struct LoadedIssue {
  std::vector<PostPlace> table;
  std::vector<std::string> dates;  // by record, when asked for (YYYY-MM-DD or empty)
  FileBytes memo;                  // when asked for
  PostOrderWork order;
};

// What LoadIssue reads besides the post table.
struct LoadParts {
  bool memo = false;   // the .DBT, as far as a post of the issue reaches (PostReach), whatever its size claims
  bool dates = false;  // each record's date
};

// Reads issue i; false with *problem the reason ("1997-04.DBF: ...") when
// the files are damaged or foreign. The .DBF is judged by its header and size
// first and then read in pieces.
bool LoadIssue(const ArchiveIssue& issue, LoadParts parts, LoadedIssue* out,
               std::string* problem);

// "path: why" for a file that could not be opened or read: the host's
// reason (permission denied, a FIFO, not a regular file, too many open
// files ...), else the DOS error's.
std::string FileProblem(const std::string& path, int err, const HostWhy& why = {});

// The most of a memo file any post can reach: from a block number of 16
// bits, a count of 16 bits (or, for a count of 0, the line rule's run to the
// end of the text, stopped there).
constexpr uint64_t kMemoReach = (65535ull + 65535ull) * 512;
// Where the reach of a post's text ends in its memo file: its block_count
// blocks from memo_block on, kMemoReach for a count of 0.
uint64_t PostReach(const PostHeader& p);

// The same judgement of the .DBF from its header alone, for an issue whose
// posts need not be read.
bool CheckIssue(const ArchiveIssue& issue, std::string* problem);

// A post label (1997-03-1000-005): the issue name, the category, the number.
// False when the text does not end in "-CATEGORY-NUMBER" with digits.
struct PostName {
  std::string issue;
  uint16_t category;
  uint16_t number;
};
bool ParseLabel(std::string_view label, PostName* out);

// Category and number as a label writes them ("1000-005"), every digit
// of them (65535-65535 for a damaged field), so that a label read back
// names the post again.
std::string PostNumberText(const PostName& n);
std::string PostNumberText(uint16_t category, uint16_t number);

// The label of a post of an issue: the issue's label, its category and
// number ("1997-03-1000-005", "a/1997-01-1000-003").
std::string ArchiveLabel(const ArchiveIssue& issue, const PostHeader& p);
// The label of the post an answer refers to, with every digit.
std::string ArchiveReferenceLabel(const PostHeader& p);

// The first issue of that name, or -1.
int FindArchiveIssue(const Archive& a, std::string_view name);

// The issues an issue part of a label or an ISSUE argument names: a name
// ("1997-01": every issue of that name), or a folder below the archive and
// a name ("a/1997-01", "./1997-01" for the archive's own folder).
std::vector<int> NamedIssues(const Archive& a, std::string_view name);
// The one issue a label's issue part names; -1 with *problem the reason
// when it names none, or several (each named with its file).
int LabelIssue(const Archive& a, std::string_view name, std::string* problem);
