// The issue choice: finds the issue pairs of the current directory, shows
// them sorted in a grid of 8 rows by 3 columns and lets the user pick them.
// Writes g_issue (issue list, loaded issue count, current issue name); reads
// g_store's spare slot count and g_edition.
#include "issue/select.h"

#include <algorithm>
#include <vector>

#include "issue/dbf.h"
#include "issue/issue_state.h"
#include "issue/store.h"
#include "platform/text/cp437.h"
#include "platform/files/dosfile.h"
#include "platform/text/keys.h"
#include "platform/program_end.h"
#include "screen/edition.h"
#include "screen/toolkit.h"

namespace {

constexpr int kGridRows = 8;
constexpr std::size_t kIssueNameMax = 79;

// The grey box: white on light grey for the box and a chosen name, black on
// light grey for the names not chosen.
constexpr uint8_t kBoxAttr = 0x7F;
constexpr uint8_t kNameAttr = 0x70;

[[noreturn]] void sel_EndProgram() { EndProgram(0); }

struct Candidate {
  std::string name;
  uint32_t key;
  bool chosen;
};

// Grid positions of candidate i (1-based): the name right-aligned in 7
// columns from column 15, the marker cell 8 columns further right.
int sel_Column(int i) { return 15 + 20 * ((i - 1) / kGridRows); }
int sel_Row(int i) { return 13 + (i - 1) % kGridRows; }
int sel_CellColumn(int i) { return sel_Column(i) + 8; }
int sel_GridColumn(int i) { return (i - 1) / kGridRows; }

std::string sel_Shown(const std::string& name) {
  if (name.size() >= 7) return name;
  return std::string(7 - name.size(), ' ') + name;
}

// The frame, the directory listing, the memo file test, the limits and the
// sort. Returns only with 1 to 24 candidates; otherwise the program ends.
std::vector<Candidate> sel_Discover(bool titles) {
  OpenFrame(10, 11, 71, 22, U'┌'_cp, kBoxAttr, kBoxAttr);
  if (titles) {
    WriteAt(31, 11, kBoxAttr, " Vorhandene Ausgaben ");
    WriteAt(24, 22, " Auswahl mit Cursor-Tasten + Enter ");
  }
  if (g_edition->multi_issue) {
    for (std::string& place : g_issue.issue_list) place.clear();
    g_issue.loaded_issue_count = 0;
  }

  // Every kind of entry is listed. One that does not open as a file (a
  // directory, a FIFO or a device named like an issue file) could only end
  // the program once chosen, so it is refused here, with its box, and the
  // search goes on. A link to an issue file opens and counts.
  std::vector<Candidate> found;
  int count = 0;
  for (const DosDirEntry& entry : DosListDirectory("*.DBF")) {
    std::string name = entry.name.substr(0, entry.name.find('.'));
    if (name.size() > kIssueNameMax) name.resize(kIssueNameMax);
    if (!entry.is_regular) {
      DosFile f;
      if (DosOpenRead(entry.name, &f) != kDosOk) {
        ShowError("  " + name + ".DBF  ist keine lesbare Datei !");
        continue;
      }
      DosClose(f);
    }
    if (!CheckMemoFile(name)) continue;
    ++count;
    if (count <= kIssueListPlaces) found.push_back({name, IssueKey(name), false});
  }
  if (count > kIssueListPlaces) {
    ShowError("Alles über 24 Ausgaben bitte archivieren/löschen"_cp);
    IssueExitPath();
  }
  if (count == 0) {
    ShowError("Keine  *.DBF  im aktuellen Verzeichnis gefunden!");
    IssueExitPath();
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const Candidate& a, const Candidate& b) { return a.key < b.key; });
  return found;
}

void sel_WriteCandidate(const Candidate& c, int i, uint8_t attr) {
  WriteGlyphsAt(sel_Column(i), sel_Row(i), attr, sel_Shown(c.name));
}

void sel_WriteMarker(int i, bool shown, uint8_t attr) {
  WriteAt(sel_CellColumn(i), sel_Row(i), attr, shown ? " <──┘ "_cp : "      ");
}

// The cursor keys of both choice screens. Letters share the code space with
// the scan codes, so H, P, K and M move the cursor too.
int sel_Move(uint8_t key, int i, int n) {
  switch (key) {
    case scan::kUp:
      return i == 1 ? n : i - 1;
    case scan::kDown:
      return i == n ? 1 : i + 1;
    case scan::kLeft:
      return sel_GridColumn(i) > 0 ? i - kGridRows : i;
    case scan::kRight:
      if (sel_GridColumn(i) == 2 || i == n) return i;
      if (i + kGridRows <= n) return i + kGridRows;
      return sel_GridColumn(n) > sel_GridColumn(i) ? n : i;
    default: return i;
  }
}

