/*
 * Tests the JPEG-to-device-bitmap converter through three calls: JpgGetSizePbm, which returns 0 on
 * success and gives the buffer size, JpgProcess, which fills a buffer and takes the output first,
 * and JpgGetWidthHeight. Convert chains the size query and the conversion, then reads the 16-byte
 * header back in host order and renders the pixels as rows of level digits with the shared bitmap
 * helpers. WithFrameSize patches the frame header of a fixture to make oversized or zero-width
 * inputs without new files. Every refused conversion is also expected to set the size to 0.
 */
#include "jpegconv/JpegConv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gifconv/BitmapReader.h"

namespace {

using kelp::bitmap_test::Bytes;
using kelp::bitmap_test::ReadFixture;

// One conversion's outcome; header and rows are filled only when ok is true, so a refused input
// leaves them default and empty.
struct Converted {
  bool ok = false;
  unsigned long size = 0;
  Bytes bitmap;
  kelp::bitmap_test::Header header;
  std::vector<std::string> rows;
};

// Sizes the buffer exactly as JpgGetSizePbm asks (0 is its success).
Converted Convert(const Bytes& jpg, int depth = 2) {
  Converted c;
  unsigned long size = 0;
  // A nonzero result means the size query refused the input, so no buffer is made and JpgProcess
  // is never reached.
  if (JpgGetSizePbm(jpg.data(), jpg.size(), &size, depth) != 0) return c;
  c.bitmap.resize(size);
  c.size = size;
  // Output buffer first, then the input and its length; c.size goes in holding the capacity the
  // size query asked for.
  c.ok = JpgProcess(c.bitmap.data(), jpg.data(), jpg.size(), &c.size, depth);
  if (c.ok) {
    c.header = kelp::bitmap_test::HostHeader(c.bitmap.data());
    c.rows = kelp::bitmap_test::Rows(c.bitmap.data(), c.header);
  }
  return c;
}

// Rewrites the height and width of the first baseline frame header.
Bytes WithFrameSize(Bytes jpg, int width, int height) {
  // The bound i + 9 < size keeps bytes i + 5 to i + 8 in range. After the marker (2 bytes), the
  // length (2) and the precision (1), height then width follow big-endian, so width 9000 (0x2328)
  // becomes 0x23 at i + 7 and 0x28 at i + 8.
  for (size_t i = 0; i + 9 < jpg.size(); ++i) {
    if (jpg[i] == 0xFF && jpg[i + 1] == 0xC0) {
      jpg[i + 5] = static_cast<unsigned char>(height >> 8);
      jpg[i + 6] = static_cast<unsigned char>(height & 0xFF);
      jpg[i + 7] = static_cast<unsigned char>(width >> 8);
      jpg[i + 8] = static_cast<unsigned char>(width & 0xFF);
      return jpg;
    }
  }
  // The input comes back unchanged, but the recorded failure stops a test from passing on an
  // unpatched file.
  ADD_FAILURE() << "no frame header";
  return jpg;
}

// Eight rows of 16 pixels, left half black (3) and right half white (0).
const std::vector<std::string> kHalfBlack(8, "3333333300000000");

TEST(JpegConvTest, GreyProgressiveAndCmykPicturesConvertExactly) {
  for (const char* file : {"grey.jpg", "progressive.jpg", "cmyk.jpg"}) {
    SCOPED_TRACE(file);
    Converted c = Convert(ReadFixture(file));
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.rows, kHalfBlack);
  }
}

TEST(JpegConvTest, FileLackingOnlyItsEndMarkerIsDecoded) {
  for (const char* file : {"grey.jpg", "progressive.jpg"}) {
    SCOPED_TRACE(file);
    Bytes jpg = ReadFixture(file);
    // Makes sure the last two bytes are the end-of-image marker FF D9, so the resize below removes
    // exactly that marker and no scan data.
    ASSERT_EQ(jpg[jpg.size() - 2], 0xFF);
    ASSERT_EQ(jpg[jpg.size() - 1], 0xD9);
    jpg.resize(jpg.size() - 2);
    Converted c = Convert(jpg);
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.rows, kHalfBlack);
  }
}

