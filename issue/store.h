// E-WIRLO's memory: the working area of 400 KB and the extended memory
// store, one 400 KB slot per loaded issue. The working area holds either the
// issue layout (category counts, post table) or the viewer's text layout.
#pragma once
#include <cstdint>
#include <vector>

constexpr uint32_t kSlotSizeKb = 400;
constexpr uint32_t kWorkingAreaBytes = kSlotSizeKb * 1024;  // 409,600
constexpr uint32_t kPostTableOffset = 232;  // issue layout: headers from byte 232, 96 bytes apart
constexpr int kStorePlaces = 17;

struct StoreState {
  std::vector<uint8_t> working_area;  // kWorkingAreaBytes once taken
  uint16_t handles[kStorePlaces];     // 0 = place not obtained
  int spare_slot_count;               // 0 .. 16
  bool store_ready;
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
