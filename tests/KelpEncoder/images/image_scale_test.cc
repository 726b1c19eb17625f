/*
 * Tests the image_scale helpers that derive a target size, fit a size under width and byte limits,
 * size rows, check a bitmap's shape and scale it by nearest neighbour. A bitmap here is a 16-byte
 * host-order header (width, height and rowBytes as the first three words, depth at byte 8)
 * followed by height rows of rowBytes bytes. ReadShape must accept a bitmap before ScaleBitmap is
 * given its shape; the result is allocated with the frame's allocator and freed with KelpFree.
 * Scaling rewrites only the first three header words and copies the rest.
 */
#include "images/ImageScale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "frame/KelpMemory.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A host-order bitmap with distinctive pass-through header fields.
Bytes MakeBitmap(uint16_t width, uint16_t height, uint16_t rowBytes,
                 uint8_t bpp, const Bytes& rows) {
  // Words 3, 5, 6 and 7 and byte 9 get distinctive values so a scaler that touched them would
  // show; the rows are not checked against the header, which lets the shape test build bad
  // bitmaps.
  Bytes b(16 + rows.size(), 0);
  const uint16_t words[8] = {width, height, rowBytes, 0x1111,
                             0,     0x2222, 0x3333,   0x4444};
  std::memcpy(b.data(), words, 16);
  b[8] = bpp;
  b[9] = 0x99;
  std::copy(rows.begin(), rows.end(), b.begin() + 16);
  return b;
}

Bytes Scale(const Bytes& source, uint16_t w, uint16_t h) {
  kelp::image_scale::BitmapShape shape;
  EXPECT_TRUE(kelp::image_scale::ReadShape(source.data(), source.size(), &shape));
  unsigned long size = 0;
  unsigned char* scaled =
      kelp::image_scale::ScaleBitmap(source.data(), shape, w, h, &size);
  EXPECT_NE(scaled, nullptr);
  if (scaled == nullptr) return {};
  Bytes out(scaled, scaled + size);
  KelpFree(scaled);
  return out;
}

