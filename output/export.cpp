// Export of one post: the dialog that names the post and the file, and on a
// yes the post's lines written into that file in the current directory.
// Reads g_text (current post header, line file) and g_issue (issue name,
// EWIRLO's post table); the text preparation sets the prepared post.
#include "output/export.h"

#include <algorithm>
#include <string>

#include "issue/issue_state.h"
#include "issue/post_names.h"
#include "issue/prepare_text.h"
#include "platform/file_replace.h"
#include "platform/program_end.h"
#include "platform/temp_files.h"
#include "screen/edition.h"
#include "screen/toolkit.h"

namespace {

// The dialog's window; its inner columns end at 70.
constexpr int kX1 = 10, kY1 = 6, kX2 = 71, kY2 = 16;

// Text from the issue (names, topic) as glyphs, cut where the window's
// frame begins: a long issue name must not run over the frame or wrap.
void ex_Text(int x, int y, std::string_view s) {
  MoveCursor(x, y);
  WriteGlyphs(s.substr(0, static_cast<std::size_t>(std::max(0, kX2 - x))));
}

bool ExportDialog(const PostHeader& h, const std::string& file_name) {
  OpenFrame(kX1, kY1, kX2, kY2, 218, 127, 127);
  WriteAt(16, 7, 127, " Export in eine mit DOS- EDIT bearbeitbare Datei? ");
  // A yellow-on-blue panel over columns 15 to 66.
  for (int y = 8; y <= 13; ++y) WriteAt(15, y, 30, PadRight(" ", 52));
  std::string what = PostLabel(g_issue.current_issue_name, h);
  switch (h.post_type) {
    case 'I':
      what += "   Info ";
      break;
    case 'F':
      what += "   Frage ";
      break;
    case 'A':
      what += "    Antwort zu:   " + ReferenceLabel(h);
      break;
    default:
      break;
  }
  ex_Text(16, 9, what);
  ex_Text(16, 10, Topic(h));
  g_console.attr = 31;
  ex_Text(16, 12, "Textinhalt schreiben in ASCII-Datei:  " + file_name + (g_edition->multi_issue ? "" : " "));
  WriteAt(36, 14, 31, "  J / N  ");
  return ReadYesNo();
}

// The post's lines, as the line file holds them, into the export file. It
// is written beside the old one and renamed over it when complete; any
// failure ends the program with the run-time error report, leaving the old
// file as it was and no partial file behind.
void ex_WriteFile(const std::string& name) {
  FileReplacement out;
  DosCheck(DosReplaceBegin(name, &out));
  DosFile lines;
  int rc = DosOpenRead(TempFilePath(TempFile::kLineFile), &lines);
  char buf[32 * 1024];
  while (rc == kDosOk) {
    uint32_t got = 0;
    rc = DosRead(lines, buf, sizeof buf, &got);
    if (rc != kDosOk || got == 0) break;
    rc = DosWrite(out.temp, buf, got);
  }
  if (lines.fd >= 0) DosClose(lines);
  if (rc != kDosOk) {
    DosReplaceAbandon(&out);
    RunTimeError(rc);
  }
  DosCheck(DosReplaceCommit(&out));
}

}  // namespace

void ExportPost(uint16_t post) {
  const bool multi = g_edition->multi_issue;
  // E-WIRLO's post is in the current post header; EWIRLO's is the list's
  // current post, read from its table entry.
  const PostHeader h = multi ? g_text.current_post_header : Post(post);
  const std::string name = ExportFileName(g_issue.current_issue_name, h);
  if (ExportDialog(h, name)) {
    WriteAt(38, 14, 31, " J A ");
    // The lines of the line file, prepared now unless the post is the
    // prepared one (then the memo file is not read again).
    PrepareText(post);
    ex_WriteFile(name);
    WriteAt(18, 15, 127, "Datei wurde im aktuellen Verzeichnis erstellt.");
    ShowContinueMarker(36, 16, 127);
    if (multi)
      WaitKey();
    else
      ReadKeyCode();  // EWIRLO reads one key byte
  }
  RestoreArea(kX1, kY1, kX2, kY2);
}
