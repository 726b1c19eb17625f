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

TEST(PageTables, BothCodesAreCompleteAndCoverEverySymbol) {
  // Complete: every bit sequence starts with some code, so a decoder never
  // meets an unused code; covering: any input can be packed.
  EXPECT_DOUBLE_EQ(KraftSum(PageCodes().main), 1.0);
  EXPECT_DOUBLE_EQ(KraftSum(PageCodes().distance), 1.0);
  for (uint32_t s = 0; s < kMainSymbols; ++s) {
    EXPECT_GE(PageCodes().main.length[s], 1) << s;
    EXPECT_LE(PageCodes().main.length[s], kMaxCodeLength) << s;
  }
}

TEST(PageTables, FrequentKelpBytesHaveShortCodes) {
  const MainCode& code = PageCodes().main;
  for (uint8_t b : {' ', 'e', 't', 'a', 'o', 'n', 's'}) {
    EXPECT_LE(code.length[b], 5) << static_cast<char>(b);
  }
  EXPECT_LE(code.length[0x00], 7);  // element end
  EXPECT_LE(code.length[0x0C], 8);  // paragraph break
  EXPECT_LE(code.length[0x0D], 8);  // line break
  EXPECT_GE(code.length[0xF7], 12);
}

}  // namespace
