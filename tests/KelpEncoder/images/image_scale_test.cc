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
  imagescale::BitmapShape shape;
  EXPECT_TRUE(imagescale::ReadShape(source.data(), source.size(), &shape));
  unsigned long size = 0;
  unsigned char* scaled =
      imagescale::ScaleBitmap(source.data(), shape, w, h, &size);
  EXPECT_NE(scaled, nullptr);
  if (scaled == nullptr) return {};
  Bytes out(scaled, scaled + size);
  KelpFree(scaled);
  return out;
}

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
    EXPECT_EQ(imagescale::TargetSize(c.w, c.h, c.reqW, c.reqH, &w, &h), c.ok)
        << c.w << "x" << c.h << " to " << c.reqW << "x" << c.reqH;
    if (c.ok) {
      EXPECT_EQ(w, c.outW);
      EXPECT_EQ(h, c.outH);
    }
  }
}

TEST(ImageScaleTest, RowBytesAreEven) {
  EXPECT_EQ(imagescale::ScaledRowBytes(17, 1), 4);
  EXPECT_EQ(imagescale::ScaledRowBytes(9, 2), 4);
  EXPECT_EQ(imagescale::ScaledRowBytes(17, 2), 6);
  EXPECT_EQ(imagescale::ScaledRowBytes(8, 2), 2);
  EXPECT_EQ(imagescale::ScaledRowBytes(1, 1), 2);
}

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
    EXPECT_EQ(imagescale::FitSize(c.width, c.height, 153, c.maxSize, 2, &w, &h), c.fits)
        << c.width << " x " << c.height;
    if (!c.fits) continue;
    EXPECT_EQ(w, c.w) << c.width << " x " << c.height;
    EXPECT_EQ(h, c.h) << c.width << " x " << c.height;
    EXPECT_LE(imagescale::ScaledSize(w, h, 2), c.maxSize);
  }
  EXPECT_EQ(imagescale::ScaledSize(153, 1636, 2), 65456u);
  EXPECT_EQ(imagescale::ScaledSize(17, 3, 1), 16u + 3 * 4);
}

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
    imagescale::BitmapShape shape;
    EXPECT_EQ(imagescale::ReadShape(c.bitmap.data(), c.bitmap.size(), &shape),
              c.ok)
        << c.what;
  }
}

}  // namespace
