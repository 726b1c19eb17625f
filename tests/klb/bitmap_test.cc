// Device bitmap headers: sizes come from the header, pixels are read most
// significant bits first, and bitmaps that do not fit are refused.
#include "klb/Bitmap.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelp::klb {
namespace {

TEST(Bitmap, OneBitPixelsAndSize) {
  // 10 x 2 pixels at 1 bit, rows of 2 bytes.
  const std::vector<uint8_t> b = {0, 10, 0, 2, 0, 2, 0, 0, 1, 1, 0, 1, 0, 0,
                                  0, 0, 0x80, 0x40, 0x01, 0x00};
  Bitmap bm;
  std::string error;
  ASSERT_TRUE(ParseWholeBitmap(b, &bm, &error)) << error;
  EXPECT_EQ(bm.width, 10);
  EXPECT_EQ(bm.height, 2);
  EXPECT_EQ(bm.rowBytes, 2);
  EXPECT_EQ(bm.bitsPerPixel, 1);
  EXPECT_EQ(bm.Pixel(0, 0), 1);
  EXPECT_EQ(bm.Pixel(1, 0), 0);
  EXPECT_EQ(bm.Pixel(9, 0), 1);
  EXPECT_EQ(bm.Pixel(7, 1), 1);
  EXPECT_EQ(bm.Pixel(8, 1), 0);
}

TEST(Bitmap, BytesAfterTheBitmapAreLeftOrRefused) {
  std::vector<uint8_t> b = {0, 1, 0, 1, 0, 2, 0, 0, 2, 1, 0, 1, 0, 0, 0, 0,
                            0xC0, 0x00, 0xAA};
  Bitmap bm;
  size_t consumed = 0;
  std::string error;
  ASSERT_TRUE(ParseBitmap(b, &bm, &consumed, &error)) << error;
  EXPECT_EQ(consumed, 18u);
  EXPECT_EQ(bm.Pixel(0, 0), 3);
  EXPECT_FALSE(ParseWholeBitmap(b, &bm, &error));
  EXPECT_NE(error.find("1 stray bytes"), std::string::npos) << error;
}

TEST(Bitmap, EmptyBitmapIsJustAHeader) {
  const std::vector<uint8_t> b = {0, 0, 0, 0, 0, 0, 0, 0,
                                  2, 1, 0, 1, 0, 0, 0, 0};
  Bitmap bm;
  std::string error;
  EXPECT_TRUE(ParseWholeBitmap(b, &bm, &error)) << error;
  EXPECT_EQ(bm.size(), 16u);
}

}  // namespace
}  // namespace kelp::klb
