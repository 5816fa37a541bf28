// Placeholder until the extended memory store lands.
#include "issue/store.h"

StoreState g_store{};

void SetUpMemory() {}
bool SetUpStore(uint32_t) { return false; }
void StoreSlot(int, uint32_t) {}
void FetchSlot(int, uint32_t) {}
void ReleaseStore() {}
void FreeWorkingArea() { g_store.working_area.clear(); }
