// The content analysis: reads an issue's .DBF once into the post table (in
// category-and-number order unless the issue is one of the first two), with
// block counts, category counts and the progress bar. Owns g_analysis;
// writes g_issue; in E-WIRLO also the working area and the slots of g_store.
#include "issue/analysis.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "issue/dbf.h"
#include "issue/issue_state.h"
#include "issue/memory_report.h"
#include "issue/post_table.h"
#include "issue/select.h"
#include "issue/store.h"
#include "platform/text/cp437.h"
#include "platform/files/dosfile.h"
#include "platform/program_end.h"
#include "screen/edition.h"
#include "screen/progress_bar.h"
#include "screen/toolkit.h"

CategoryIndexHook g_category_index = nullptr;
AnalysisState g_analysis{};

namespace {

constexpr uint32_t kRecordsPerBarStep = 70;
constexpr uint32_t kCountBytes = kCategoryCounters * sizeof(uint16_t);  // 228
// The records are read in pieces of about this size: one read per record
// would cost more in system calls than all the rest of the analysis.
constexpr uint32_t kReadPiece = 64 * 1024;
constexpr uint8_t kUnknownIndex = 255;

PostPlace* an_Table() { return g_issue.post_table; }

// Refuses the issue: the user sees why, the program goes on.
bool an_Refuse(const std::string& message) {
  ShowError(message);
  return false;
}

// Opens one of the issue's files. A directory, FIFO or device under that
// name is refused with a box rather than ending the program: it is no issue
// file, and reading it could only fail or block. Any other failure is the
// run-time error report, as for every file the analysis reads.
bool an_Open(const std::string& name, const char* extension, DosFile* f) {
  const int err = DosOpenRead(name + extension, f);
  if (err == kDosOk) return true;
  if (err == kDosAccessDenied && name.find('/') == std::string::npos) {
    for (const DosDirEntry& e : DosListDirectory(name + extension))
      if (!e.is_regular) {
        std::string shown = std::string(extension);
        for (char& c : shown) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        return an_Refuse("  " + name + shown + "  ist keine lesbare Datei !");
      }
  }
  RunTimeError(err);
}

std::string an_HeaderProblem(const std::string& name, DbfProblem p, const DbfHeader& h) {
  switch (p) {
    case DbfProblem::kTooShort: return "  " + name + ".DBF  ist zu kurz für eine Ausgabe !"_cp;
    case DbfProblem::kHeaderBeyondEnd: return "  " + name + ".DBF : Kopflänge reicht über das Dateiende !"_cp;
    case DbfProblem::kZeroRecordLength:
    case DbfProblem::kRecordTooShort:
      return "  " + name + ".DBF : Satzlänge "_cp + std::to_string(h.record_length) + " statt mindestens " +
             std::to_string(kMinRecordLength) + " !";
    case DbfProblem::kNone: break;
  }
  return {};
}

// The too-many-posts message; the caller ends the program.
void an_TooManyPosts(const std::string& name, uint32_t count, uint16_t max_posts) {
  const bool multi = g_edition->multi_issue;
  OpenFrame(2, 20, 79, 25, U'┌'_cp, 0x1D, 0x1D);
  WriteAt(6, 21, 0x1E, "Die Ausgabe ");
  WriteGlyphs(name);
  WriteText(" enthält "_cp + std::to_string(count) + " Beiträge."_cp);
  WriteAt(6, 22,
          "Mit der vorhandenen Konfiguration sind nur " + RightAligned(max_posts, 4) +
              " Beiträge verarbeitbar."_cp);
  WriteAt(6, 23, 0x1F,
          multi ? "Das Programm benötigt 530 KB freies RAM - prüfen Sie bitte mit MEM und"_cp
                : "Das Programm benötigt 580 KB freies RAM - prüfen Sie bitte mit MEM und"_cp);
  WriteAt(6, 24, "konfigurieren Sie Ihren Computer mit weniger Treibern und TSR's.");
  ShowContinueMarker(36, 25, 0x1D);
  if (multi)
    WaitKey();
  else
    ReadKeyCode();
}

void an_ClearCounts() { std::memset(g_issue.category_post_counts, 0, sizeof g_issue.category_post_counts); }

// The catalogue index of a category, remembered per category: the catalogue
// is searched once for each category an issue uses, not once per post.
int an_CategoryIndex(uint16_t category) {
  if (g_category_index == nullptr) return 0;
  if (g_analysis.cached_hook != g_category_index) {
    g_analysis.category_cache.fill(kUnknownIndex);
    g_analysis.cached_hook = g_category_index;
  }
  if (category >= g_analysis.category_cache.size()) return g_category_index(category);
  uint8_t& cached = g_analysis.category_cache[category];
  if (cached == kUnknownIndex) cached = static_cast<uint8_t>(g_category_index(category));
  return cached;
}

}  // namespace

