// E-WIRLO's memory: the working area of 400 KB and the extended memory
// store, one 400 KB slot per loaded issue. The working area holds either the
// issue layout (category counts, post table) or the viewer's text layout.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/memory/xms.h"

constexpr uint32_t kSlotSizeKb = 400;
constexpr uint32_t kWorkingAreaBytes = kSlotSizeKb * 1024;  // 409,600
constexpr uint32_t kPostTableOffset = 232;  // issue layout: headers from byte 232, 96 bytes apart
constexpr int kStorePlaces = 17;

struct StoreState {
  std::vector<uint8_t> working_area;  // kWorkingAreaBytes once taken
  std::array<uint16_t, kStorePlaces> handles;  // 0 = place not obtained
  int spare_slot_count;                        // 0 .. 16
  bool store_ready;
  // The attribute the program found at its start: a store error restores it
  // before the program ends. The shell sets it before SetUpMemory.
  uint8_t start_attribute;
  // The driver's entry point as the multiplex interrupt gave it.
  uint16_t entry_segment, entry_offset;
  // A slot place without a handle (the store not ready, or beyond the
  // obtained slots) is an ordinary buffer of the slot size, taken on first
  // use, so that storing and fetching around the viewer still works.
  std::array<std::vector<uint8_t>, kStorePlaces> buffers;
  // Set while a store error ends the program: the frees of ReleaseStore
  // must not start a second error end if the driver fails them too.
  bool ending;
};

extern StoreState g_store;

// Memory set-up at start-up (E-WIRLO): max posts, working area, SetUpStore,
// the error box when the store is not ready.
void SetUpMemory();
bool SetUpStore(uint32_t size_kb);
void StoreSlot(int k, uint32_t size_kb);
void FetchSlot(int k, uint32_t size_kb);
void ReleaseStore();
// Gives back the working area (exit path).
void FreeWorkingArea();

// Every call of the driver goes through here. A call that answers AX = 0
// with an error code of 80h or above in BL is a store error: error box,
// cursor on, screen cleared in the start attribute, slots given back, and
// the program ends with exit code 5 (temporary files stay).
XmsRegs CallDriver(uint8_t function, XmsRegs r);

// For the memory report: the free extended memory in KB (function 08h,
// total free; 0 without a driver) and the slots the store holds.
uint32_t FreeExtendedKb();
int ObtainedSlotCount();