// One requested side derives the other by truncating, e.g. 3 x 1000 to width 1 gives 1000 * 1 / 3
// = 333.33, so 333. The call fails when a derived side truncates to 0, exceeds 16 bits (1000 * 100
// = 100000) or the source has a zero side.
TEST(ImageScaleTest, TargetSizeFormulas) {
  struct Case {
    uint16_t w, h, reqW, reqH;
    bool ok;
    uint16_t outW, outH;
  } const cases[] = {
      {200, 10, 0, 0, true, 200, 10},     // nothing asked: unchanged
      {200, 10, 100, 0, true, 100, 5},    // h = 100 / 200 * 10
      {10, 4, 0, 8, true, 20, 8},         // w = 8 / 4 * 10
      {3, 1000, 1, 0, true, 1, 333},      // 333.33 truncated
      {10, 4, 5, 8, true, 5, 8},          // both asked: aspect not kept
      {40, 30, 40, 30, true, 40, 30},
      {200, 10, 10, 0, false, 0, 0},      // h = 0.5 truncates to 0
      {1000, 1, 0, 100, false, 0, 0},     // w = 100000 does not fit
      {0, 10, 5, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    uint16_t w = 0, h = 0;
    EXPECT_EQ(kelp::image_scale::TargetSize(c.w, c.h, c.reqW, c.reqH, &w, &h), c.ok)
        << c.w << "x" << c.h << " to " << c.reqW << "x" << c.reqH;
    if (c.ok) {
      EXPECT_EQ(w, c.outW);
      EXPECT_EQ(h, c.outH);
    }
  }
}

// Bytes for width times depth bits, rounded up to an even count: 17 at 1 bit is 17 bits, 3 bytes,
// then 4; 8 at 2 bits is exactly 2.
TEST(ImageScaleTest, RowBytesAreEven) {
  EXPECT_EQ(kelp::image_scale::ScaledRowBytes(17, 1), 4);
  EXPECT_EQ(kelp::image_scale::ScaledRowBytes(9, 2), 4);
  EXPECT_EQ(kelp::image_scale::ScaledRowBytes(17, 2), 6);
  EXPECT_EQ(kelp::image_scale::ScaledRowBytes(8, 2), 2);
  EXPECT_EQ(kelp::image_scale::ScaledRowBytes(1, 1), 2);
}

// The width is first cut to 153 in proportion (154 x 100 gives 100 * 153 / 154 = 99.35, so 99).
// Rows are then cut to fit maxSize at 40 bytes a row: (65481 - 16) / 40 = 1636, and 153 * 1636 /
// 1637 gives width 152. A maxSize of 55 leaves no room for one row, so it fails.
TEST(ImageScaleTest, FitSizeShrinksInProportion) {
  struct Case {
    double width, height;
    unsigned long maxSize;
    bool fits;
    uint16_t w, h;
  };
  const Case cases[] = {
      {153, 50, 65481, true, 153, 50},       // within every limit: kept
      {100.7, 40.2, 65481, true, 100, 40},   // truncated
      {154, 100, 65481, true, 153, 99},      // 99.35
      {306, 100, 65481, true, 153, 50},
      {163837.5, 65535, ~0ul, true, 153, 61},
      {0.4, 0.4, 65481, true, 1, 1},         // never a side of 0
      {153, 1636, 65481, true, 153, 1636},   // 16 + 1636 * 40 = 65456
      {153, 1637, 65481, true, 152, 1636},   // rows cut to 1636, width in proportion
      {153, 65535, 65481, true, 3, 1636},
      {153, 65535, 16 + 40, true, 1, 1},
      {153, 10, 16 + 39, false, 0, 0},       // not one row of room
  };
  for (const Case& c : cases) {
    uint16_t w = 0, h = 0;
    EXPECT_EQ(kelp::image_scale::FitSize(c.width, c.height, 153, c.maxSize, 2, &w, &h), c.fits)
        << c.width << " x " << c.height;
    if (!c.fits) continue;
    EXPECT_EQ(w, c.w) << c.width << " x " << c.height;
    EXPECT_EQ(h, c.h) << c.width << " x " << c.height;
    // ScaledSize is 16 plus height times row bytes: 153 pixels at 2 bits need 39 bytes, rounded to
    // 40, so 153 x 1636 gives 65456.
    EXPECT_LE(kelp::image_scale::ScaledSize(w, h, 2), c.maxSize);
  }
  EXPECT_EQ(kelp::image_scale::ScaledSize(153, 1636, 2), 65456u);
  EXPECT_EQ(kelp::image_scale::ScaledSize(17, 3, 1), 16u + 3 * 4);
}

// 0x1B is pixels 0 1 2 3 and 0xE4 is 3 2 1 0; doubling gives 00 00 01 01 = 0x05 and 10 10 11 11 =
// 0xAF, each source row written twice.
TEST(ImageScaleTest, UpscalesTwoBitPixelsByteForByte) {
  // 4 x 2 at 2 bits: rows 0 1 2 3 and 3 2 1 0 (one byte each, padded).
  const Bytes source = MakeBitmap(4, 2, 2, 2, {0x1B, 0x00, 0xE4, 0x00});
  const Bytes scaled = Scale(source, 8, 4);
  const uint16_t expectedWords[3] = {8, 4, 2};
  Bytes expected(16);
  std::memcpy(expected.data(), source.data(), 16);
  std::memcpy(expected.data(), expectedWords, 6);
  // Every pixel doubled both ways: 00 00 01 01 10 10 11 11 and reverse.
  expected.insert(expected.end(),
                  {0x05, 0xAF, 0x05, 0xAF, 0xFA, 0x50, 0xFA, 0x50});
  EXPECT_EQ(scaled, expected);
}

// 0xAA is 10101010, so the even columns are all 1 and give 0xFF; the second byte is padding, since
// 8 bits need 1 byte rounded up to 2.
TEST(ImageScaleTest, DownscalesOneBitPixelsByteForByte) {
  // 16 x 2 at 1 bit: 1010... in row 0, 0101... in row 1. Width 8 takes the
  // even columns, height 1 takes row 0.
  const Bytes source = MakeBitmap(16, 2, 2, 1, {0xAA, 0xAA, 0x55, 0x55});
  const Bytes scaled = Scale(source, 8, 1);
  ASSERT_EQ(scaled.size(), 16u + 2);
  uint16_t words[3];
  std::memcpy(words, scaled.data(), 6);
  EXPECT_EQ(words[0], 8);
  EXPECT_EQ(words[1], 1);
  EXPECT_EQ(words[2], 2);
  EXPECT_EQ(scaled[16], 0xFF);
  EXPECT_EQ(scaled[17], 0x00);
  // Fields the scaler does not own pass through.
  EXPECT_EQ(Bytes(scaled.begin() + 6, scaled.begin() + 16),
            Bytes(source.begin() + 6, source.begin() + 16));
}

// The width-9 case needs 18 bits, 3 bytes, more than rowBytes 2; the last needs 3 rows of 2 bytes
// where only 4 bytes follow the header.
TEST(ImageScaleTest, ShapeMustFitItsBytes) {
  struct Case {
    const char* what;
    Bytes bitmap;
    bool ok;
  };
  const Case cases[] = {
      {"valid", MakeBitmap(4, 2, 2, 2, Bytes(4)), true},
      {"header only", Bytes(15), false},
      {"zero width", MakeBitmap(0, 2, 2, 2, Bytes(4)), false},
      {"zero height", MakeBitmap(4, 0, 2, 2, Bytes(4)), false},
      {"depth 4", MakeBitmap(4, 2, 2, 4, Bytes(4)), false},
      {"rows too short for the width", MakeBitmap(9, 2, 2, 2, Bytes(4)),
       false},
      {"rows past the end", MakeBitmap(4, 3, 2, 2, Bytes(4)), false},
  };
  for (const Case& c : cases) {
    kelp::image_scale::BitmapShape shape;
    EXPECT_EQ(kelp::image_scale::ReadShape(c.bitmap.data(), c.bitmap.size(), &shape),
              c.ok)
        << c.what;
  }
}

}  // namespace

