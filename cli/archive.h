// The archive as wirlo sees it: every issue pair in a directory (and its
// subdirectories with -r), in issue order, each read on its own into a post
// table with its memo file mapped beside it; and posts named by label.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "issue/post_header.h"
#include "issue/post_table.h"
#include "platform/file_bytes.h"

struct ArchiveIssue {
  std::string name;      // the issue name: the .DBF's name without extension
  std::string dbf_path;  // as the user can open it: the archive's directory joined to it
  std::string dbt_path;  // the memo file beside it, empty when there is none
  std::string problem;   // why the issue cannot be read, found already by the walk
};

struct Archive {
  std::string dir;                  // the directory given (-C), "." by default
  std::vector<ArchiveIssue> issues;  // by IssueKey, then name, then path
  std::vector<std::string> problems;  // directories that could not be read
};

// Finds the issues: every *.DBF (any case) of dir, of its subdirectories
// too when recursive.
Archive FindArchive(const std::string& dir, bool recursive);

// An issue read: its post table, each record's date, its memo file. A
// caller that reads issue after issue keeps one and reuses its buffers.
struct LoadedIssue {
  std::vector<PostPlace> table;
  std::vector<std::string> dates;  // by record, when asked for (YYYY-MM-DD or empty)
  FileBytes memo;                  // when asked for
  PostOrderWork order;
};

// Reads issue i; false with *problem the reason ("1997-04.DBF: ...") when
// the files are damaged or foreign. want_memo reads the .DBT whole; want_dates
// keeps each record's date.
bool LoadIssue(const ArchiveIssue& issue, bool want_memo, bool want_dates, LoadedIssue* out,
               std::string* problem);

// "path: why": the reason a DOS error number gives for a file that could
// not be opened or read.
std::string FileProblem(const std::string& path, int err);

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

// Category and number as a label writes them ("1000-005").
std::string PostNumberText(const PostName& n);

// The first issue of that name, or -1.
int FindArchiveIssue(const Archive& a, std::string_view name);
