/*
 * Checks BitWriter and BitReader: values are packed most significant bit first, Finish pads the
 * last byte with zeros and reports the byte count, and the writer never passes its capacity. The
 * reader gives back what was written, marks reads past the end as failed, shows missing bits as
 * zero in Peek, and AtCleanEnd holds only when the rest of the current byte is zero and no whole
 * byte is left.
 */
#include "kelp5bit/BitIo.h"

#include <gtest/gtest.h>

#include <vector>

using kelp5bit::BitReader;
using kelp5bit::BitWriter;

namespace {

TEST(BitWriter, PacksMostSignificantBitFirstAndPadsWithZeros) {
  uint8_t out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  BitWriter w(out, sizeof out);
  w.Put(0b101, 3);
  w.Put(0xFF, 4);  // only the low 4 bits count
  // A width of 0 writes nothing.
  w.Put(0, 0);
  w.Put(0x1, 2);
  size_t size = 0;
  ASSERT_TRUE(w.Finish(&size));
  EXPECT_EQ(size, 2u);
  // 101, 1111 and 01 make 9 bits: 10111110 fills the first byte, the ninth bit 1 starts the second
  // and zeros pad it; out[2] keeps 0xEE.
  EXPECT_EQ(out[0], 0b10111110);
  EXPECT_EQ(out[1], 0b10000000);
  EXPECT_EQ(out[2], 0xEE);
}

TEST(BitWriter, Writes32BitValues) {
  uint8_t out[5] = {};
  BitWriter w(out, sizeof out);
  w.Put(1, 1);
  w.Put(0x80000001u, 32);
  size_t size = 0;
  ASSERT_TRUE(w.Finish(&size));
  EXPECT_EQ(size, 5u);
  // The leading 1 shifts the 32-bit value right by one, so its low 1 lands at the top of the fifth
  // byte.
  const uint8_t expected[5] = {0xC0, 0x00, 0x00, 0x00, 0x80};
  EXPECT_EQ(std::vector<uint8_t>(out, out + 5),
            std::vector<uint8_t>(expected, expected + 5));
}

TEST(BitWriter, NeverWritesPastItsCapacity) {
  uint8_t out[3] = {0xEE, 0xEE, 0xEE};
  BitWriter w(out, 2);
  w.Put(0xFFFF, 16);
  EXPECT_FALSE(w.Overflowed());
  w.Put(1, 1);
  size_t size = 99;
  EXPECT_FALSE(w.Finish(&size));  // the padded third byte has no room
  EXPECT_TRUE(w.Overflowed());
  // The refused Finish leaves size and the third byte as they were, and BitCount stays at 16.
  EXPECT_EQ(size, 99u);
  EXPECT_EQ(out[2], 0xEE);
  EXPECT_EQ(w.BitCount(), 16u);
}

TEST(BitReader, ReadsWhatTheWriterWrote) {
  uint8_t buf[80];  // 528 bits
  BitWriter w(buf, sizeof buf);
  // The top n bits of a pattern, for every width n.
  const auto top = [](int n) { return n == 0 ? 0u : 0xA5A5A5A5u >> (32 - n); };
  for (int n = 0; n <= 32; ++n) w.Put(top(n), n);
  size_t size = 0;
  // Widths 0 to 32 add up to 528 bits, 66 of the 80 bytes.
  ASSERT_TRUE(w.Finish(&size));
  BitReader r(buf, size);
  for (int n = 0; n <= 32; ++n) {
    ASSERT_EQ(r.Get(n), top(n)) << n;
  }
  EXPECT_FALSE(r.Failed());
  EXPECT_TRUE(r.AtCleanEnd());
}

TEST(BitReader, ReadingPastTheEndFails) {
  const uint8_t buf[1] = {0xFF};
  BitReader r(buf, 1);
  EXPECT_EQ(r.Get(4), 0xFu);
  EXPECT_FALSE(r.Failed());
  // Only 4 bits remain, so a 5-bit read fails and returns 0.
  EXPECT_EQ(r.Get(5), 0u);
  EXPECT_TRUE(r.Failed());
  EXPECT_FALSE(r.AtCleanEnd());
}

TEST(BitReader, PeekShowsMissingBitsAsZero) {
  const uint8_t buf[1] = {0b10110000};
  BitReader r(buf, 1);
  int available = 0;
  // The two missing bits come in as zeros after 10110000; available counts only the 8 real ones.
  EXPECT_EQ(r.Peek(10, &available), 0b1011000000u);
  EXPECT_EQ(available, 8);
  r.Skip(4);
  // The next 3 bits are padding; Peek does not move the position, and the 4 zero bits left still
  // make a clean end.
  EXPECT_EQ(r.Peek(3, &available), 0u);
  EXPECT_EQ(available, 3);
  EXPECT_TRUE(r.AtCleanEnd());
}

TEST(BitReader, CleanEndNeedsZeroPaddingAndNoSpareBytes) {
  const uint8_t padded[1] = {0b11100000};
  const uint8_t dirty[1] = {0b11100100};
  const uint8_t spare[2] = {0b11100000, 0x00};
  for (const auto& [buf, size, clean] :
       {std::tuple{padded, 1, true}, std::tuple{dirty, 1, false},
        std::tuple{spare, 2, false}}) {
    BitReader r(buf, static_cast<size_t>(size));
    EXPECT_EQ(r.Get(3), 0b111u);
    EXPECT_EQ(r.AtCleanEnd(), clean);
  }
  BitReader empty(nullptr, 0);
  EXPECT_TRUE(empty.AtCleanEnd());
}

}  // namespace
