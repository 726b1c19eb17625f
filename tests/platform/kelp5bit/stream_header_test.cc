/*
 * Tests the stream header helpers. The header is a mode byte followed by the original size in four
 * big-endian bytes, and the bound is the size plus five, clamped at the top. In a stored stream
 * the payload follows the header unchanged and must match the recorded size exactly.
 */
#include "kelp5bit/StreamHeader.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kelp5bit;

namespace {

TEST(StreamHeader, ModeThenBigEndianSize) {
  uint8_t out[5];
  WriteHeader(out, 0x02, 0x01020304u);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 5),
            (std::vector<uint8_t>{0x02, 0x01, 0x02, 0x03, 0x04}));
  uint8_t mode = 0;
  uint32_t size = 0;
  ASSERT_TRUE(ReadHeader(out, 5, &mode, &size));
  EXPECT_EQ(mode, 0x02);
  EXPECT_EQ(size, 0x01020304u);
  EXPECT_FALSE(ReadHeader(out, 4, &mode, &size));
  EXPECT_FALSE(ReadHeader(nullptr, 5, &mode, &size));
}

TEST(StreamHeader, BoundSaturates) {
  EXPECT_EQ(BoundWithHeader(0), 5u);
  // ~0ul - 5 plus 5 is exactly the maximum; one more would wrap, so the bound clamps.
  EXPECT_EQ(BoundWithHeader(~0ul - 5), ~0ul);
  EXPECT_EQ(BoundWithHeader(~0ul - 4), ~0ul);
  EXPECT_EQ(BoundWithHeader(~0ul), ~0ul);
}

TEST(StreamHeader, StoredStreamRoundTripAndLimits) {
  const uint8_t data[3] = {7, 8, 9};
  uint8_t out[9] = {};
  unsigned long size = 7;
  // Three payload bytes plus the five-byte header need 8.
  EXPECT_FALSE(WriteStored(data, 3, out, &size));  // needs 8
  size = 8;
  ASSERT_TRUE(WriteStored(data, 3, out, &size));
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 8),
            (std::vector<uint8_t>{0, 0, 0, 0, 3, 7, 8, 9}));
  uint8_t back[3] = {};
  unsigned long room = 2;
  EXPECT_FALSE(ReadStored(out, 8, 3, back, &room));
  room = 3;
  ASSERT_TRUE(ReadStored(out, 8, 3, back, &room));
  EXPECT_EQ(room, 3u);
  EXPECT_EQ(back[2], 9);
  room = 3;
  // Streams of 7 and 9 bytes carry 2 and 4 payload bytes against a recorded size of 3.
  EXPECT_FALSE(ReadStored(out, 7, 3, back, &room));  // payload short
  EXPECT_FALSE(ReadStored(out, 9, 3, back, &room));  // payload long
}

}  // namespace
