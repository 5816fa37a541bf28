/*
 * Drives an XMS driver the way a DOS program does: the multiplex interrupt gives the entry
 * address, and calls to that address carry the function number in AH. Allocating, freeing and
 * moving return 1 in AX on success; a failed call returns 0 there and an error code in BL.
 * Settings, handles and the conventional memory are shared by all tests, so the fixture resets the
 * driver before and after each one.
 */
#include "platform/memory/xms.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class XmsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before the question for the entry address, since a driver that is switched off does
    // not answer it.
    XmsReset();
    Regs r = CallMultiplex(Regs{.ax = 0x4310});
    es_ = r.es;
    bx_ = r.bx;
  }
  void TearDown() override { XmsReset(); }

  XmsRegs Call(uint8_t function, uint16_t dx = 0, const XmsMoveRecord* move = nullptr) {
    // The function number goes into AH: 09h becomes AX = 0900h.
    XmsRegs r{static_cast<uint16_t>(function << 8), 0, dx, move};
    XmsFarCall(es_, bx_, &r);
    return r;
  }
  static uint8_t Code(const XmsRegs& r) { return static_cast<uint8_t>(r.bx & 0xFF); }

  uint16_t es_ = 0, bx_ = 0;
};

TEST_F(XmsTest, FoundThroughTheMultiplexInterruptOnlyWhenInstalled) {
  EXPECT_EQ(CallMultiplex(Regs{.ax = 0x4300}).ax & 0xFF, 0x80);
  EXPECT_NE(es_ | bx_, 0);
  XmsRegs v = Call(0x00);
  // The version is in BCD: 0300h is 3.00.
  EXPECT_EQ(v.ax, 0x0300);

  // Another address is no entry point.
  XmsRegs r{0x0800, 0, 0, nullptr};
  XmsFarCall(static_cast<uint16_t>(es_ + 1), bx_, &r);
  EXPECT_EQ(r.ax, 0);
  EXPECT_EQ(Code(r), kXmsNotImplemented);

  g_xms_settings.installed = false;
  Regs probe = CallMultiplex(Regs{.ax = 0x4300});
  EXPECT_EQ(probe.ax, 0x4300);
  // Values other than 0 in BX and ES show that a driver that is not installed leaves the registers
  // as they were.
  Regs entry = CallMultiplex(Regs{.ax = 0x4310, .bx = 0x1111, .es = 0x2222});
  EXPECT_EQ(entry.bx, 0x1111);
  EXPECT_EQ(entry.es, 0x2222);
  // Uses the address found in SetUp, which stops working once the driver is switched off.
  XmsRegs gone = Call(0x08);
  EXPECT_EQ(gone.ax, 0);
  EXPECT_EQ(Code(gone), kXmsNotImplemented);
}

TEST_F(XmsTest, AllocationsAreCountedAgainstTheCapacity) {
  g_xms_settings.capacity_kb = 1000;
  XmsRegs q = Call(0x08);
  EXPECT_EQ(q.ax, 1000);
  EXPECT_EQ(q.dx, 1000);

  XmsRegs a = Call(0x09, 400);
  ASSERT_EQ(a.ax, 1);
  const uint16_t h = a.dx;
  EXPECT_NE(h, 0);
  EXPECT_EQ(Call(0x08).ax, 600);

  // One kB more than the 600 that are free; the next request takes exactly those 600.
  XmsRegs too_big = Call(0x09, 601);
  EXPECT_EQ(too_big.ax, 0);
  EXPECT_EQ(Code(too_big), kXmsAllMemoryTaken);

  XmsRegs b = Call(0x09, 600);
  ASSERT_EQ(b.ax, 1);
  EXPECT_NE(b.dx, h);
  // With nothing free the query itself reports an error, not just a size of 0.
  XmsRegs none = Call(0x08);
  EXPECT_EQ(none.ax, 0);
  EXPECT_EQ(Code(none), kXmsAllMemoryTaken);

  XmsRegs bad = Call(0x0A, 0x7777);
  EXPECT_EQ(bad.ax, 0);
  EXPECT_EQ(Code(bad), kXmsInvalidHandle);
  EXPECT_EQ(Call(0x0A, h).ax, 1);
  EXPECT_EQ(Call(0x0A, h).ax, 0);  // freed once only
  EXPECT_EQ(Call(0x0A, b.dx).ax, 1);
  EXPECT_EQ(Call(0x08).ax, 1000);
  EXPECT_EQ(XmsAllocatedBlocks(), 0);

  EXPECT_EQ(Code(Call(0x42)), kXmsNotImplemented);
}

