// The text viewer: header row, the text in rows 3 to 24, status and key line
// in row 25. Owns g_viewer; reads g_text (prepares the text), g_issue,
// g_criteria (the search word), g_chain; E-WIRLO's line store lies in
// g_store.working_area, and the viewer forms g_list's post label.
#include "browse/viewer.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "browse/chains.h"
#include "browse/post_list.h"
#include "issue/issue_state.h"
#include "issue/post_names.h"
#include "issue/prepare_text.h"
#include "issue/store.h"
#include "output/export.h"
#include "output/print.h"
#include "platform/text/cp437.h"
#include "platform/files/dosfile.h"
#include "platform/text/keys.h"
#include "platform/program_end.h"
#include "platform/files/temp_files.h"
#include "platform/screen/vmem.h"
#include "screen/edition.h"
#include "screen/placed_text.h"
#include "screen/toolkit.h"
#include "search/criteria.h"

ViewerState g_viewer{};

namespace {

constexpr int kPlaceBytes = kLinePlaceBytes;
constexpr int kPlaceChars = 79;
constexpr int kMultiPlaces = 4001;
constexpr std::size_t kTextLayoutBytes = std::size_t{kMultiPlaces} * kPlaceBytes;  // ends at byte 320,079

constexpr int kFirstTextRow = 3;
constexpr int kLastTextRow = 24;
constexpr int kTextRows = kLastTextRow - kFirstTextRow + 1;  // 22
// Rows 4 to 24 and rows 3 to 23 in the video segment: 21 rows of 160 bytes.
constexpr std::size_t kRowBytes = 2 * kScreenCols;
constexpr std::size_t kScrollBytes = (kTextRows - 1) * kRowBytes;     // 3360
constexpr std::size_t kRow3Offset = (kFirstTextRow - 1) * kRowBytes;  // 320
constexpr std::size_t kRow4Offset = kFirstTextRow * kRowBytes;        // 480

// The line file is read in runs of this many records.
constexpr uint32_t kReadRecords = 400;

uint8_t* vw_Place(int k) { return g_viewer.line_store + static_cast<std::size_t>(k) * kPlaceBytes; }

uint8_t vw_TextAttr() { return g_edition->multi_issue && g_viewer.invert_flag ? 0x30 : 0x3F; }

// PadRight(place, 80) at (1, y) in the current attribute. The characters
// come from the issue file and are shown as glyphs, so that none of them
// moves the cursor; only the line feed that a CR LF leaves in column 2 is
// shown as the blank it stands for. The line store keeps it, like every
// other byte.
void vw_DrawPlace(int y, int k) {
  const uint8_t* p = vw_Place(k);
  std::string line = PadRight(std::string_view(reinterpret_cast<const char*>(p + 1), p[0]), kScreenCols);
  BlankLineFeedColumn(line);
  WriteGlyphsAt(1, y, line);
}

void vw_Header(const PostHeader& h) {
  const bool mono = IsMonochrome();
  ClearRow(25, 0x0F);
  ClearRow(1, 0x0F);
  WriteAt(1, 1, mono ? 0x0F : 0x7F, " ESC ");
  WriteGlyphsAt(7, 1, mono ? 0x0F : 0x0A, PadRight(ViewerTitle(g_issue.current_issue_name, h), 36));
  WriteText(ViewerByline(h));
  WriteGlyphsIn(0x0F, Pseudonym(h));
}

// Reads the lines into the line store and marks those that hold the search
// word. `tail` carries columns 60 to 79 of the line before (trailing blanks
// included), so a word running over a line end is found when only its own
// characters lie between; after a mark it is blanked, so one occurrence
// marks one line.
void vw_LoadLines(int count) {
  const std::string& word = g_criteria.word;
  std::string tail(28, ' ');
  std::vector<uint8_t> buf(kReadRecords * kLineRecordBytes);
  int i = 0;
  while (i < count) {
    const uint32_t n = std::min<uint32_t>(kReadRecords, static_cast<uint32_t>(count - i));
    uint32_t got = 0;
    DosCheck(DosRead(g_viewer.line_file, buf.data(), n * kLineRecordBytes, &got));
    // The line file is ours; one shorter than its line count was cut behind
    // our back, which reads as a failed disk read.
    if (got != n * kLineRecordBytes) RunTimeError(kDosDiskReadError);
    for (uint32_t r = 0; r < n; ++r, ++i) {
      const uint8_t* rec = buf.data() + r * kLineRecordBytes;
      uint8_t* place = vw_Place(i);
      place[0] = kPlaceChars;
      std::memcpy(place + 1, rec, kPlaceChars);
      if (word.empty()) continue;
      tail.erase(0, tail.size() > 20 ? tail.size() - 20 : 0);
      tail.append(reinterpret_cast<const char*>(place + 2), kPlaceChars - 1);
      if (tail.find(word) != std::string::npos) {
        place[1] = 219;  // █
        tail.assign(18, ' ');
      }
    }
  }
}

void vw_StatusRow(bool multi, int limit) {
  ClearRow(25, 0x0F);
  const int count = g_text.line_count;
  if (count > kTextRows + 1) {
    MoveCursor(2, 25);
    std::string s = "Zeile " + RightAligned(g_viewer.bottom_line + 1, 4) + " von " + RightAligned(count, 3);
    if (count > limit) s += " (max. " + std::to_string(limit) + ")";
    WriteText(s);
  }
  const bool down = g_viewer.bottom_line < g_viewer.last_line;
  const bool up = g_viewer.top_line > 0;
  if (down || up) {
    WriteAt(36, 25, 0x0F, "Cursor ");
    if (down) WriteText("↓ "_cp);
    if (up) WriteText("↑"_cp);
  }
  if (!multi) return;
  if (g_chain.chain_mode) {
    WriteAt(47, 25, 0x7F, " D ");
    WriteIn(0x76, "rucken ");
    WriteAt(59, 25, 0x7F, " E ");
    WriteIn(0x76, "xport ");
  }
  // The pair shows which colouring is active.
  const uint8_t inv = g_viewer.invert_flag ? 0x0F : 0x00;
  WriteAt(70, 25, static_cast<uint8_t>(0x70 + inv), " I ");
  WriteIn(static_cast<uint8_t>(0x7F - inv), "nvert ");
}

void vw_Redraw() {
  for (int k = g_viewer.top_line, y = kFirstTextRow; k <= g_viewer.bottom_line; ++k, ++y) vw_DrawPlace(y, k);
}

// What the keys do. Each action gets the post shown; false closes the
// viewer.
bool vw_Close(uint16_t) { return false; }

bool vw_Up(uint16_t) {
  if (g_viewer.top_line > 0) ScrollTextUp();
  return true;
}

bool vw_Down(uint16_t) {
  if (g_viewer.bottom_line < g_viewer.last_line) ScrollTextDown();
  return true;
}

bool vw_Invert(uint16_t) {
  g_viewer.invert_flag = !g_viewer.invert_flag;
  g_console.attr = vw_TextAttr();
  vw_Redraw();  // the header and row 2 keep their colours
  return true;
}

// Printing and export from the viewer belong to chain walks; the text stays
// on the screen and the viewer open.
bool vw_Print(uint16_t post) {
  if (g_chain.chain_mode) StartPrintout(post, true, 0x0F);
  return true;
}

bool vw_Export(uint16_t post) {
  if (g_chain.chain_mode) {
    ClearRow(25, 0x0F);
    ExportPost(post);
  }
  return true;
}

struct ViewerKey {
  uint8_t code;     // a plain key upper-cased, or an extended key's scan code
  bool multi_only;  // EWIRLO drops the key
  bool (*action)(uint16_t post);
};

// By the shared code space each scan code is also a letter that does the
// same: H is Up, P Down, M Right, I PgUp, D F10.
constexpr ViewerKey kViewerKeys[] = {
    {keys::kEsc, false, vw_Close},  {scan::kRight, false, vw_Close}, {scan::kUp, false, vw_Up},
    {scan::kDown, false, vw_Down},  {'I', true, vw_Invert},          {'D', true, vw_Print},
    {'E', true, vw_Export},
};

// The next key of the edition's table: a key byte, upper-cased, or an
// extended key's scan code, unchanged; other codes are dropped without a
// sound.
const ViewerKey& vw_ReadKey(bool multi) {
  for (;;) {
    const uint8_t code = ReadKey({.upper_case = true});
    for (const ViewerKey& k : kViewerKeys)
      if (k.code == code && (multi || !k.multi_only)) return k;
  }
}

// Shown at ↓ when the window has reached the last line the store holds but
// the text goes on.
// The lines of the notice, in the frame's attribute.
constexpr PlacedText kLongTextMulti[] = {
    {15, 9, kKeepAttr, "Dieser Text besteht aus mehr als 4001 Zeilen; davon"},
    {15, 10, kKeepAttr, "zeigt der Bildschirm nur die ersten 4001."},
    {15, 11, kKeepAttr, "Sie können ihn sich mit  E xport in eine ASCII-Datei"},
    {15, 12, kKeepAttr, "umwandeln lassen und dann mit  DOS- EDIT  lesen oder"},
    {15, 13, kKeepAttr, "drucken - oder ihn auch jetzt gleich ausdrucken."},
    {15, 15, kKeepAttr, "Export und Druck geben den ganzen Text aus."},
};
constexpr PlacedText kLongTextSingle[] = {
    {15, 9, kKeepAttr, "Dieser Text besteht aus mehr als 250 Zeilen und paßt"},
    {15, 10, kKeepAttr, "daher nicht auch noch mit in das konventionelle RAM."},
    {15, 11, kKeepAttr, "Sie können ihn sich mit  E xport in eine ASCII-Datei"},
    {15, 12, kKeepAttr, "umwandeln lassen und dann mit  DOS- EDIT  lesen oder"},
    {15, 13, kKeepAttr, "drucken - oder ihn auch jetzt gleich ausdrucken."},
    {15, 15, kKeepAttr, "Die geplante, nicht mehr XT-fähige, XMS- Version von"},
    {15, 16, kKeepAttr, "EWIRLO wird auch sehr lange Texte anzeigen können."},
};

void vw_LongTextNotice(bool multi) {
  OpenFrame(12, 7, 69, 18, U'┌'_cp, 0x0F, 0x0F);
  WriteAt(30, 7, 0x0F, " Ein trauriger Fall! ");
  if (multi)
    WritePlacedTexts(kLongTextMulti);
  else
    WritePlacedTexts(kLongTextSingle);
  ShowContinueMarker(36, 18, 0x0F);
  WaitKey();
  RestoreArea(12, 7, 69, 18);
}

// During a chain walk: which post this is and, for an answer, the post it
// refers to.
void vw_ChainInfoBox(const PostHeader& h) {
  const bool answer = h.post_type == 'A';
  const int b = answer ? 21 : 20;
  OpenFrame(26, 18, 54, b, U'┌'_cp, 0x1F, 0x1F);
  const std::string_view word = PostTypeWord(h.post_type);
  WriteAt(28, 19, 0x1F, (word.empty() ? "" : PadRight(word, 9)) + PostLabel(g_issue.current_issue_name, h));
  if (answer) WriteAt(28, 20, "Bezug    " + ChainBoxReferenceLabel(g_issue.current_issue_name, h));
  ShowContinueMarker(36, b, 0x1F);
  WaitKey();
  RestoreArea(26, 18, 54, b);
}

// Everything the viewer needs of the post is taken first: in E-WIRLO the
// line store overwrites the post table. Then the text is prepared.
PostHeader vw_TakePost(uint16_t post) {
  g_text.current_post_header = Post(post);
  const PostHeader h = g_text.current_post_header;
  if (g_edition->multi_issue) g_list.post_label = ExportFileName(g_issue.current_issue_name, h);
  PrepareText(post);
  return h;
}

// The whole screen in the text attribute, the header row and the frame of
// rows 2 to 24.
void vw_DrawFrame(const PostHeader& h) {
  SetWindow(1, 1, kScreenCols, kScreenRows);
  ClearWindow(vw_TextAttr());
  vw_Header(h);
  OpenFrame(1, 2, 80, 24, ' ', 0x3F, 0x3F);
}

// E-WIRLO's line store is the working area, every place blank; EWIRLO's is
// its own.
void vw_TakeLineStore(bool multi) {
  if (!multi) {
    g_viewer.line_store = g_viewer.single_store;
    return;
  }
  if (g_store.working_area.size() >= kTextLayoutBytes) {
    g_viewer.line_store = g_store.working_area.data();
  } else {
    g_viewer.spare_area.resize(kTextLayoutBytes);
    g_viewer.line_store = g_viewer.spare_area.data();
  }
  for (int k = 0; k < kMultiPlaces; ++k) {
    uint8_t* p = vw_Place(k);
    p[0] = kPlaceChars;
    std::memset(p + 1, ' ', kPlaceChars);
  }
}

// Opens the line file, loads the lines the store holds and draws the first
// page. A text longer than the store shows its first lines; the long-text
// notice tells the rest (the line file, printing and export keep all).
void vw_LoadText(int limit) {
  const int loaded = std::min<int>(g_text.line_count, limit);
  DosCheck(DosOpenRead(TempFilePath(TempFile::kLineFile), &g_viewer.line_file));
  vw_LoadLines(loaded);
  g_viewer.last_line = loaded - 1;
  g_console.attr = vw_TextAttr();
  g_viewer.top_line = 0;
  g_viewer.bottom_line = std::min(g_viewer.last_line, kTextRows - 1);
  vw_Redraw();
}

// Status row, then one key, until a key closes the viewer. The long-text
// notice comes at ↓ once the window shows the last line the store holds.
void vw_KeyLoop(uint16_t post, bool multi, int limit) {
  bool went_down = false;
  for (;;) {
    vw_StatusRow(multi, limit);
    if (went_down && g_text.line_count > limit && g_viewer.bottom_line == limit - 1) vw_LongTextNotice(multi);
    const ViewerKey& k = vw_ReadKey(multi);
    went_down = k.action == vw_Down;
    g_console.attr = vw_TextAttr();
    if (!k.action(post)) return;
  }
}

// The screen stays for the caller to redraw; EWIRLO clears it in 31.
void vw_Leave(bool multi) {
  ClearRow(25, 0x0F);
  DosCheck(DosClose(g_viewer.line_file));
  if (!multi) {
    ClearWindow(0x1F);
  }
}

}  // namespace

void ScrollTextDown() {
  uint8_t* v = VideoBytes();
  std::memmove(v + kRow3Offset, v + kRow4Offset, kScrollBytes);
  ++g_viewer.top_line;
  ++g_viewer.bottom_line;
  vw_DrawPlace(kLastTextRow, g_viewer.bottom_line);
}

void ScrollTextUp() {
  uint8_t* v = VideoBytes();
  // Overlapping: the old rows 3 to 23 end up one row lower.
  std::memmove(v + kRow4Offset, v + kRow3Offset, kScrollBytes);
  --g_viewer.top_line;
  --g_viewer.bottom_line;
  vw_DrawPlace(kFirstTextRow, g_viewer.top_line);
}

void ShowPostText(uint16_t post) {
  const bool multi = g_edition->multi_issue;
  const int limit = g_edition->view_line_limit;
  const PostHeader h = vw_TakePost(post);
  vw_DrawFrame(h);
  vw_TakeLineStore(multi);
  vw_LoadText(limit);
  if (multi && g_chain.chain_mode) vw_ChainInfoBox(h);
  vw_KeyLoop(post, multi, limit);
  vw_Leave(multi);
}
