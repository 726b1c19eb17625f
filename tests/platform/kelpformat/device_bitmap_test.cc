/*
 * Tests the device bitmap helpers: row sizes, dimension limits, the 16-byte header, luma weights
 * and, above all, DeviceDitherer. The Dither helper calls Init once with the width and depth,
 * feeds rows of grey bytes through Row in order, and unpacks each packed output row into one level
 * per pixel. Level 0 is white and the top level is black. The tone tests check that exact greys
 * stay flat, that black and white strokes stay exact, and that a flat grey's average level matches
 * its ink.
 */
#include "kelpformat/DeviceBitmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using kelp::device_bitmap::DeviceDitherer;

// Dithers a width x height picture given by grey(x, y) and returns the
// device levels, one per pixel, row after row.
template <typename Grey>
std::vector<int> Dither(int width, int height, int depth, Grey grey) {
  DeviceDitherer ditherer;
  EXPECT_TRUE(ditherer.Init(static_cast<uint32_t>(width), depth));
  const uint32_t rowBytes = kelp::device_bitmap::RowBytes(width, depth);
  std::vector<unsigned char> out(rowBytes);
  std::vector<uint8_t> row(width);
  std::vector<int> levels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) row[x] = grey(x, y);
    ditherer.Row(row.data(), out.data());
    for (int x = 0; x < width; ++x) {
      const int bit = x * depth;
      // Pixels are packed from the most significant bit. At depth 2, x = 5 starts at bit 10, so
      // its level is byte 1 shifted right by 8 - 2 - 2 = 4 and masked to two bits.
      levels.push_back((out[bit / 8] >> (8 - bit % 8 - depth)) &
                       ((1 << depth) - 1));
    }
  }
  return levels;
}

double Mean(const std::vector<int>& v) {
  double sum = 0;
  for (int x : v) sum += x;
  return sum / static_cast<double>(v.size());
}

// Rows round up to whole bytes and then to an even count. 9 pixels at 2 bits are 18 bits, or 3
// bytes, padded to 4. 153 pixels at 2 bits are 306 bits, or 39 bytes, padded to 40.
TEST(DeviceBitmapTest, RowBytesArePaddedToEven) {
  struct Case {
    uint32_t width;
    int depth;
    uint32_t rowBytes;
  } const cases[] = {{1, 2, 2}, {8, 2, 2}, {9, 2, 4}, {17, 2, 6},
                     {16, 1, 2}, {17, 1, 4}, {153, 2, 40}, {8192, 2, 2048}};
  for (const Case& c : cases) {
    EXPECT_EQ(kelp::device_bitmap::RowBytes(c.width, c.depth), c.rowBytes)
        << c.width << " at " << c.depth;
  }
}

TEST(DeviceBitmapTest, Limits) {
  EXPECT_TRUE(kelp::device_bitmap::DimensionsAccepted(1, 1));
  // 8192 × 512 and 2048 × 2048 both hold 4194304 pixels and pass, while one more row at width 2048
  // fails.
  EXPECT_TRUE(kelp::device_bitmap::DimensionsAccepted(8192, 512));
  EXPECT_TRUE(kelp::device_bitmap::DimensionsAccepted(2048, 2048));
  EXPECT_FALSE(kelp::device_bitmap::DimensionsAccepted(0, 5));
  EXPECT_FALSE(kelp::device_bitmap::DimensionsAccepted(5, 0));
  EXPECT_FALSE(kelp::device_bitmap::DimensionsAccepted(8193, 1));
  EXPECT_FALSE(kelp::device_bitmap::DimensionsAccepted(2048, 2049));
  EXPECT_EQ(kelp::device_bitmap::BitmapSize(10, 4, 2), 32u);
}