uint16_t InsertPost(uint16_t category, uint16_t number, uint16_t filled) {
  PostPlace* table = an_Table();
  uint16_t s = 0;
  while (s < filled && category > table[s].h.category) ++s;
  while (s < filled && category == table[s].h.category && number >= table[s].h.post_number) ++s;
  std::memmove(table + s + 1, table + s, (filled - s) * sizeof(PostPlace));
  return s;
}

namespace {

// The box that names the issue while it is analysed.
void an_DrawBox(const std::string& name) {
  WriteAt(32, 14, 0x7F, "ZEK-");
  WriteGlyphs(name);
  WriteText("-Inhalt");
  WriteAt(33, 18, "wird  analysiert");
}

// The progress bar: one character per 70 records, from record 140 on, over
// a bar drawn in full first; only for more than 349 records. Without a bar
// the cursor and attribute are left where the bar's steps would begin.
ProgressBar an_OpenBar(uint16_t count) {
  const auto steps = static_cast<int>(count / kRecordsPerBarStep);
  const int w = steps - 1;
  ProgressBar bar = kNoProgressBar;
  if (steps > 4) {
    bar = OpenProgressBar(39 - w / 2 - steps % 2, 22, w / 2 + 43, 24,
                          {.x = 41 - w / 2, .len = w, .per_step = kRecordsPerBarStep, .shown = 1});
    ShowProgress();
  }
  g_console.attr = 0x1A;
  MoveCursor(41 - w / 2, 23);
  return bar;
}

// EWIRLO: a key whose first byte 0 or 224 was read somewhere without its
// scan code still has that byte waiting; it is taken here so that it does
// not act later. Only when it is there: nothing blocks the analysis.
void an_DropStrayScanCode() {
  if ((g_console.last_key_byte == 0 || g_console.last_key_byte == 224) && KeyWaiting()) ReadKeyCode();
}

// Record r into place r of the table (header, block counts), and its
// category count.
void an_TakeRecord(const uint8_t* rec, uint32_t reclen, uint16_t r, uint16_t count, uint32_t next_free) {
  TakePostRecord(an_Table(), r, count, next_free, rec, reclen);
  // A category above 10000 has no counter; the post stays in the table.
  const int index = an_CategoryIndex(an_Table()[r].h.category);
  if (index > 0 && index < kCategoryCounters) ++g_issue.category_post_counts[index];
}

// The read loop: every record of the .DBF, read in pieces, into the table.
// Record r starts at header length + r x record length with its deletion
// flag, which nobody looks at: deleted records are posts like all others.
// The record count guarantees that every record lies wholly in the file.
void an_ReadRecords(DosFile& dbf, const DbfHeader& h, uint16_t count, uint32_t next_free, ProgressBar& bar) {
  const bool multi = g_edition->multi_issue;
  const uint32_t reclen = h.record_length;
  const uint32_t per_piece = std::max<uint32_t>(1, kReadPiece / reclen);
  g_analysis.buffer.resize(static_cast<std::size_t>(per_piece) * reclen);
  if (count > 0) DosCheck(DosSeek(dbf, h.header_length));
  uint32_t in_buffer = 0, next_in_buffer = 0;
  for (uint32_t r = 0; r < count; ++r) {
    AdvanceProgressBar(bar, r);
    if (next_in_buffer == in_buffer) {
      const uint32_t want = std::min(per_piece, count - r) * reclen;
      uint32_t got = 0;
      DosCheck(DosRead(dbf, g_analysis.buffer.data(), want, &got));
      if (got < want) RunTimeError(kDosDiskReadError);  // the file shrank under us
      in_buffer = want / reclen;
      next_in_buffer = 0;
    }
    const uint8_t* rec = g_analysis.buffer.data() + static_cast<std::size_t>(next_in_buffer++) * reclen;
    an_TakeRecord(rec, reclen, static_cast<uint16_t>(r), count, next_free);
    if (!multi) an_DropStrayScanCode();
  }
}

}  // namespace

