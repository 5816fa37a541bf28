// Our extended memory driver. It answers the multiplex interrupt like an XMS
// driver (4300h: installed, 4310h: entry point) and offers the functions the
// program uses through its entry point: 00h version, 08h query free memory,
// 09h allocate, 0Ah free, 0Bh move. The "extended memory" is ordinary host
// memory, one buffer per allocated block. Failures follow the XMS rule:
// AX = 0 and the error code in BL.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/memory/bios.h"

// Handles AX = 4300h (installation check) and 4310h (entry point).
void XmsMultiplex(Regs* r);

// The parameter record of function 0Bh, 16 bytes packed as the XMS
// interface lays it out. Handle 0 means conventional memory; addresses are
// flat here, so its offset counts bytes from the start of the conventional
// memory the program has given the driver (XmsSetConventionalMemory).
#pragma pack(push, 1)
struct XmsMoveRecord {
  uint32_t length;  // bytes, even
  uint16_t source_handle;
  uint32_t source_offset;
  uint16_t dest_handle;
  uint32_t dest_offset;
};
#pragma pack(pop)
static_assert(sizeof(XmsMoveRecord) == 16, "the move record is 16 bytes");

// The registers of a call of the entry point: AH the function, DX and BX
// as the function wants them, and what DS:SI points to (the move record).
struct XmsRegs {
  uint16_t ax, bx, dx;
  const XmsMoveRecord* ds_si;
};

// The far call to ES:BX as 4310h returned it. An address that is not the
// driver's entry point answers "function not implemented" (AX = 0, BL = 80h).
void XmsFarCall(uint16_t es, uint16_t bx, XmsRegs* r);

// The program's conventional memory as handle 0 of a move sees it. A move
// outside it is refused (invalid offset or length).
void XmsSetConventionalMemory(uint8_t* base, uint32_t size);

// XMS error codes the driver answers with.
constexpr uint8_t kXmsNotImplemented = 0x80;
constexpr uint8_t kXmsAllMemoryTaken = 0xA0;
constexpr uint8_t kXmsAllHandlesTaken = 0xA1;
constexpr uint8_t kXmsInvalidHandle = 0xA2;
constexpr uint8_t kXmsInvalidSourceHandle = 0xA3;
constexpr uint8_t kXmsInvalidSourceOffset = 0xA4;
constexpr uint8_t kXmsInvalidDestHandle = 0xA5;
constexpr uint8_t kXmsInvalidDestOffset = 0xA6;
constexpr uint8_t kXmsInvalidLength = 0xA7;

// What the machine's driver is like. The programs run with the defaults;
// tests change them and call XmsReset afterwards.
struct XmsSettings {
  bool installed;
  uint32_t capacity_kb;    // extended memory the driver manages
  uint16_t version;        // AX of function 00h, packed decimal (0300h = 3.00)
  uint16_t revision;       // BX of function 00h, packed decimal
  int fail_function;       // -1: none; otherwise this function fails ...
  int fail_after;          // ... after this many more successful calls of it,
  uint8_t fail_code;       // ... with this code in BL, until cleared
};

extern XmsSettings g_xms_settings;

// 17 blocks of 400 KB and the 64 KB that the program leaves free.
constexpr uint32_t kXmsDefaultCapacityKb = 17 * 400 + 64;

XmsSettings DefaultXmsSettings();

// The driver's own state: the blocks it has handed out and the program's
// conventional memory as handle 0 sees it.
struct XmsBlock {
  uint16_t handle;
  uint32_t size_kb;
  std::vector<uint8_t> bytes;
};

struct XmsDriverState {
  std::vector<XmsBlock> blocks;
  uint16_t next_handle = 1;
  uint8_t* conventional = nullptr;
  uint32_t conventional_size = 0;
};

extern XmsDriverState g_xms_driver;

// Default settings, every block freed, no conventional memory given.
void XmsReset();

// Blocks allocated and not freed (tests look at leaks with it).
int XmsAllocatedBlocks();
