/*
 * Tests KelpEncoder's output buffer: the big-endian writers, the growth rule of
 * CheckAndResizeStorage, how failed growth is handled, and KelpStartingCapacity. SetBuffer puts a
 * KelpMalloc'd buffer of a chosen capacity and length straight into the encoder, so each case
 * starts from an exact state. Output copies the bytes written so far.
 */
#include "frame/KelpEncoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "frame/OutputBuffer.h"

namespace {

std::vector<uint8_t> Output(const KelpEncoder& e) {
  return {e.outputBuffer(), e.outputBuffer() + e.outputLength()};
}

void SetBuffer(KelpEncoder& e, uint32_t capacity, uint32_t length) {
  // The constructor's buffer is freed first, so the replacement does not leak.
  KelpFree(e.outputBuffer());
  e.output.buffer = static_cast<uint8_t*>(KelpMalloc(capacity));
  e.output.capacity = capacity;
  e.output.length = length;
}

TEST(OutputBufferTest, WritersAreBigEndian) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  SetBuffer(e, 16, 0);
  // The flag is set beforehand so the check below shows that the writers clear it.
  e.textFlags.lastByteIsText = 1;
  e.StoreDataWord(0x1234);
  e.StoreDataUInt32(0x01020304);
  e.StoreDataChar(0xFF);
  // Each writer stores its high byte first: 0x1234 becomes 0x12, 0x34.
  EXPECT_EQ(Output(e), (std::vector<uint8_t>{0x12, 0x34, 1, 2, 3, 4, 0xFF}));
  EXPECT_EQ(e.lastByteIsText(), 0);
}

struct GrowthCase {
  uint32_t capacity;
  uint32_t length;
  unsigned long extra;
  uint32_t expectedCapacity;
};

TEST(OutputBufferTest, GrowthRule) {
  // Growth happens once free space is 1024 or less: 4096 - 3000 leaves 1096 and nothing changes,
  // while 1024 free grows by 2048 to 6144. An extra of 500 gives 4096 + 500 + 1024 = 5620. A
  // capacity of 3 grows by 2, to 5.
  const GrowthCase cases[] = {
      {4096, 3000, 0, 4096},  // enough headroom: unchanged
      {4096, 3072, 0, 6144},  // exactly 1024 free: grows by half
      {4096, 3073, 0, 6144},
      {4096, 10, 500, 5620},  // extra always grows by extra + 1024
      {3, 0, 0, 5},           // half, rounded up
  };
  for (const auto& c : cases) {
    KelpEncoder e(nullptr, 0, nullptr, 0);
    SetBuffer(e, c.capacity, c.length);
    // A return of 1 means success, and the length is never changed.
    EXPECT_EQ(e.CheckAndResizeStorage(c.extra), 1);
    EXPECT_EQ(e.outputCapacity(), c.expectedCapacity)
        << c.capacity << " " << c.length << " " << c.extra;
    EXPECT_EQ(e.outputLength(), c.length);
  }
}

TEST(OutputBufferTest, FailedGrowthLeavesBufferUntouched) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  SetBuffer(e, 8, 2);
  e.outputBuffer()[0] = 'a';
  e.outputBuffer()[1] = 'b';
  uint8_t* before = e.outputBuffer();
  KelpSetAllocFailAt(1);
  // A return of 0 reports the failure, and the pointer, capacity and bytes stay as they were.
  EXPECT_EQ(e.CheckAndResizeStorage(0), 0);
  KelpSetAllocFailAt(0);
  EXPECT_EQ(e.outputBuffer(), before);
  EXPECT_EQ(e.outputCapacity(), 8u);
  EXPECT_EQ(Output(e), (std::vector<uint8_t>{'a', 'b'}));
}

TEST(OutputBufferTest, WritersGrowAFullBuffer) {
  // Writes never pass the allocated size, from an empty buffer upwards.
  for (uint32_t start : {0u, 1u, 3u}) {
    KelpEncoder e(nullptr, 0, nullptr, 0);
    SetBuffer(e, start, 0);
    // Starting capacities 0, 1 and 3 force repeated growth from tiny sizes while single bytes are
    // written.
    for (int i = 0; i < 5000; ++i) e.StoreDataChar(static_cast<uint8_t>(i));
    ASSERT_EQ(e.outputLength(), 5000u);
    EXPECT_LE(e.outputLength(), e.outputCapacity());
    EXPECT_EQ(e.outputBuffer()[4999], static_cast<uint8_t>(4999));
    EXPECT_EQ(e.allocationFailed, 0);
  }
}

TEST(OutputBufferTest, WriterGrowthFailureIsRecorded) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  SetBuffer(e, 2, 2);
  KelpSetAllocFailAt(1);
  // The buffer is full at 2 of 2 and growth fails, so the byte is dropped and allocationFailed is
  // set.
  e.StoreDataChar(7);
  KelpSetAllocFailAt(0);
  EXPECT_EQ(e.outputLength(), 2u);
  EXPECT_EQ(e.allocationFailed, 1);
}

// Twice the source and a frame of 16, as long as the result stays below the
// 32-bit maximum; 0 from the first length past that.
TEST(StartingCapacityTest, TwiceTheSourceUpToTheThirtyTwoBitLimit) {
  // (4294967295 - 17) / 2 = 2147483639, and 2 * 2147483639 + 16 = 4294967294, one below
  // UINT32_MAX.
  const uint64_t largest = (UINT32_MAX - 1 - 16) / 2;
  const std::pair<uint64_t, uint32_t> cases[] = {
      {0, 16},
      {1000, 2016},
      {largest, static_cast<uint32_t>(2 * largest + 16)},
      {largest + 1, 0},
      {uint64_t{1} << 40, 0},
  };
  for (const auto& [length, capacity] : cases) {
    EXPECT_EQ(KelpStartingCapacity(length), capacity) << length;
  }
}

}  // namespace
