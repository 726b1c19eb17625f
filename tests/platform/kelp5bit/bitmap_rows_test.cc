#include "kelp5bit/bitmap_rows.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kelp5bit;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Pack(const Bytes& rows, size_t rowBytes, size_t height) {
  Bytes buf(rows.size() * 2 + 16);
  BitWriter out(buf.data(), buf.size());
  PackBitmapRows(rows.data(), rowBytes, height, out);
  size_t size = 0;
  EXPECT_TRUE(out.Finish(&size));
  buf.resize(size);
  return buf;
}

TEST(BitmapRows, GammaCodes) {
  struct Row {
    uint32_t n;
    uint32_t bits;
    int length;
  };
  // 1 -> 1, 2 -> 010, 5 -> 00101, 8 -> 0001000.
  for (const Row& r : {Row{1, 0b1, 1}, Row{2, 0b010, 3}, Row{5, 0b00101, 5},
                       Row{8, 0b0001000, 7}}) {
    uint8_t buf[4] = {};
    BitWriter w(buf, sizeof buf);
    PutGamma(w, r.n);
    EXPECT_EQ(w.BitCount(), static_cast<uint64_t>(r.length));
    size_t size = 0;
    ASSERT_TRUE(w.Finish(&size));
    EXPECT_EQ(buf[0] >> (8 - r.length), static_cast<int>(r.bits)) << r.n;
    BitReader in(buf, size);
    EXPECT_EQ(GetGamma(in), r.n);
  }
  // 17 leading zeros is longer than any row needs.
  const uint8_t tooLong[4] = {0x00, 0x00, 0x40, 0x00};
  BitReader in(tooLong, sizeof tooLong);
  EXPECT_EQ(GetGamma(in), 0u);
}

TEST(BitmapRows, TwoRowsBitForBit) {
  // Row 0: 00 00 F0 F0 F0 0F against the zero row:
  //   1 (tokens), 10 gamma(2) (copy up 2), 0 gamma(1) F0 (literal),
  //   11 gamma(2) (two more F0 from the left), 0 gamma(1) 0F.
  // Row 1 equals row 0: 0.
  const Bytes rows = {0x00, 0x00, 0xF0, 0xF0, 0xF0, 0x0F,
                      0x00, 0x00, 0xF0, 0xF0, 0xF0, 0x0F};
  const Bytes bits = Pack(rows, 6, 2);
  // 1 10 010 0 1 11110000 11 010 0 1 00001111 0 -> 32 bits.
  EXPECT_EQ(bits, (Bytes{0b11001001, 0b11110000, 0b11010010, 0b00011110}));
  Bytes back(rows.size(), 0xEE);
  BitReader in(bits.data(), bits.size());
  ASSERT_TRUE(UnpackBitmapRows(in, back.data(), 6, 2));
  EXPECT_TRUE(in.AtCleanEnd());
  EXPECT_EQ(back, rows);
}

TEST(BitmapRows, RefusesTokensPastTheRowEnd) {
  // 1 (tokens), 10 gamma(3): copy 3 bytes up in a row of 2.
  const Bytes bits = {0b11001100};
  Bytes out(2);
  BitReader in(bits.data(), bits.size());
  EXPECT_FALSE(UnpackBitmapRows(in, out.data(), 2, 1));
}

TEST(BitmapRows, RefusesInputThatEndsInARow) {
  const Bytes rows = {1, 2, 3, 4, 5, 6, 7, 8};
  const Bytes bits = Pack(rows, 4, 2);
  for (size_t cut = 0; cut < bits.size(); ++cut) {
    const Bytes part(bits.begin(), bits.begin() + cut);
    Bytes out(rows.size());
    BitReader in(part.data(), part.size());
    EXPECT_FALSE(UnpackBitmapRows(in, out.data(), 4, 2)) << cut;
  }
}

}  // namespace
