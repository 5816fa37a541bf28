// The memory report after the analysis: the surrounding lines, the table of
// the host's memory and the store, or the lines saying it could not be made.
// Reads g_store and g_issue.loaded_issue_count; asks the host through
// platform/memory/hostmem.h.
#include "issue/memory_report.h"

#include <string>

#include "issue/issue_state.h"
#include "issue/store.h"
#include "platform/memory/bios.h"
#include "platform/text/cp437.h"
#include "platform/memory/hostmem.h"
#include "screen/toolkit.h"

namespace {

// KB with dots between the thousands, as a German DOS writes them: 16.384K.
std::string mr_Kb(uint64_t kb) {
  std::string digits = std::to_string(kb);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
    out += digits[i];
  }
  return out + "K";
}

std::string mr_Right(const std::string& s, size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// A label and three figures in columns of 12, two blanks apart.
std::string mr_Row(std::string_view label, uint64_t total, uint64_t used, uint64_t free_kb) {
  return "    " + PadRight(label, 24) + "  " + mr_Right(mr_Kb(total), 12) + "  " + mr_Right(mr_Kb(used), 12) +
         "  " + mr_Right(mr_Kb(free_kb), 12) + "\r\n";
}

std::string mr_Table(const HostMemory& m) {
  std::string t;
  t += "    " + PadRight("Speichertyp", 24) + "  " + mr_Right("Gesamt", 12) + "  " + mr_Right("Belegt", 12) + "  " +
       mr_Right("Frei", 12) + "\r\n";
  t += "    " + std::string(24, '-') + "  " + std::string(12, '-') + "  " + std::string(12, '-') + "  " +
       std::string(12, '-') + "\r\n";
  t += mr_Row("Arbeitsspeicher (RAM)", m.total_kb, m.total_kb - m.available_kb, m.available_kb);
  t += mr_Row("Auslagerungsspeicher", m.swap_total_kb, m.swap_total_kb - m.swap_free_kb, m.swap_free_kb);
  const int slots = ObtainedSlotCount();
  if (slots > 0) {
    const uint64_t held = uint64_t{kSlotSizeKb} * static_cast<uint64_t>(slots);
    const uint64_t free_kb = FreeExtendedKb();
    t += mr_Row("Erweitert (XMS)", held + free_kb, held, free_kb);
    const int issues = g_issue.loaded_issue_count;
    t += "\r\n    Ausgaben-Speicher: " + std::to_string(slots) + (slots == 1 ? " Block" : " Blöcke"_cp) +
         " zu je 400 KB, davon " + std::to_string(issues) +
         (issues == 1 ? " mit einer Ausgabe belegt." : " mit Ausgaben belegt.") + "\r\n";
  }
  return t;
}

}  // namespace

void ShowMemoryReport() {
  WriteAt(5, 2, "Falls es interesiert;");
  WriteAt(5, 3, "so sieht gemäß DOS MEM.EXE der Speicher-Zustand in diesem Moment aus:"_cp);
  MoveCursor(1, 4);
  HostMemory m{};
  if (ReadHostMemory(&m)) {
    WriteText(mr_Table(m));
  } else {
    MoveCursor(1, 4);
    ClearToLineEnd();
    WriteAt(5, 12, "Das freie konventionelle RAM reicht nicht für ein zusätzliches Programm"_cp);
    WriteAt(5, 14, "oder es wurde keine DOS-versionsverträgliche Version gefunden."_cp);
    WriteAt(5, 17,
            "MEM.EXE  für DOS "_cp + std::to_string(DosMajorVersion()) + "." +
                std::to_string(DosMinorVersion()) + " konnte nicht gestartet werden!");
    WriteAt(5, 20, 0x1B, "Nur keine Aufregung - das laufende Programm wird nicht behindert.");
  }
  ShowContinueMarker(36, 25, 0x1E);
  WaitKey();
}
