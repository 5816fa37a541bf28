// Export of one post: the dialog that names the post and the file, and on a
// yes the post's lines written into that file in the current directory.
// Reads g_text (current post header, line file) and g_issue (issue name,
// EWIRLO's post table); sets g_text's export name and prepared post.
#include "output/export.h"

#include <algorithm>
#include <string>

#include "issue/issue_state.h"
#include "issue/prepare_text.h"
#include "platform/file_replace.h"
#include "platform/program_end.h"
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

std::string ex_Chars(const std::string& s, std::size_t pos, std::size_t len) {
  return pos - 1 < s.size() ? s.substr(pos - 1, len) : std::string();
}

// Issue number, two-digit year, category, ".", post number: 03971000.005
// for post 5 of category 1000 in 1997-03. E-WIRLO pads the category to four
// digits, EWIRLO writes it as it is. The issue name is taken by character
// positions, whatever its form; a "/" from it becomes "_", so the file
// always lands in the current directory.
std::string ex_FileName(const PostHeader& h) {
  const std::string& issue = g_issue.current_issue_name;
  std::string name = ex_Chars(issue, 6, 2) + ex_Chars(issue, 3, 2) +
                     (g_edition->multi_issue ? ZeroPad(h.category, 4) : std::to_string(h.category)) + "." +
                     ZeroPad(h.post_number, 3);
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
}

std::string ex_Reference(const PostHeader& h) {
  return std::string(h.ref_year >= 90 ? "19" : "20") + ZeroPad(h.ref_year, 2) + "-" +
         ZeroPad(h.ref_issue, 2) + "-" + std::to_string(h.ref_category) + "-" + ZeroPad(h.ref_number, 3);
}

bool ExportDialog(const PostHeader& h, const std::string& file_name) {
  OpenFrame(kX1, kY1, kX2, kY2, 218, 127, 127);
  g_console.attr = 127;
  MoveCursor(16, 7);
  WriteText(" Export in eine mit DOS- EDIT bearbeitbare Datei? ");
  g_console.attr = 30;
  for (int y = 8; y <= 13; ++y) {
    MoveCursor(15, y);
    WriteText(PadRight(" ", 52));
  }
  std::string what =
      g_issue.current_issue_name + "-" + std::to_string(h.category) + "-" + ZeroPad(h.post_number, 3);
  switch (h.post_type) {
    case 'I':
      what += "   Info ";
      break;
    case 'F':
      what += "   Frage ";
      break;
    case 'A':
      what += "    Antwort zu:   " + ex_Reference(h);
      break;
    default:
      break;
  }
  ex_Text(16, 9, what);
  ex_Text(16, 10, Topic(h));
  g_console.attr = 31;
  ex_Text(16, 12, "Textinhalt schreiben in ASCII-Datei:  " + file_name + (g_edition->multi_issue ? "" : " "));
  MoveCursor(36, 14);
  WriteText("  J / N  ");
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
  int rc = DosOpenRead(kLineFileName, &lines);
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
  g_text.export_name = ex_FileName(h);
  if (ExportDialog(h, g_text.export_name)) {
    MoveCursor(38, 14);
    WriteText(" J A ");
    // The lines of the line file, prepared now unless the post is the
    // prepared one (then the memo file is not read again).
    PrepareText(post, false);
    ex_WriteFile(g_text.export_name);
    g_console.attr = 127;
    MoveCursor(18, 15);
    WriteText("Datei wurde im aktuellen Verzeichnis erstellt.");
    ShowContinueMarker(36, 16, 127);
    if (multi)
      WaitKey();
    else
      ReadKeyCode();  // EWIRLO reads one key byte
  }
  RestoreArea(kX1, kY1, kX2, kY2);
}
