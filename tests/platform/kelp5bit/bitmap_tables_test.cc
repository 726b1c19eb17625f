#include <gtest/gtest.h>

#include "kelp5bit/LzFormat.h"

using namespace kelp5bit;

namespace {

template <size_t N>
double KraftSum(const PrefixCode<N>& code) {
  double sum = 0;
  for (size_t s = 0; s < N; ++s) sum += 1.0 / (1 << code.length[s]);
  return sum;
}

TEST(BitmapTables, BothCodesAreCompleteAndCoverEverySymbol) {
  EXPECT_DOUBLE_EQ(KraftSum(BitmapCodes().main), 1.0);
  EXPECT_DOUBLE_EQ(KraftSum(BitmapCodes().distance), 1.0);
  for (uint32_t s = 0; s < kMainSymbols; ++s) {
    EXPECT_GE(BitmapCodes().main.length[s], 1) << s;
  }
  for (uint32_t s = 0; s < kDistanceSlots; ++s) {
    EXPECT_GE(BitmapCodes().distance.length[s], 1) << s;
  }
}

TEST(BitmapTables, FlatAreasAndRowCopiesAreCheap) {
  const MainCode& code = BitmapCodes().main;
  // White and the two even greys of 2-bit dithering.
  for (uint8_t b : {0x00, 0x55, 0xAA}) EXPECT_LE(code.length[b], 6) << int{b};
  // Copying a whole 40-byte row from the row above (a repeat at the
  // starting distance) costs at most two bytes, and less than the same copy
  // written as a match with its distance.
  const SlotValue l = ToSlot(40 - kMinMatch, kLengthDirectBits);
  const SlotValue d = ToSlot(40 - 1, kDistanceDirectBits);
  const int rowCopy = code.length[kRepeatSymbolBase + l.slot] + l.extraBits;
  const int match = code.length[kMatchSymbolBase + l.slot] + l.extraBits +
                    BitmapCodes().distance.length[d.slot] + d.extraBits;
  EXPECT_LE(rowCopy, 16);
  EXPECT_LT(rowCopy, match);
}

}  // namespace