// A key byte as it is, or after 0 the scan code; 224 is a key byte here.
uint8_t sel_ReadKey() { return ReadKey({.e0_extended = false}); }

}  // namespace

IssueExitHook g_issue_exit_path = sel_EndProgram;

void IssueExitPath() {
  if (g_issue_exit_path != nullptr) g_issue_exit_path();
  EndProgram(0);
}

uint32_t IssueKey(std::string_view name) {
  auto part = [&](std::size_t from, std::size_t len) -> uint32_t {
    if (from >= name.size()) return 0;
    return FieldNumber(name.substr(from, len));
  };
  return part(0, 4) * 100u + part(5, 2);
}

bool UsesOrderedInsertion(std::string_view name) { return name != "1997-01" && name != "1997-02"; }

bool CheckMemoFile(const std::string& name) {
  DosFile f;
  if (DosOpenRead(name + ".dbt", &f) != kDosOk) {
    if (g_edition->multi_issue)
      ShowError("  Zur  " + name + ".DBF  fehlt die  " + name + ".DBT !");
    else
      ShowError("Zur  " + name + ".DBF fehlt die " + name + ".DBT !");
    return false;
  }
  DosClose(f);
  return true;
}

void SelectIssues() {
  std::vector<Candidate> cand = sel_Discover(false);
  const int n = static_cast<int>(cand.size());
  const int spare = g_store.spare_slot_count;
  const int maximum = std::min(spare, n);

  WriteAt(15, 11, kBoxAttr,
          " Sie können maximal "_cp + RightAligned(maximum, 2) +
              (maximum == 1 ? "  Ausgabe aus/ab-wählen  ("_cp : " Ausgaben aus/ab-wählen  ("_cp) +
              std::to_string(spare) + ") ");
  WriteAt(12, 21, 0x1F, "  Aus/Ab-Wahl mit Cursor-Tasten + Enter;    Fertig = ESC  ");
  for (int i = 1; i <= n; ++i) sel_WriteCandidate(cand[static_cast<std::size_t>(i - 1)], i, kNameAttr);

  int i = 1;
  for (;;) {
    WriteAt(12, 12, kBoxAttr, RightAligned(g_issue.loaded_issue_count, 2));
    sel_WriteMarker(i, true, kBoxAttr);
    const uint8_t key = sel_ReadKey();
    sel_WriteMarker(i, false, kBoxAttr);
    if (key == keys::kEsc) break;
    if (key != keys::kEnter) {
      i = sel_Move(key, i, n);
      continue;
    }
    // Chosen names stand in white, the others in black on the grey box. The
    // name is written as the grid shows it, right-aligned, so that a short
    // name does not leave its old letters behind.
    Candidate& c = cand[static_cast<std::size_t>(i - 1)];
    if (c.chosen) {
      c.chosen = false;
      --g_issue.loaded_issue_count;
    } else if (g_issue.loaded_issue_count < maximum) {
      c.chosen = true;
      ++g_issue.loaded_issue_count;
    } else {
      RefusalSound();
      i = i == n ? 1 : i + 1;
      continue;
    }
    WriteGlyphsAt(sel_CellColumn(i) - 9, sel_Row(i), c.chosen ? kBoxAttr : kNameAttr,
                  " " + sel_Shown(c.name) + " ");
    i = i == n ? 1 : i + 1;
  }

  int place = 0;
  for (const Candidate& c : cand)
    if (c.chosen) g_issue.issue_list[static_cast<std::size_t>(++place)] = c.name;
  RestoreArea(10, 11, 71, 22);
}

void ChooseIssue() {
  std::vector<Candidate> cand = sel_Discover(true);
  const int n = static_cast<int>(cand.size());
  for (int i = 1; i <= n; ++i) sel_WriteCandidate(cand[static_cast<std::size_t>(i - 1)], i, kBoxAttr);

  // The user must choose: ESC and every other key leave the marker alone.
  int i = 1;
  for (;;) {
    sel_WriteMarker(i, true, kNameAttr);
    const uint8_t key = sel_ReadKey();
    sel_WriteMarker(i, false, kNameAttr);
    if (key == keys::kEnter) break;
    i = sel_Move(key, i, n);
  }
  g_issue.current_issue_name = cand[static_cast<std::size_t>(i - 1)].name;
  g_issue.ordered_insertion = UsesOrderedInsertion(g_issue.current_issue_name);
  RestoreArea(10, 11, 71, 22);
}
