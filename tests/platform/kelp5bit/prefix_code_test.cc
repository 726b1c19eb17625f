/*
 * Tests BuildPrefixCode and the PrefixCode it returns. It checks canonical code assignment from a
 * length table, bit-exact encoding through BitWriter and decoding through BitReader, and refusal
 * of over-full or over-long tables. It also checks that Decode reports -1 for codes that match no
 * symbol.
 */
#include "kelp5bit/PrefixCode.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kelp5bit;

namespace {

// Symbols 0..3 with lengths 2, 1, 3, 3: canonical codes 10, 0, 110, 111.
constexpr uint8_t kSmall[4] = {2, 1, 3, 3};
// The code is built at compile time, so BuildPrefixCode must be usable in constant expressions.
constexpr PrefixCode<4> kSmallCode = BuildPrefixCode(kSmall);

TEST(PrefixCode, AssignsCanonicalCodes) {
  ASSERT_TRUE(kSmallCode.valid);
  EXPECT_EQ(kSmallCode.code[0], 0b10);
  EXPECT_EQ(kSmallCode.code[1], 0b0);
  EXPECT_EQ(kSmallCode.code[2], 0b110);
  EXPECT_EQ(kSmallCode.code[3], 0b111);
  // sorted lists symbols by code length: symbol 1 with length 1 comes before symbol 0 with length
  // 2.
  EXPECT_EQ(kSmallCode.sorted[0], 1);
  EXPECT_EQ(kSmallCode.sorted[1], 0);
}

TEST(PrefixCode, EncodesAndDecodesBitForBit) {
  uint8_t buf[4];
  BitWriter w(buf, sizeof buf);
  for (int s : {3, 1, 0, 2}) kSmallCode.Encode(w, s);
  size_t size = 0;
  ASSERT_TRUE(w.Finish(&size));
  // The codes 111, 0, 10 and 110 total nine bits, so Finish rounds up to two bytes with the tail
  // filled with zeros.
  ASSERT_EQ(size, 2u);
  EXPECT_EQ(buf[0], 0b11101011);  // 111 0 10 11|0
  EXPECT_EQ(buf[1], 0b00000000);
  BitReader r(buf, size);
  for (int s : {3, 1, 0, 2}) EXPECT_EQ(kSmallCode.Decode(r), s);
}

TEST(PrefixCode, RefusesOversubscribedAndTooLongLengths) {
  constexpr uint8_t over[3] = {1, 1, 1};
  // Three 1-bit codes would need 3/2 of the code space, more than exists.
  EXPECT_FALSE(BuildPrefixCode(over).valid);
  constexpr uint8_t tooLong[2] = {1, 16};
  // Fifteen bits are accepted in the slow-path test below, while 16 is refused.
  EXPECT_FALSE(BuildPrefixCode(tooLong).valid);
}

TEST(PrefixCode, UnusedCodesAndTruncatedCodesDecodeAsErrors) {
  // Lengths 1 and 2 leave the code 11 unused.
  constexpr uint8_t incomplete[2] = {1, 2};
  const PrefixCode<2> code = BuildPrefixCode(incomplete);
  ASSERT_TRUE(code.valid);
  const uint8_t unused[1] = {0b11000000};
  BitReader r(unused, 1);
  // The bits 11 match no symbol, so Decode returns -1.
  EXPECT_EQ(code.Decode(r), -1);
  // A 3-bit code cut after its first bit.
  const uint8_t cut[1] = {0b10111111};
  BitReader t(cut, 1);
  t.Skip(0);
  EXPECT_EQ(kSmallCode.Decode(t), 0);
  EXPECT_EQ(kSmallCode.Decode(t), 3);
  EXPECT_EQ(kSmallCode.Decode(t), 3);
  EXPECT_EQ(kSmallCode.Decode(t), -1);  // only "1" is left
}

TEST(PrefixCode, LongCodesTakeTheSlowPath) {
  // Symbol k has length k + 1 for k < 14, and the last two share 15 bits:
  // codes far longer than the fast table's 10 bits.
  uint8_t lengths[16];
  // The Kraft sum is 1/2 + … + 1/2^14 = 1 - 1/2^14. The two 15-bit codes add exactly 1/2^14, so
  // the code is complete.
  for (int k = 0; k < 15; ++k) lengths[k] = static_cast<uint8_t>(k + 1);
  lengths[14] = 15;
  lengths[15] = 15;
  const PrefixCode<16> code = BuildPrefixCode(lengths);
  ASSERT_TRUE(code.valid);
  std::vector<uint8_t> buf(64);
  BitWriter w(buf.data(), buf.size());
  // Longest codes are written first, so the reader meets the slow path at once.
  for (int s = 15; s >= 0; --s) code.Encode(w, s);
  size_t size = 0;
  ASSERT_TRUE(w.Finish(&size));
  BitReader r(buf.data(), size);
  for (int s = 15; s >= 0; --s) EXPECT_EQ(code.Decode(r), s);
  EXPECT_TRUE(r.AtCleanEnd());
}

}  // namespace
