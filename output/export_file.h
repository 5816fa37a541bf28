// Writing a post's export file, without any screen: the lines of the post
// as the line file holds them, into a file named after issue, category and
// post number. The export dialog of the readers writes through it, and so
// can any other program of ours that exports posts.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "issue/post_header.h"
#include "platform/files/file_replace.h"

struct ExportState {
  // Where the readers' exports go: the directory the program was started
  // in, "" for the current one. Set by the shell at start.
  std::string directory;
};

extern ExportState g_export;

struct ExportResult {
  std::string file;    // the file's name (ExportFileName)
  ReplaceCause cause;  // kNone: the file is written
  int dos_error;       // 0, or the DOS error number of the failure
  int host_error;      // errno of the failure, 0 when not known
};

// The header of the post to export: in E-WIRLO the current post header, in
// EWIRLO the entry of the post table.
PostHeader ExportedHeader(uint16_t post);

// Prepares the post's text (PrepareText) and writes its lines into the
// export file in directory ("" the current one), replacing a file of that
// name whole. E-WIRLO's caller has the post's header in the current post
// header. A failure of the export file comes back in the result and leaves
// any old file as it was and nothing of the new one; a failure of the text
// preparation or of the line file ends the program with the run-time error
// report, as every unexpected file error does.
ExportResult WriteExportFile(uint16_t post, std::string_view directory);

// The same file from lines made already (80 characters and CR LF each, as
// BreakLines writes them), under the name file, in directory. For programs
// that break the lines themselves; nothing is prepared, nothing ends the
// program.
ExportResult WriteExportBytes(std::string_view directory, const std::string& file, std::string_view lines);
