/*
 * Checks ToSlot, which splits a value into a slot, a count of extra bits and the extra value,
 * against a table for direct 2 and 3. It then checks that SlotBase plus the extra value and
 * SlotExtraBits invert it for every value below 70000.
 */
#include "kelp5bit/Slots.h"

#include <gtest/gtest.h>

using namespace kelp5bit;

namespace {

TEST(Slots, TableOfTheFirstSlots) {
  // value, direct bits, slot, extra bits, extra
  struct Row {
    uint32_t value;
    int direct;
    uint32_t slot;
    int extraBits;
    uint32_t extra;
  };
  // With direct 2, the values 4 and 5 share slot 4 and are told apart by one extra bit, 0 or 1.
  constexpr Row kRows[] = {
      {0, 2, 0, 0, 0},
      {3, 2, 3, 0, 0},
      {4, 2, 4, 1, 0},
      {5, 2, 4, 1, 1},
      {6, 2, 5, 1, 0},
      {7, 2, 5, 1, 1},
      {8, 2, 6, 2, 0},
      {12, 2, 7, 2, 0},
      {15, 2, 7, 2, 3},
      {7, 3, 7, 0, 0},
      {8, 3, 8, 2, 0},
      {11, 3, 8, 2, 3},
      {12, 3, 9, 2, 0},
      {16, 3, 10, 3, 0},
      {0xFFFF, 3, 33, 14, 0x3FFF},
      {0xFFFFFFFF, 2, 63, 30, 0x3FFFFFFF},
  };
  for (const Row& row : kRows) {
    const SlotValue s = ToSlot(row.value, row.direct);
    EXPECT_EQ(s.slot, row.slot) << row.value;
    EXPECT_EQ(s.extraBits, row.extraBits) << row.value;
    EXPECT_EQ(s.extra, row.extra) << row.value;
  }
}

TEST(Slots, BaseAndExtraBitsInvertTheSlot) {
  for (int direct : {2, 3}) {
    for (uint32_t v = 0; v < 70000; ++v) {
      const SlotValue s = ToSlot(v, direct);
      ASSERT_EQ(SlotExtraBits(s.slot, direct), s.extraBits);
      ASSERT_EQ(SlotBase(s.slot, direct) + s.extra, v);
      ASSERT_LT(uint64_t{s.extra}, uint64_t{1} << s.extraBits);
    }
  }
  // 34 slots reach 0xFFFF at direct 3 (slot 33 above), and 64 slots reach 0xFFFFFFFF at direct 2
  // (slot 63).
  EXPECT_EQ(SlotCount(16, 3), 34u);
  EXPECT_EQ(SlotCount(32, 2), 64u);
}

}  // namespace
