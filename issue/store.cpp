// E-WIRLO's memory: the working area, the slots of the extended memory store
// and the driver calls behind them, with the advice screens when no driver
// is installed and the end after a store error. Owns g_store; sets
// g_issue.post_table and g_issue.max_posts at start-up; writes the store code file "H_DAT".
#include "issue/store.h"

#include <cstring>
#include <string>

#include "issue/issue_state.h"
#include "issue/post_header.h"
#include "platform/memory/bios.h"
#include "platform/text/cp437.h"
#include "platform/files/dosfile.h"
#include "platform/program_end.h"
#include "platform/files/temp_files.h"
#include "screen/toolkit.h"

StoreState g_store{};

namespace {

// The program leaves this much extended memory free for others.
constexpr uint32_t kLeaveFreeKb = 64;
constexpr uint32_t kMoveBytes = 1024;

bool st_IsError(const XmsRegs& r) { return r.ax == 0 && (r.bx & 0xFF) >= 0x80; }

struct st_EndingGuard {
  st_EndingGuard() { g_store.ending = true; }
  ~st_EndingGuard() { g_store.ending = false; }
  st_EndingGuard(const st_EndingGuard&) = delete;
  st_EndingGuard& operator=(const st_EndingGuard&) = delete;
};

[[noreturn]] void st_StoreError(uint8_t code) {
  st_EndingGuard guard;
  ShowError("Es besteht ein XMS-Speicherkonflikt, Fehler " + std::to_string(code));
  SetCursorVisible(true);
  ClearWindow(g_store.start_attribute);
  ReleaseStore();
  EndProgram(5);
}

XmsRegs st_Call(uint8_t function, XmsRegs r) {
  r.ax = static_cast<uint16_t>((function << 8) | (r.ax & 0xFF));
  XmsFarCall(g_store.entry_segment, g_store.entry_offset, &r);
  return r;
}

// Handle 0 of a move addresses the working area: the driver is told where
// it is before every copy, so a working area taken anew is never missed.
void st_ShowWorkingArea() {
  XmsSetConventionalMemory(g_store.working_area.data(), static_cast<uint32_t>(g_store.working_area.size()));
}

bool st_Valid(int k) { return k >= 0 && k < kStorePlaces && g_store.working_area.size() == kWorkingAreaBytes; }

uint32_t st_Bytes(uint32_t size_kb) { return (size_kb > kSlotSizeKb ? kSlotSizeKb : size_kb) * 1024; }

// A place without a handle: an ordinary buffer, blank post headers until
// something is stored in it (a blank header is all zero bytes: the same
// image a slot has after set-up).
std::vector<uint8_t>& st_Buffer(int k) {
  std::vector<uint8_t>& b = g_store.buffers[k];
  if (b.size() != kWorkingAreaBytes) b.assign(kWorkingAreaBytes, 0);
  return b;
}

// 1 KB per move. The piecewise order (64 moves per 64 KB piece, then the
// rest) visits the offsets 0, 1024, 2048, ... one after the other.
void st_Moves(uint32_t size_kb, uint16_t src_handle, uint16_t dst_handle) {
  st_ShowWorkingArea();
  const uint32_t n = st_Bytes(size_kb) / kMoveBytes;
  for (uint32_t i = 0; i < n; ++i) {
    XmsMoveRecord m{kMoveBytes, src_handle, i * kMoveBytes, dst_handle, i * kMoveBytes};
    CallDriver(0x0B, XmsRegs{0, 0, 0, &m});
  }
}

void st_WriteHandleFile() {
  // 17 handles, then where the working area starts. On DOS that is its
  // segment:offset address; here handle 0 of a move addresses the working
  // area itself from byte 0, so offset and segment are both written as 0.
  uint8_t rec[38] = {};
  for (int i = 0; i < kStorePlaces; ++i) {
    rec[2 * i] = static_cast<uint8_t>(g_store.handles[i] & 0xFF);
    rec[2 * i + 1] = static_cast<uint8_t>(g_store.handles[i] >> 8);
  }
  DosFile f;
  DosCheck(DosCreateNew(TempFilePath(TempFile::kStoreCode), &f));
  DosCheck(DosWrite(f, rec, sizeof rec));
  DosCheck(DosClose(f));
}

// Packed decimal byte to its value (0x95 -> 95); a nibble above 9 is taken
// at face value.
unsigned st_Bcd(unsigned b) { return (b >> 4) * 10 + (b & 0x0F); }

void st_ShowVersion(const XmsRegs& r) {
  // The XMS interface gives the version (AX) and the driver revision (BX)
  // as packed decimal digits: the major part is AX's high byte, the minor
  // part BX's low byte.
  const unsigned version = st_Bcd(r.ax >> 8) * 100 + st_Bcd(r.bx & 0xFF);
  OpenFrame(27, 12, 54, 14, U'┌'_cp, 0x1F, 0x1F);
  WriteAt(29, 13, 0x1F,
          "XMS-Versionsnummer: " + std::to_string(version / 100) + "." +
              ZeroPad(static_cast<uint16_t>(version % 100), 2));
}

// The driver file in the current directory, found without regard to case.
// Drive C: does not exist here, so the search of "c:\", "c:\WINDOWS" and
// "c:\DOS" gives way to the current directory alone, as on a machine where
// the change to "c:\" fails.
std::string st_FindDriverFile() {
  for (const DosDirEntry& e : DosListDirectory("himem.sys"))
    if (!e.is_directory) return "himem.sys";
  return "";
}

bool st_Contains(const std::string& s, std::string_view word) {
  return UpperCaseGerman(s).find(word) != std::string::npos;
}

void st_DriverAdvice() {
  ClearWindow(0x0F);
  WriteAt(24, 2, "HIMEM.SYS ist nicht installiert !");
  WriteAt(5, 4, "Damit fehlt die Zugriffsmöglichkeit auf den Speicher oberhalb von 1 MB."_cp);
  if (DosMajorVersion() < 4) {
    WriteAt(17, 10, "Sie Arbeiten mit einer etwas älteren Dos-Version,"_cp);
    WriteAt(17, 12, "daher ist der Speicher über 640 KB nicht nutzbar."_cp);
    return;
  }
  const std::string found = st_FindDriverFile();
  if (!found.empty()) {
    WriteAt(10, 7, "Fügen Sie bitte die folgende Zeile in Ihre  CONFIG.SYS  ein:"_cp);
    if (st_Contains(found, "WINDOWS")) {
      WriteAt(25, 9, "DEVICE=C:\\WINDOWS\\HIMEM.SYS");
    } else if (st_Contains(found, "DOS")) {
      WriteAt(25, 9, "DEVICE=C:\\DOS\\HIMEM.SYS");
    } else if (st_Contains(found, "HIMEM.SYS")) {
      WriteAt(25, 9, "DEVICE=HIMEM.SYS");
    }
    WriteAt(11, 12, "und es kann nicht schaden, wenn Sie  darunter  ergänzen:"_cp);
    WriteAt(25, 13, "DOS=HIGH");
  } else {
    WriteAt(20, 7, "Die Datei  HIMEM.SYS  ist nicht auffindbar !");
    WriteAt(14, 9, "Fügen Sie bitte folgende Zeile in ihre CONFIG.SYS  ein:"_cp);
    WriteAt(20, 11, "DEVICE = [Pfad Ihrer HIMEM.SYS] \\HIMEM.SYS");
  }
}

}  // namespace