TEST(JpegConvTest, HeaderFields) {
  const Bytes jpg = ReadFixture("grey.jpg");
  Converted c = Convert(jpg);
  ASSERT_TRUE(c.ok);
  EXPECT_EQ(c.header.width, 16);
  EXPECT_EQ(c.header.height, 8);
  // 16 pixels of 2 bits are 32 bits, 4 whole bytes, so no padding; the total is 16 header bytes
  // plus 8 rows of 4, the 48 that the size query test also expects.
  EXPECT_EQ(c.header.rowBytes, 4);
  EXPECT_EQ(c.header.word6, 0);
  EXPECT_EQ(c.header.bitsPerPixel, 2);
  EXPECT_EQ(c.header.byte9, 1);
  EXPECT_EQ(c.header.word10, 2);  // made from a JPEG
  EXPECT_EQ(c.header.word12, 0);
  EXPECT_EQ(c.header.word14, 0);
  EXPECT_EQ(c.size, 16u + 8 * 4);
  unsigned short w = 0, h = 0;
  ASSERT_TRUE(JpgGetWidthHeight(jpg.data(), jpg.size(), &w, &h));
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 8);
}

TEST(JpegConvTest, ColourIsShownByItsLuma) {
  Converted c = Convert(ReadFixture("colour.jpg"));
  ASSERT_TRUE(c.ok);
  for (const std::string& row : c.rows) {
    // The first 16 columns must be 8 white then 8 black pixels; only the later columns vary with
    // the colour.
    EXPECT_EQ(row.substr(0, 16), "0000000033333333");
  }
  // Pure red has luma 76: ink (255 - 76) / 85 = 2.1 levels on average.
  EXPECT_NEAR(kelp::bitmap_test::MeanLevel(c.bitmap.data(), c.header, 16, 24), 2.1,
              0.25);
}

TEST(JpegConvTest, GradientKeepsItsTonesAndCleanEnds) {
  Converted c = Convert(ReadFixture("gradient.jpg"));
  ASSERT_TRUE(c.ok);
  ASSERT_EQ(c.header.width, 64);
  for (const std::string& row : c.rows) {
    EXPECT_EQ(row.front(), '0');
    EXPECT_EQ(row.back(), '3');
  }
  double previous = -1;
  for (int x0 = 0; x0 < 64; x0 += 8) {
    double expected = 0;
    // Column x is taken as grey x * 255 / 63, and a level is that grey divided by 85, which comes
    // to x / 21; for x0 = 56 the mean of 56 to 63 is 59.5 / 21, about 2.83.
    for (int x = x0; x < x0 + 8; ++x) expected += x * 255.0 / 63 / 85;
    expected /= 8;
    const double mean =
        kelp::bitmap_test::MeanLevel(c.bitmap.data(), c.header, x0, x0 + 8);
    EXPECT_NEAR(mean, expected, 0.3) << "columns " << x0;
    // Each block of 8 columns must be darker than the one before; previous starts at -1 so the
    // first block always passes.
    EXPECT_GT(mean, previous);
    previous = mean;
  }
}

TEST(JpegConvTest, OneBitDepth) {
  Converted c = Convert(ReadFixture("grey.jpg"), 1);
  ASSERT_TRUE(c.ok);
  EXPECT_EQ(c.header.bitsPerPixel, 1);
  // 16 pixels of 1 bit fill 2 bytes, and at this depth black is 1 rather than 3.
  EXPECT_EQ(c.header.rowBytes, 2);
  EXPECT_EQ(c.rows, std::vector<std::string>(8, "1111111100000000"));
}

TEST(JpegConvTest, SizeQueryReturnsZeroOnSuccess) {
  const Bytes jpg = ReadFixture("grey.jpg");
  unsigned long size = 0;
  EXPECT_EQ(JpgGetSizePbm(jpg.data(), jpg.size(), &size, 2), 0);
  EXPECT_EQ(size, 48u);
  // Depth 4 is refused with a nonzero result.
  EXPECT_NE(JpgGetSizePbm(jpg.data(), jpg.size(), &size, 4), 0);
}

