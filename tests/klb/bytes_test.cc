// The big-endian cursor never moves past its input and leaves its position
// unchanged on a read that does not fit; the writer produces the same
// order.
#include "klb/Bytes.h"

#include <gtest/gtest.h>

namespace kelp::klb {
namespace {

TEST(Bytes, ReadsBigEndianAndStopsAtTheEnd) {
  const std::vector<uint8_t> in = {0x12, 0x34, 0x56, 0x78, 0x9A};
  ByteCursor c(in);
  uint32_t v32;
  uint16_t v16;
  uint8_t v8;
  ASSERT_TRUE(c.U32(&v32));
  EXPECT_EQ(v32, 0x12345678u);
  EXPECT_FALSE(c.U16(&v16));
  EXPECT_EQ(c.offset(), 4u);
  ASSERT_TRUE(c.U8(&v8));
  EXPECT_EQ(v8, 0x9A);
  EXPECT_TRUE(c.AtEnd());
  EXPECT_FALSE(c.U8(&v8));
  EXPECT_FALSE(c.Skip(1));
}

TEST(Bytes, TextsNeedTheirTerminatorOrLength) {
  const std::vector<uint8_t> in = {'a', 'b', 0, 0, 3, 'x', 'y'};
  ByteCursor c(in);
  std::string_view t;
  ASSERT_TRUE(c.ZText(&t));
  EXPECT_EQ(t, "ab");
  // Length 3 but only 2 bytes follow: refused, position kept.
  EXPECT_FALSE(c.LenText(&t));
  EXPECT_EQ(c.offset(), 3u);
}

TEST(Bytes, WriterRoundTrip) {
  ByteWriter w;
  w.U8(1);
  w.U16(0x0203);
  w.U32(0x04050607);
  w.LenText("hi");
  w.PatchU32(3, 0xA0B0C0D0);
  EXPECT_EQ(w.bytes(), (std::vector<uint8_t>{1, 2, 3, 0xA0, 0xB0, 0xC0, 0xD0,
                                             0, 2, 'h', 'i'}));
}

}  // namespace
}  // namespace kelp::klb