XmsRegs CallDriver(uint8_t function, XmsRegs r) {
  r = st_Call(function, r);
  // An error code below 80h is no error in the XMS sense: taken as success.
  if (st_IsError(r) && !g_store.ending) st_StoreError(static_cast<uint8_t>(r.bx & 0xFF));
  return r;
}

void SetUpMemory() {
  std::string home;
  const bool have_home = DosGetCurrentDir(&home) == kDosOk;

  // Memory is not scarce here: the table takes its largest size.
  g_issue.max_posts = kMaxPostsCap;
  g_store.working_area.assign(kWorkingAreaBytes, 0);
  PostPlace* places = reinterpret_cast<PostPlace*>(g_store.working_area.data() + kPostTableOffset);
  for (unsigned i = 0; i < g_issue.max_posts; ++i) places[i].h = BlankPostHeader();
  g_issue.post_table = places;

  g_store.store_ready = false;
  g_store.spare_slot_count = 0;
  for (uint16_t& h : g_store.handles) h = 0;

  g_store.store_ready = SetUpStore(kSlotSizeKb);
  if (!g_store.store_ready) {
    ShowError("XMS-Speicher  konnte nicht bereitgestellt werden !");
    if (have_home) DosChangeDir(home);
    return;
  }
  int spare = 0;
  while (spare + 1 < kStorePlaces && g_store.handles[spare + 1] != 0) ++spare;
  g_store.spare_slot_count = spare;
  for (int k = 0; k <= spare; ++k) StoreSlot(k, kSlotSizeKb);
}