TEST_F(XmsTest, HandlesRunOut) {
  int taken = 0;
  // Blocks of 0 kB use up handles but no memory, so the handles run out first. The limit of 100
  // ends the loop if they never do.
  for (; taken < 100; ++taken)
    if (Call(0x09, 0).ax != 1) break;
  EXPECT_EQ(taken, 32);
  EXPECT_EQ(Code(Call(0x09, 0)), kXmsAllHandlesTaken);
}

TEST_F(XmsTest, MovesCopyBetweenConventionalMemoryAndBlocks) {
  std::vector<uint8_t> conv(4096);
  for (size_t i = 0; i < conv.size(); ++i) conv[i] = static_cast<uint8_t>(i * 7 + 1);
  XmsSetConventionalMemory(conv.data(), static_cast<uint32_t>(conv.size()));
  // The block has 4 kB, or 4096 bytes, so 1024 bytes at offset 3072 end exactly at its end. Handle
  // 0 in a move record means conventional memory.
  const uint16_t h = Call(0x09, 4).dx;

  // Out to the block's end, back into another place of conventional memory.
  XmsMoveRecord out{1024, 0, 0, h, 3072};
  ASSERT_EQ(Call(0x0B, 0, &out).ax, 1);
  XmsMoveRecord back{1024, h, 3072, 0, 2048};
  ASSERT_EQ(Call(0x0B, 0, &back).ax, 1);
  for (size_t i = 0; i < 1024; ++i) ASSERT_EQ(conv[2048 + i], conv[i]) << i;

  // An offset beyond the end is an offset error; a valid offset with too many bytes after it is a
  // length error, as with 4094 + 4 = 4098 of 4096. In 32 bits FFFFFFFEh + 4 would wrap to 2 and
  // seem to fit.
  struct Case {
    XmsMoveRecord m;
    uint8_t code;
  } cases[] = {
      {{3, 0, 0, h, 0}, kXmsInvalidLength},                 // odd length
      {{2, 0x7777, 0, h, 0}, kXmsInvalidSourceHandle},
      {{2, 0, 0, 0x7777, 0}, kXmsInvalidDestHandle},
      {{2, 0, 4097, h, 0}, kXmsInvalidSourceOffset},
      {{2, 0, 0, h, 4097}, kXmsInvalidDestOffset},
      {{1026, 0, 0, h, 3072}, kXmsInvalidLength},           // runs past the block
      {{4, 0, 4094, h, 0}, kXmsInvalidLength},              // runs past conventional memory
      {{0xFFFFFFFE, 0, 4, h, 4}, kXmsInvalidLength},        // a sum that would wrap
  };
  for (const Case& c : cases) {
    XmsRegs r = Call(0x0B, 0, &c.m);
    EXPECT_EQ(r.ax, 0);
    EXPECT_EQ(Code(r), c.code) << c.m.length << " " << c.m.source_offset << " " << c.m.dest_offset;
  }

  // The record used below worked before, so only the memory taken away here can make it fail.
  XmsSetConventionalMemory(nullptr, 0);
  EXPECT_EQ(Code(Call(0x0B, 0, &out)), kXmsInvalidSourceHandle);  // nothing under handle 0 any more
}

TEST_F(XmsTest, AChosenFunctionFailsAfterSomeCallsUntilReset) {
  g_xms_settings.fail_function = 0x08;
  // The first two calls of function 08h still work; the third and later ones fail.
  g_xms_settings.fail_after = 2;
  g_xms_settings.fail_code = 0xA0;
  EXPECT_EQ(Call(0x08).ax, kXmsDefaultCapacityKb);
  EXPECT_EQ(Call(0x09, 400).ax, 1);  // other functions are not counted
  EXPECT_EQ(Call(0x08).ax, kXmsDefaultCapacityKb - 400);
  for (int i = 0; i < 2; ++i) {
    XmsRegs r = Call(0x08);
    EXPECT_EQ(r.ax, 0);
    EXPECT_EQ(Code(r), 0xA0);
  }
  // Ends the chosen failure and also frees the 400 kB block, so the full capacity is back.
  XmsReset();
  EXPECT_EQ(Call(0x08).ax, kXmsDefaultCapacityKb);
  EXPECT_EQ(XmsAllocatedBlocks(), 0);
}

}  // namespace