// Where the steps truncate: the sizes one side gives the other, and which
// source row and column each destination row and column takes, with the
// fractions just below and above a half and whole numbers.
TEST(ImageScaleTest, RoundingOfSizesRowsAndColumns) {
  // Every derived side truncates: 1000 * 2 / 3 = 666.67 gives 666 and 10 * 30 / 200 = 1.5 gives 1.
  const struct {
    uint16_t w, h, reqW, reqH, outW, outH;
  } sizes[] = {
      {3, 1000, 2, 0, 2, 666},     // 666.67
      {7, 10, 5, 0, 5, 7},         // 7.14
      {10, 7, 0, 5, 7, 5},         // 7.14
      {200, 10, 30, 0, 30, 1},     // 1.5
      {10, 200, 0, 30, 1, 30},     // 1.5
      {3, 7, 2, 0, 2, 4},          // 4.67
      {9, 5, 0, 4, 7, 4},          // 7.2
      {16, 9, 0, 100, 177, 100},   // 177.78
      {153, 120, 100, 0, 100, 78}, // 78.43
  };
  for (const auto& c : sizes) {
    uint16_t w = 0, h = 0;
    ASSERT_TRUE(kelp::image_scale::TargetSize(c.w, c.h, c.reqW, c.reqH, &w, &h));
    EXPECT_EQ(w, c.outW) << c.w << "x" << c.h << " to width " << c.reqW;
    EXPECT_EQ(h, c.outH) << c.w << "x" << c.h << " to width " << c.reqW
                         << ": the height is not truncated";
  }

  // Rows: source row y is filled with the byte y.
  const struct {
    // Destination index d takes source d * from / to, truncated: 10 to 4 gives 0, 2.5, 5, 7.5, so
    // rows 0 2 5 7.
    uint16_t from, to;
    std::vector<int> rows;
  } rowCases[] = {
      {3, 2, {0, 1}},
      {2, 5, {0, 0, 0, 1, 1}},
      {5, 3, {0, 1, 3}},
      {7, 3, {0, 2, 4}},
      {3, 9, {0, 0, 0, 1, 1, 1, 2, 2, 2}},
      {10, 4, {0, 2, 5, 7}},
      {9, 3, {0, 3, 6}},
      {4, 7, {0, 0, 1, 1, 2, 2, 3}},
  };
  for (const auto& c : rowCases) {
    Bytes rows;
    // Width 8 at 1 bit fills rowBytes 2, so the first byte of each destination row names the
    // source row it came from.
    for (int y = 0; y < c.from; ++y) rows.insert(rows.end(), 2, static_cast<unsigned char>(y));
    const Bytes scaled = Scale(MakeBitmap(8, c.from, 2, 1, rows), 8, c.to);
    ASSERT_EQ(scaled.size(), 16u + 2u * c.to);
    std::vector<int> taken;
    for (int y = 0; y < c.to; ++y) taken.push_back(scaled[16 + 2 * y]);
    EXPECT_EQ(taken, c.rows) << "rows " << c.from << " to " << c.to;
  }

  // Columns of 2-bit pixels: source column x holds x in base 4 over two
  // rows (row 0 the low digit), so each destination column names its source.
  const struct {
    uint16_t from, to;
    std::vector<int> columns;
  } columnCases[] = {
      {4, 6, {0, 0, 1, 2, 2, 3}},
      {6, 4, {0, 1, 3, 4}},
      {5, 2, {0, 2}},
      {3, 7, {0, 0, 0, 1, 1, 2, 2}},
      {8, 3, {0, 2, 5}},
      {7, 8, {0, 0, 1, 2, 3, 4, 5, 6}},
  };
  // Reads 2-bit pixel x, the leftmost pixel of a byte in its top two bits.
  const auto pixel = [](const unsigned char* row, int x) {
    return (row[x / 4] >> (6 - 2 * (x % 4))) & 3;
  };
  for (const auto& c : columnCases) {
    const uint16_t rowBytes = kelp::image_scale::ScaledRowBytes(c.from, 2);
    Bytes rows(2u * rowBytes, 0);
    for (int x = 0; x < c.from; ++x) {
      // Column x's low base-4 digit goes into row 0 and its high digit into row 1, so row0 + 4 *
      // row1 recovers x for columns up to 15.
      rows[x / 4] |= static_cast<unsigned char>((x & 3) << (6 - 2 * (x % 4)));
      rows[rowBytes + x / 4] |=
          static_cast<unsigned char>(((x >> 2) & 3) << (6 - 2 * (x % 4)));
    }
    const Bytes scaled = Scale(MakeBitmap(c.from, 2, rowBytes, 2, rows), c.to, 2);
    const uint16_t outRowBytes = kelp::image_scale::ScaledRowBytes(c.to, 2);
    ASSERT_EQ(scaled.size(), 16u + 2u * outRowBytes);
    std::vector<int> taken;
    for (int x = 0; x < c.to; ++x) {
      taken.push_back(pixel(&scaled[16], x) + 4 * pixel(&scaled[16 + outRowBytes], x));
    }
    EXPECT_EQ(taken, c.columns) << "columns " << c.from << " to " << c.to;
  }
}