bool AnalyseIssue() {
  const bool multi = g_edition->multi_issue;
  const std::string name = g_issue.current_issue_name;
  SetWindow(1, 1, 80, 25);
  g_analysis.bar = kNoProgressBar;
  if (!multi) {
    an_ClearCounts();
    OpenFrame(28, 12, 53, 20, U'╔'_cp, 0x7B, 0x7B);
  }

  // EWIRLO's main program has opened the .DBF already; opening it again by
  // name costs nothing here and keeps one path for both programs.
  DosFile dbf;
  if (!an_Open(name, ".dbf", &dbf)) return false;
  uint32_t file_size = 0;
  DosCheck(DosFileSize(dbf, &file_size));
  g_issue.ordered_insertion = UsesOrderedInsertion(name);
  an_DrawBox(name);

  // The header: only its first 12 bytes are read. A header that cannot
  // describe records of our layout refuses the issue instead of ending the
  // program; header lengths above 999 and record lengths above 500 are read
  // like all others.
  DbfHeader h{};
  if (file_size >= 12) DosCheck(DbfReadHeader(dbf, &h));
  const DbfProblem problem = DbfCheckHeader(h, file_size);
  if (problem != DbfProblem::kNone) return an_Refuse(an_HeaderProblem(name, problem, h));
  g_issue.data_start = h.data_start;
  g_issue.record_length = h.record_length;
  WriteAt(33, 16, 0x7F, "(" + RightAligned(h.stored_records, 4) + "  Beiträge)"_cp);

  DosFile dbt;
  if (!an_Open(name, ".dbt", &dbt)) return false;
  uint32_t next_free = 0;
  DosCheck(DbtReadNextFree(dbt, &next_free));
  DosCheck(DosClose(dbt));

  // The count is compared in 32 bits: a file of 65536 records and more must
  // not slip through as its low 16 bits.
  const uint32_t records = DbfRecordCount(file_size, h);
  if (!multi) g_issue.max_posts = kMaxPostsCap;
  if (records > g_issue.max_posts) {
    DosClose(dbf);
    an_TooManyPosts(name, records, g_issue.max_posts);
    IssueExitPath();
  }
  const auto count = static_cast<uint16_t>(records);
  if (!multi) {
    g_analysis.single_table.assign(static_cast<std::size_t>(g_issue.max_posts) + 1, PostPlace{});
    g_issue.post_table = g_analysis.single_table.data();
  }
  g_issue.post_count = count;

  g_analysis.bar = an_OpenBar(count);
  if (multi) an_ClearCounts();
  an_ReadRecords(dbf, h, count, next_free, g_analysis.bar);
  if (g_issue.ordered_insertion && count > 1) OrderPostTable(an_Table(), count, g_analysis.order);
  DosCheck(DosClose(dbf));
  return true;
}

bool AnalyseIssues() {
  SetWindow(1, 1, 80, 25);
  OpenFrame(27, 12, 54, 20, ' ', 0x7B, 0x7B);
  OpenFrame(28, 12, 53, 20, U'╔'_cp, 0x7B, 0x7B);
  g_issue.issue_post_count.fill(0);
  std::vector<uint8_t>& area = g_store.working_area;
  const bool area_taken = area.size() >= kCountBytes;

  const int chosen = g_issue.loaded_issue_count;
  const auto names = g_issue.issue_list;
  int loaded = 0;
  for (int k = 1; k <= chosen; ++k) {
    g_issue.current_issue_name = names[static_cast<std::size_t>(k)];
    if (!AnalyseIssue()) continue;  // refused: left out, the next one moves up
    ++loaded;
    g_issue.issue_list[static_cast<std::size_t>(loaded)] = g_issue.current_issue_name;
    if (area_taken) std::memcpy(area.data(), g_issue.category_post_counts, kCountBytes);
    if (g_store.store_ready) StoreSlot(loaded - 1, kSlotSizeKb);
    g_issue.issue_post_count[static_cast<std::size_t>(loaded)] = g_issue.post_count;
    if (k < chosen && an_Table() != nullptr)
      for (uint16_t i = 0; i < g_issue.max_posts; ++i) an_Table()[i].h = BlankPostHeader();
    CloseProgressBar(g_analysis.bar);
  }
  for (int k = loaded + 1; k <= kIssueListPlaces; ++k) g_issue.issue_list[static_cast<std::size_t>(k)].clear();
  g_issue.loaded_issue_count = loaded;

  g_console.attr = 0x1A;
  if (loaded == 0) {
    g_issue.current_issue_name.clear();
    ClearWindow();
    return false;
  }
  g_issue.current_issue_index = 1;
  g_issue.current_issue_name = g_issue.issue_list[1];
  g_issue.post_count = g_issue.issue_post_count[1];
  if (g_store.store_ready) FetchSlot(0, kSlotSizeKb);
  if (area_taken) std::memcpy(g_issue.category_post_counts, area.data(), kCountBytes);
  ClearWindow();
  if (g_store.store_ready) ShowMemoryReport();
  return true;
}

void FreeIssueMemory() {
  if (g_issue.post_table == g_analysis.single_table.data()) {
    g_issue.post_table = nullptr;
    g_issue.max_posts = 0;
    g_issue.post_count = 0;
  }
  g_analysis.single_table.clear();
  g_analysis.single_table.shrink_to_fit();
}
