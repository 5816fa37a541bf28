// Export of one post: the dialog that names the post and the file, and on a
// yes the post's lines written into that file (output/export_file.h) in the
// directory the program was started in. Reads g_export and g_issue (issue
// name); the text preparation sets the prepared post.
#include "output/export.h"

#include <algorithm>
#include <string>

#include "issue/issue_state.h"
#include "issue/post_names.h"
#include "output/export_file.h"
#include "platform/text/cp437.h"
#include "platform/program_end.h"
#include "screen/edition.h"
#include "screen/toolkit.h"

namespace {

// The dialog's window; its inner columns end at 70.
constexpr int kX1 = 10, kY1 = 6, kX2 = 71, kY2 = 16;

// Text from the issue (names, topic) as glyphs, cut where the window's
// frame begins: a long issue name must not run over the frame or wrap.
void ex_Text(int x, int y, uint8_t attr, std::string_view s) {
  WriteGlyphsAt(x, y, attr, s.substr(0, static_cast<std::size_t>(std::max(0, kX2 - x))));
}

bool ExportDialog(const PostHeader& h, const std::string& file_name) {
  OpenFrame(kX1, kY1, kX2, kY2, U'┌'_cp, 0x7F, 0x7F);
  WriteAt(16, 7, 0x7F, " Export in eine mit DOS- EDIT bearbeitbare Datei? ");
  // A yellow-on-blue panel over columns 15 to 66.
  for (int y = 8; y <= 13; ++y) WriteAt(15, y, 0x1E, PadRight(" ", 52));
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
  ex_Text(16, 9, 0x1E, what);
  ex_Text(16, 10, 0x1E, Topic(h));
  ex_Text(16, 12, 0x1F,
          "Textinhalt schreiben in ASCII-Datei:  " + file_name + (g_edition->multi_issue ? "" : " "));
  WriteAt(36, 14, 0x1F, "  J / N  ");
  return ReadYesNo();
}

// The error box's words for an export file that could not be written.
std::string ex_CauseText(ReplaceCause cause) {
  switch (cause) {
    case ReplaceCause::kReadOnly:
      return "Export unmöglich: Verzeichnis schreibgeschützt!"_cp;
    case ReplaceCause::kDiskFull:
      return "Export unmöglich: Datenträger voll!"_cp;
    case ReplaceCause::kDirectoryOfName:
      return "Export unmöglich: Verzeichnis gleichen Namens!"_cp;
    default:
      return "Export unmöglich: keine Schreibberechtigung!"_cp;
  }
}

}  // namespace

void ExportPost(uint16_t post) {
  const bool multi = g_edition->multi_issue;
  const PostHeader h = ExportedHeader(post);
  const std::string name = ExportFileName(g_issue.current_issue_name, h);
  if (ExportDialog(h, name)) {
    WriteAt(38, 14, 0x1F, " J A ");
    const ExportResult r = WriteExportFile(post, g_export.directory);
    if (r.cause == ReplaceCause::kOther) RunTimeError(r.dos_error);
    if (r.cause == ReplaceCause::kNone) {
      WriteAt(18, 15, 0x7F, "Datei wurde im aktuellen Verzeichnis erstellt.");
      ShowContinueMarker(36, 16, 0x7F);
      if (multi)
        WaitKey();
      else
        ReadKeyCode();  // EWIRLO reads one key byte
    } else {
      // Nothing was written and an old file is as it was: the user hears
      // why, and the list or viewer is shown as before.
      ShowError(ex_CauseText(r.cause));
    }
  }
  RestoreArea(kX1, kY1, kX2, kY2);
}
