// The export file of a post: its prepared lines copied from the line file
// into a replacement of the export file. Owns g_export; reads g_text
// (current post header), g_issue (issue name, EWIRLO's post table) and
// g_edition.
#include "output/export_file.h"

#include <algorithm>

#include "issue/issue_state.h"
#include "issue/post_names.h"
#include "issue/prepare_text.h"
#include "platform/program_end.h"
#include "platform/files/temp_files.h"
#include "screen/edition.h"

ExportState g_export{};

namespace {

// The end of a replacement: committed when everything went in, else given
// up, with the cause of the failure in the result.
void ef_Finish(FileReplacement& out, int rc, ExportResult* result) {
  if (rc == kDosOk) rc = DosReplaceCommit(&out);
  if (rc != kDosOk) {
    DosReplaceAbandon(&out);
    result->cause = out.cause;
    result->dos_error = rc;
    result->host_error = out.host_error;
  }
}

}  // namespace

PostHeader ExportedHeader(uint16_t post) {
  return g_edition->multi_issue ? g_text.current_post_header : Post(post);
}

ExportResult WriteExportFile(uint16_t post, std::string_view directory) {
  ExportResult result{ExportFileName(g_issue.current_issue_name, ExportedHeader(post)), ReplaceCause::kNone, 0,
                      0};
  // The lines of the line file, prepared now unless the post is the
  // prepared one (then the memo file is not read again).
  PrepareText(post);
  DosFile lines;
  DosCheck(DosOpenRead(TempFilePath(TempFile::kLineFile), &lines));
  FileReplacement out;
  int rc = DosReplaceBegin(directory, result.file, &out);
  char buf[32 * 1024];
  while (rc == kDosOk) {
    uint32_t got = 0;
    const int read_rc = DosRead(lines, buf, sizeof buf, &got);
    if (read_rc != kDosOk) {
      DosReplaceAbandon(&out);
      RunTimeError(read_rc);
    }
    if (got == 0) break;
    rc = DosReplaceWrite(&out, buf, got);
  }
  DosCheck(DosClose(lines));
  ef_Finish(out, rc, &result);
  return result;
}

ExportResult WriteExportBytes(std::string_view directory, const std::string& file, std::string_view lines) {
  ExportResult result{file, ReplaceCause::kNone, 0, 0};
  FileReplacement out;
  int rc = DosReplaceBegin(directory, file, &out);
  for (std::size_t at = 0; rc == kDosOk && at < lines.size(); at += 1u << 20) {
    const std::size_t n = std::min<std::size_t>(lines.size() - at, 1u << 20);
    rc = DosReplaceWrite(&out, lines.data() + at, static_cast<uint32_t>(n));
  }
  ef_Finish(out, rc, &result);
  return result;
}