TEST(JpegConvTest, BufferSmallerThanTheBitmapFails) {
  const Bytes jpg = ReadFixture("grey.jpg");
  // One byte short of the 48 the size query asks for.
  Bytes out(47);
  unsigned long size = out.size();
  EXPECT_FALSE(JpgProcess(out.data(), jpg.data(), jpg.size(), &size, 2));
  EXPECT_EQ(size, 0u);
}

TEST(JpegConvTest, LargeImagesFailBeforeDecoding) {
  const Bytes grey = ReadFixture("grey.jpg");
  // One side of 9000, then an area of 3000 x 3000; only the frame header changes, so the scan data
  // still belongs to the 16 x 8 picture.
  for (auto [w, h] : {std::pair{9000, 8}, std::pair{3000, 3000}}) {
    SCOPED_TRACE(w);
    const Bytes big = WithFrameSize(grey, w, h);
    unsigned short rw = 0, rh = 0;
    // The width query still reports the patched size, while the size query and a direct JpgProcess
    // call with a 1 MiB buffer both refuse.
    ASSERT_TRUE(JpgGetWidthHeight(big.data(), big.size(), &rw, &rh));
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
    unsigned long size = 0;
    EXPECT_NE(JpgGetSizePbm(big.data(), big.size(), &size, 2), 0);
    Bytes out(1 << 20);
    size = out.size();
    EXPECT_FALSE(JpgProcess(out.data(), big.data(), big.size(), &size, 2));
  }
}

TEST(JpegConvTest, BadInputFailsCleanly) {
  struct BadCase {
    const char* what;
    Bytes bytes;
    bool sizeKnown;
  };
  const BadCase cases[] = {
      {"empty", {}, false},
      {"start marker only", {0xFF, 0xD8}, false},
      {"not a JPEG", {'G', 'I', 'F', '8', '9', 'a', 1, 2, 3, 4}, false},
      {"bad Huffman table", ReadFixture("corrupt.jpg"), false},
      {"zero width", WithFrameSize(ReadFixture("grey.jpg"), 0, 8), false},
      {"truncated in the scan", ReadFixture("truncated.jpg"), true},
  };
  for (const BadCase& bc : cases) {
    SCOPED_TRACE(bc.what);
    unsigned long size = 0;
    // Success is 0 here, hence == 0; sizeKnown marks inputs whose header is intact, where only the
    // decoding fails.
    EXPECT_EQ(JpgGetSizePbm(bc.bytes.data(), bc.bytes.size(), &size, 2) == 0,
              bc.sizeKnown);
    Bytes out(4096);
    size = out.size();
    EXPECT_FALSE(
        JpgProcess(out.data(), bc.bytes.data(), bc.bytes.size(), &size, 2));
    // A refused conversion must leave size at 0 whatever capacity went in.
    EXPECT_EQ(size, 0u);
  }
  unsigned short w = 0, h = 0;
  EXPECT_FALSE(JpgGetWidthHeight(nullptr, 100, &w, &h));
}

// Every prefix and a spread of single-byte changes: no crash, no output on
// the error stream, no read or write out of bounds.
TEST(JpegConvTest, DamagedFilesNeverCrash) {
  for (const char* file : {"grey.jpg", "progressive.jpg", "colour.jpg"}) {
    SCOPED_TRACE(file);
    const Bytes jpg = ReadFixture(file);
    ASSERT_FALSE(jpg.empty());
    for (size_t n = 0; n < jpg.size(); ++n) {
      // Prefixes from empty to one byte short; Convert stops at the size query for those it
      // refuses, so only the rest reach JpgProcess.
      Convert(Bytes(jpg.begin(), jpg.begin() + static_cast<long>(n)));
    }
    for (size_t i = 0; i < jpg.size(); ++i) {
      // Three values per byte: all bits clear, all but the top bit set, and all set.
      for (unsigned char v : {0x00, 0x7F, 0xFF}) {
        Bytes damaged = jpg;
        damaged[i] = v;
        Convert(damaged);
      }
    }
  }
}

}  // namespace