bool SetUpStore(uint32_t size_kb) {
  Regs probe{0x4300, 0, 0, 0, 0};
  if ((CallMultiplex(probe).ax & 0xFF) != 0x80) {
    st_DriverAdvice();
    return false;
  }
  Regs entry = CallMultiplex(Regs{.ax = 0x4310});
  g_store.entry_segment = entry.es;
  g_store.entry_offset = entry.bx;

  st_ShowVersion(CallDriver(0x00, XmsRegs{}));

  for (int i = 0; i < kStorePlaces; ++i) {
    const XmsRegs q = CallDriver(0x08, XmsRegs{});
    if (q.ax < kLeaveFreeKb || q.ax - kLeaveFreeKb < size_kb) break;
    const XmsRegs a = CallDriver(0x09, XmsRegs{0, 0, static_cast<uint16_t>(size_kb), nullptr});
    if (a.ax == 0 || a.dx == 0) break;
    g_store.handles[i] = a.dx;
  }
  const bool ready = g_store.handles[1] != 0;
  if (!ready && g_store.handles[0] != 0) {
    // One slot is no store; the exit path only gives back a ready store, so
    // the lone block goes back now instead of staying taken after the end.
    CallDriver(0x0A, XmsRegs{0, 0, g_store.handles[0], nullptr});
    g_store.handles[0] = 0;
  }
  st_WriteHandleFile();
  return ready;
}

void StoreSlot(int k, uint32_t size_kb) {
  if (!st_Valid(k)) return;
  if (g_store.store_ready && g_store.handles[k] != 0) {
    st_Moves(size_kb, 0, g_store.handles[k]);
  } else {
    std::memcpy(st_Buffer(k).data(), g_store.working_area.data(), st_Bytes(size_kb));
  }
}

void FetchSlot(int k, uint32_t size_kb) {
  if (!st_Valid(k)) return;
  if (g_store.store_ready && g_store.handles[k] != 0) {
    st_Moves(size_kb, g_store.handles[k], 0);
  } else {
    std::memcpy(g_store.working_area.data(), st_Buffer(k).data(), st_Bytes(size_kb));
  }
}

void ReleaseStore() {
  // Every place with a handle, not only those up to the spare slot count:
  // a store error during the reservation comes before that count exists.
  for (uint16_t& h : g_store.handles) {
    if (h == 0) continue;
    const uint16_t handle = h;
    h = 0;
    CallDriver(0x0A, XmsRegs{0, 0, handle, nullptr});
  }
  for (std::vector<uint8_t>& b : g_store.buffers) std::vector<uint8_t>().swap(b);
}

void FreeWorkingArea() {
  XmsSetConventionalMemory(nullptr, 0);
  std::vector<uint8_t>().swap(g_store.working_area);
  for (std::vector<uint8_t>& b : g_store.buffers) std::vector<uint8_t>().swap(b);
  g_issue.post_table = nullptr;
}

uint32_t FreeExtendedKb() {
  if (g_store.entry_segment == 0 && g_store.entry_offset == 0) return 0;
  const XmsRegs r = st_Call(0x08, XmsRegs{});
  // All memory taken is an answer here, not a conflict.
  if (r.ax == 0 && (r.bx & 0xFF) == kXmsAllMemoryTaken) return 0;
  if (st_IsError(r)) st_StoreError(static_cast<uint8_t>(r.bx & 0xFF));
  return r.dx;
}

int ObtainedSlotCount() {
  int n = 0;
  for (uint16_t h : g_store.handles)
    if (h != 0) ++n;
  return n;
}