TEST(DeviceBitmapTest, HeaderInHostOrder) {
  unsigned char h[16];
  kelp::device_bitmap::WriteHeader(h, 0x0102, 0x0304, 2, kelp::device_bitmap::kSourceJpeg);
  uint16_t words[8];
  // Copying the header into 16-bit words reads its fields in host byte order.
  std::memcpy(words, h, sizeof words);
  EXPECT_EQ(words[0], 0x0102);
  EXPECT_EQ(words[1], 0x0304);
  EXPECT_EQ(words[2], kelp::device_bitmap::RowBytes(0x0102, 2));
  EXPECT_EQ(words[3], 0);
  EXPECT_EQ(h[8], 2);
  EXPECT_EQ(h[9], 1);
  EXPECT_EQ(words[5], 2);
  EXPECT_EQ(words[6], 0);
  EXPECT_EQ(words[7], 0);
}

TEST(DeviceBitmapTest, LumaUsesPerceptualWeights) {
  EXPECT_EQ(kelp::device_bitmap::Luma(0, 0, 0), 0);
  EXPECT_EQ(kelp::device_bitmap::Luma(255, 255, 255), 255);
  // The weights 76, 150 and 29 sum to 255, so white maps exactly to 255.
  EXPECT_EQ(kelp::device_bitmap::Luma(255, 0, 0), 76);
  EXPECT_EQ(kelp::device_bitmap::Luma(0, 255, 0), 150);
  EXPECT_EQ(kelp::device_bitmap::Luma(0, 0, 255), 29);
}

TEST(DeviceBitmapTest, PureAndNearPureGreyMapExactly) {
  // Line art over a flat grey: the black and white strokes stay exact even
  // though error arrives from the grey pixels around them.
  const auto levels = Dither(40, 20, 2, [](int x, int y) -> uint8_t {
    if (x % 10 == 0) return 0;      // black stroke
    if (y % 7 == 0) return 255;     // white stroke
    if (x % 10 == 5) return 253;    // almost white: snaps
    if (x % 10 == 6) return 2;      // almost black: snaps
    return 140;
  });
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) {
      const int level = levels[y * 40 + x];
      // The branches follow the generator's order, so where a black stroke crosses a white row the
      // black stroke is expected.
      if (x % 10 == 0) {
        EXPECT_EQ(level, 3) << x << "," << y;
      } else if (y % 7 == 0) {
        EXPECT_EQ(level, 0) << x << "," << y;
      } else if (x % 10 == 5) {
        EXPECT_EQ(level, 0) << x << "," << y;
      } else if (x % 10 == 6) {
        EXPECT_EQ(level, 3) << x << "," << y;
      }
    }
  }
}

TEST(DeviceBitmapTest, FlatGreysKeepTheirToneOnAverage) {
  // Ink of grey g is (255 - g) / 85 levels on average at 2 bits, and
  // (255 - g) / 255 at 1 bit.
  for (int grey : {20, 64, 100, 128, 170, 200, 240}) {
    SCOPED_TRACE(grey);
    const auto two = Dither(64, 64, 2, [grey](int, int) {
      return static_cast<uint8_t>(grey);
    });
    // For example, grey 128 at 2 bits should average (255 - 128) / 85 ≈ 1.49 levels over the 4096
    // pixels.
    EXPECT_NEAR(Mean(two), (255.0 - grey) / 85.0, 0.03);
    const auto one = Dither(64, 64, 1, [grey](int, int) {
      return static_cast<uint8_t>(grey);
    });
    EXPECT_NEAR(Mean(one), (255.0 - grey) / 255.0, 0.02);
  }
}

TEST(DeviceBitmapTest, ExactLevelsNeedNoDots) {
  // A grey that is one of the device's levels is drawn flat.
  for (int level = 0; level <= 3; ++level) {
    const auto levels = Dither(16, 8, 2, [level](int, int) {
      // 255 - 85 × level gives the greys 255, 170, 85 and 0 for levels 0 to 3.
      return static_cast<uint8_t>(255 - 85 * level);
    });
    for (int v : levels) EXPECT_EQ(v, level);
  }
}

TEST(DeviceBitmapTest, InitRefusesBadArguments) {
  DeviceDitherer d;
  // Depth 3, width 0 and width 8193 are refused, while the widest accepted width works at depth 1.
  EXPECT_FALSE(d.Init(10, 3));
  EXPECT_FALSE(d.Init(0, 2));
  EXPECT_FALSE(d.Init(8193, 2));
  EXPECT_TRUE(d.Init(8192, 1));
}

}  // namespace
