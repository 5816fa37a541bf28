// The extended memory driver: blocks of host memory behind XMS handles,
// reached through the multiplex interrupt and the driver's entry point.
// Owns g_xms_settings and g_xms_driver (the block table); the machine
// settings are the tests' handle on it.
#include "platform/memory/xms.h"

#include <cstring>
#include <vector>

XmsSettings g_xms_settings = DefaultXmsSettings();

XmsDriverState g_xms_driver;

namespace {

// Where 4310h says the entry point is. Any fixed address will do: the far
// call compares with it instead of jumping.
constexpr uint16_t kEntrySegment = 0xC800;
constexpr uint16_t kEntryOffset = 0x0010;
// HIMEM.SYS hands out 32 handles unless told otherwise.
constexpr size_t kMaxHandles = 32;

void xms_Fail(XmsRegs* r, uint8_t code) {
  r->ax = 0;
  r->bx = static_cast<uint16_t>((r->bx & 0xFF00) | code);
}

void xms_Done(XmsRegs* r) {
  r->ax = 1;
  r->bx = static_cast<uint16_t>(r->bx & 0xFF00);
}

uint32_t xms_FreeKb() {
  uint32_t used = 0;
  for (const XmsBlock& b : g_xms_driver.blocks) used += b.size_kb;
  return used >= g_xms_settings.capacity_kb ? 0 : g_xms_settings.capacity_kb - used;
}

XmsBlock* xms_Find(uint16_t handle) {
  for (XmsBlock& b : g_xms_driver.blocks)
    if (b.handle == handle) return &b;
  return nullptr;
}

// The bytes a move may touch under a handle: the conventional memory for
// handle 0, the block otherwise; nullptr for an unknown handle.
uint8_t* xms_Memory(uint16_t handle, uint32_t* size) {
  if (handle == 0) {
    *size = g_xms_driver.conventional_size;
    return g_xms_driver.conventional;
  }
  XmsBlock* b = xms_Find(handle);
  if (b == nullptr) return nullptr;
  *size = static_cast<uint32_t>(b->bytes.size());
  return b->bytes.data();
}

void xms_QueryFree(XmsRegs* r) {
  uint32_t free_kb = xms_FreeKb();
  if (free_kb == 0) {
    r->dx = 0;
    xms_Fail(r, kXmsAllMemoryTaken);
    return;
  }
  // Without fragmentation the largest block is all that is free; both
  // figures are 16-bit, as in an XMS 2 driver.
  uint16_t kb = static_cast<uint16_t>(free_kb > 0xFFFF ? 0xFFFF : free_kb);
  r->ax = kb;
  r->dx = kb;
  r->bx = static_cast<uint16_t>(r->bx & 0xFF00);
}

void xms_Allocate(XmsRegs* r) {
  if (r->dx > xms_FreeKb()) {
    xms_Fail(r, kXmsAllMemoryTaken);
    return;
  }
  if (g_xms_driver.blocks.size() >= kMaxHandles) {
    xms_Fail(r, kXmsAllHandlesTaken);
    return;
  }
  uint16_t h = g_xms_driver.next_handle;
  while (h == 0 || xms_Find(h) != nullptr) ++h;
  g_xms_driver.next_handle = static_cast<uint16_t>(h + 1);
  // Fresh extended memory holds whatever was there before; a fixed fill
  // that is no blank post header lets a missing first store show.
  g_xms_driver.blocks.push_back(XmsBlock{h, r->dx, std::vector<uint8_t>(size_t{r->dx} * 1024, 0xCC)});
  r->dx = h;
  xms_Done(r);
}

void xms_Free(XmsRegs* r) {
  for (size_t i = 0; i < g_xms_driver.blocks.size(); ++i) {
    if (g_xms_driver.blocks[i].handle == r->dx) {
      g_xms_driver.blocks.erase(g_xms_driver.blocks.begin() + static_cast<long>(i));
      xms_Done(r);
      return;
    }
  }
  xms_Fail(r, kXmsInvalidHandle);
}

void xms_Move(XmsRegs* r) {
  const XmsMoveRecord* m = r->ds_si;
  if (m == nullptr) {
    xms_Fail(r, kXmsInvalidLength);
    return;
  }
  uint32_t src_size = 0, dst_size = 0;
  uint8_t* src = xms_Memory(m->source_handle, &src_size);
  uint8_t* dst = xms_Memory(m->dest_handle, &dst_size);
  if (src == nullptr) return xms_Fail(r, kXmsInvalidSourceHandle);
  if (dst == nullptr) return xms_Fail(r, kXmsInvalidDestHandle);
  // The XMS interface wants an even length; offsets and lengths are checked
  // in 64 bits so that no sum can wrap past the end of a block.
  if (m->length % 2 != 0) return xms_Fail(r, kXmsInvalidLength);
  if (m->source_offset > src_size) return xms_Fail(r, kXmsInvalidSourceOffset);
  if (m->dest_offset > dst_size) return xms_Fail(r, kXmsInvalidDestOffset);
  if (uint64_t{m->source_offset} + m->length > src_size || uint64_t{m->dest_offset} + m->length > dst_size)
    return xms_Fail(r, kXmsInvalidLength);
  if (m->length > 0) std::memmove(dst + m->dest_offset, src + m->source_offset, m->length);
  xms_Done(r);
}

void xms_Dispatch(XmsRegs* r) {
  const int function = r->ax >> 8;
  if (function == g_xms_settings.fail_function) {
    if (g_xms_settings.fail_after > 0) {
      --g_xms_settings.fail_after;
    } else {
      xms_Fail(r, g_xms_settings.fail_code);
      return;
    }
  }
  switch (function) {
    case 0x00:
      r->ax = g_xms_settings.version;
      r->bx = g_xms_settings.revision;
      r->dx = 1;  // the high memory area exists
      return;
    case 0x08: return xms_QueryFree(r);
    case 0x09: return xms_Allocate(r);
    case 0x0A: return xms_Free(r);
    case 0x0B: return xms_Move(r);
    default: return xms_Fail(r, kXmsNotImplemented);
  }
}

}  // namespace

XmsSettings DefaultXmsSettings() {
  XmsSettings s{};
  s.installed = true;
  s.capacity_kb = kXmsDefaultCapacityKb;
  s.version = 0x0300;
  s.revision = 0x0100;
  s.fail_function = -1;
  s.fail_after = 0;
  s.fail_code = 0;
  return s;
}

void XmsMultiplex(Regs* r) {
  if (!g_xms_settings.installed) return;  // no driver: the call comes back unchanged
  if (r->ax == 0x4300) {
    r->ax = 0x4380;
  } else if (r->ax == 0x4310) {
    r->es = kEntrySegment;
    r->bx = kEntryOffset;
  }
}

void XmsFarCall(uint16_t es, uint16_t bx, XmsRegs* r) {
  if (!g_xms_settings.installed || es != kEntrySegment || bx != kEntryOffset) {
    xms_Fail(r, kXmsNotImplemented);
    return;
  }
  xms_Dispatch(r);
}

void XmsSetConventionalMemory(uint8_t* base, uint32_t size) {
  g_xms_driver.conventional = base;
  g_xms_driver.conventional_size = base == nullptr ? 0 : size;
}

void XmsReset() {
  g_xms_settings = DefaultXmsSettings();
  g_xms_driver = XmsDriverState{};
}

int XmsAllocatedBlocks() { return static_cast<int>(g_xms_driver.blocks.size()); }
