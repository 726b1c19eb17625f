#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/KelpEncoder.h"
#include "platform/gifconv/BitmapReader.h"

namespace {

using kelp::bitmap_test::Bytes;
using kelp::bitmap_test::ReadFixture;

struct Result {
  short error = 0;
  unsigned long size = 0;
  Bytes bytes;  // empty when EncodeImage returned null
};

Result Encode(KelpEncoder& e, Bytes input, unsigned short width = 0,
              unsigned short height = 0, unsigned char wrap = 0) {
  Result r;
  unsigned short error = 0xBEEF;
  r.size = 12345;
  char* out = e.EncodeImage(reinterpret_cast<char*>(input.data()),
                            input.size(), width, height, &r.size, &error,
                            wrap);
  r.error = static_cast<short>(error);
  if (out != nullptr) {
    r.bytes.assign(out, out + r.size);
    KelpFree(out);
  }
  return r;
}

std::vector<std::string> Rows(const Result& r) {
  return kelp::bitmap_test::Rows(r.bytes.data(),
                          kelp::bitmap_test::BigEndianHeader(r.bytes.data()));
}

TEST(EncodeImageTest, TooWideImageFailsUnlessScaledDown) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  const Bytes wide = ReadFixture("wide.gif");  // 200 x 10, left half black
  Result r = Encode(e, wide);
  EXPECT_EQ(r.error, kelpErrImageTooLarge);
  EXPECT_TRUE(r.bytes.empty());

  r = Encode(e, wide, 100);
  ASSERT_EQ(r.error, 0);
  const kelp::bitmap_test::Header h = kelp::bitmap_test::BigEndianHeader(r.bytes.data());
  EXPECT_EQ(h.width, 100);
  EXPECT_EQ(h.height, 5);  // 100 / 200 * 10
  EXPECT_EQ(h.rowBytes, 26);
  EXPECT_EQ(r.size, 16u + 5 * 26);
  EXPECT_EQ(Rows(r), std::vector<std::string>(
                         5, std::string(50, '3') + std::string(50, '0')));
}

TEST(EncodeImageTest, RequestedWidthIsCheckedBeforeTheBytes) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  unsigned long size = 7;
  unsigned short error = 0;
  EXPECT_EQ(e.EncodeImage(nullptr, 0, 154, 0, &size, &error, 0), nullptr);
  EXPECT_EQ(static_cast<short>(error), kelpErrImageTooLarge);
  Result r = Encode(e, ReadFixture("two_colour.gif"), 153);
  EXPECT_EQ(r.error, 0);

  // The limit is the screen's content width.
  KelpScreenType narrow = {1, 2, 8, 160};
  KelpEncoder small(nullptr, 0, &narrow, 0);
  EXPECT_EQ(Encode(small, ReadFixture("two_colour.gif")).error,
            kelpErrImageTooLarge);
  EXPECT_EQ(Encode(small, ReadFixture("two_colour.gif"), 8).error, 0);
}

TEST(EncodeImageTest, FormatIsRecognisedFromTheBytes) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  Bytes exif = ReadFixture("grey.jpg");
  ASSERT_EQ(std::string(exif.begin() + 6, exif.begin() + 10), "JFIF");
  EXPECT_EQ(Encode(e, exif).error, 0);
  // Lower case still counts as JFIF.
  std::memcpy(exif.data() + 6, "jfif", 4);
  EXPECT_EQ(Encode(e, exif).error, 0);
  std::memcpy(exif.data() + 6, "Exif", 4);
  Result r = Encode(e, exif);
  EXPECT_EQ(r.error, kelpErrImageProcessing);
  EXPECT_EQ(r.size, 0u);
  EXPECT_TRUE(r.bytes.empty());

  for (const Bytes& bad : {Bytes{}, Bytes{'G', 'I'}, Bytes{'x', 'y', 'z'},
                           Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F'}}) {
    EXPECT_EQ(Encode(e, bad).error, kelpErrImageProcessing);
  }
}

TEST(EncodeImageTest, ConverterFailuresAreImageProcessingErrors) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  for (const char* file :
       {"corrupt.gif", "truncated.gif", "corrupt.jpg", "truncated.jpg"}) {
    SCOPED_TRACE(file);
    Result r = Encode(e, ReadFixture(file));
    EXPECT_EQ(r.error, kelpErrImageProcessing);
    EXPECT_TRUE(r.bytes.empty());
  }
}

TEST(EncodeImageTest, SameSizeIsNotScaled) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  const Bytes gif = ReadFixture("two_colour.gif");  // 10 x 4
  Result asked = Encode(e, gif, 10, 4);
  Result own = Encode(e, gif);
  ASSERT_EQ(asked.error, 0);
  EXPECT_EQ(asked.bytes, own.bytes);
  // 10 pixels at 2 bits: rowBytes 4; size as the converter made it.
  EXPECT_EQ(asked.size, 16u + 4 * 4);
  // Big-endian header, version and source format passed through.
  const Bytes header(asked.bytes.begin(), asked.bytes.begin() + 16);
  EXPECT_EQ(header, (Bytes{0, 10, 0, 4, 0, 4, 0, 0, 2, 1, 0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(Rows(asked), (std::vector<std::string>{
                             "3003003003", "0030030030", "0300300300",
                             "3003003003"}));
}

TEST(EncodeImageTest, ScalingSizesAndRowBytes) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  const Bytes gif = ReadFixture("two_colour.gif");  // 10 x 4
  struct Case {
    unsigned short w, h;
    uint16_t outW, outH, rowBytes;
  } const cases[] = {
      {9, 0, 9, 3, 4},     // h = 9 / 10 * 4 = 3.6
      {17, 0, 17, 6, 6},   // h = 6.8
      {0, 8, 20, 8, 6},    // w = 8 / 4 * 10
      {5, 8, 5, 8, 2},     // both given: aspect not kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w * 1000 + c.h);
    Result r = Encode(e, gif, c.w, c.h);
    ASSERT_EQ(r.error, 0);
    const kelp::bitmap_test::Header h = kelp::bitmap_test::BigEndianHeader(r.bytes.data());
    EXPECT_EQ(h.width, c.outW);
    EXPECT_EQ(h.height, c.outH);
    EXPECT_EQ(h.rowBytes, c.rowBytes);
    EXPECT_EQ(h.bitsPerPixel, 2);
    EXPECT_EQ(h.word10, 1);
    EXPECT_EQ(r.size, 16u + c.outH * c.rowBytes);
  }
  // Nearest neighbour: 20 x 8 repeats each pixel twice both ways.
  Result doubled = Encode(e, gif, 0, 8);
  EXPECT_EQ(Rows(doubled)[0], "33000033000033000033");
  EXPECT_EQ(Rows(doubled)[1], "33000033000033000033");
  EXPECT_EQ(Rows(doubled)[2], "00003300003300003300");
}

TEST(EncodeImageTest, ScalingFailures) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  // Width 1 of 200 gives height 0.05: nothing left to show.
  EXPECT_EQ(Encode(e, ReadFixture("wide.gif"), 1).error,
            kelpErrImageProcessing);
  // A width derived from the height obeys the width limit: 10 x 4 at
  // height 100 would be 250 wide.
  EXPECT_EQ(Encode(e, ReadFixture("two_colour.gif"), 0, 100).error,
            kelpErrImageTooLarge);
  EXPECT_EQ(Encode(e, ReadFixture("two_colour.gif"), 0, 60).error, 0);
}

// Sizes a page may ask for that the image cannot take: refused before the
// scaled bitmap is made, or, for a separate image resource whose width
// follows from its height, narrowed to the content width in proportion.
TEST(EncodeImageTest, RequestedSizesBeyondTheLimits) {
  struct Case {
    bool local;
    unsigned short width, height;
    unsigned char wrap;
    short error;
    uint16_t outWidth, outHeight;
  };
  const Case cases[] = {
      // two_colour.gif is 10 x 4; 2 bits per pixel, 40 bytes a row at 153.
      {false, 153, 1636, 0, 0, 153, 1636},  // 16 + 1636 * 40 = 65456 bytes
      {false, 153, 1637, 0, kelpErrResourceTooBig, 0, 0},  // 65496 bytes
      {false, 153, 1637, 1, kelpErrResourceTooBig, 0, 0},
      {false, 153, 65535, 0, kelpErrResourceTooBig, 0, 0},
      {true, 153, 65535, 0, kelpErrResourceTooBig, 0, 0},
      {false, 0, 61, 0, 0, 152, 61},   // 152.5 wide
      {false, 0, 62, 0, kelpErrImageTooLarge, 0, 0},  // 155 wide
      {true, 0, 61, 0, 0, 152, 61},
      {true, 0, 62, 0, 0, 153, 61},    // narrowed from 155 x 62
      {true, 0, 100, 0, 0, 153, 61},   // narrowed from 250 x 100
      {true, 0, 65535, 0, 0, 153, 61},
      {true, 200, 0, 0, kelpErrImageTooLarge, 0, 0},  // as asked, not derived
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.local) + " " + std::to_string(c.width) + "x" +
                 std::to_string(c.height) + " wrap " + std::to_string(c.wrap));
    KelpEncoder e(nullptr, 0, nullptr, 0);
    e.localFileMode = c.local ? 1 : 0;
    const Result r = Encode(e, ReadFixture("two_colour.gif"), c.width, c.height, c.wrap);
    EXPECT_EQ(r.error, c.error);
    if (c.error != 0) {
      EXPECT_TRUE(r.bytes.empty());
      continue;
    }
    ASSERT_GE(r.bytes.size(), 16u);
    const kelp::bitmap_test::Header h = kelp::bitmap_test::BigEndianHeader(r.bytes.data());
    EXPECT_EQ(h.width, c.outWidth);
    EXPECT_EQ(h.height, c.outHeight);
  }
}

// Images the converters refuse for their size alone are too large, not
// broken: -6 (too big for a record) or, for an image shown at its own width,
// -18 (too wide). Broken images stay image processing errors.
TEST(EncodeImageTest, ImagesBeyondTheConverterLimitsAreTooLarge) {
  // A GIF head of 9000 x 1 without pixel data: beyond the converters' side
  // limit, refused before any decoding.
  Bytes huge = {'G', 'I', 'F', '8', '9', 'a', 0x28, 0x23, 0x01, 0x00,
                0x80, 0, 0, 0, 0, 0, 255, 255, 255, ',', 0, 0, 0, 0,
                0x28, 0x23, 0x01, 0x00, 0, 2};
  KelpEncoder e(nullptr, 0, nullptr, 0);
  EXPECT_EQ(Encode(e, huge).error, kelpErrResourceTooBig);
  EXPECT_EQ(Encode(e, huge, 100).error, kelpErrResourceTooBig);
  EXPECT_EQ(Encode(e, huge, 0, 0, 1).error, kelpErrImageTooLarge);
  EXPECT_EQ(Encode(e, huge, 100, 0, 1).error, kelpErrResourceTooBig);
  // Near miss: a side within the limits goes on to the decoding, which
  // fails for want of pixel data.
  Bytes wide = huge;
  wide[6] = wide[24] = 0x00;  // 8192 x 1
  wide[7] = wide[25] = 0x20;
  EXPECT_EQ(Encode(e, wide, 100, 0, 1).error, kelpErrImageProcessing);
  EXPECT_EQ(Encode(e, ReadFixture("corrupt.gif")).error, kelpErrImageProcessing);
}

TEST(EncodeImageTest, JpegIsScaledLikeGif) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  Result r = Encode(e, ReadFixture("grey.jpg"), 8);  // 16 x 8 to 8 x 4
  ASSERT_EQ(r.error, 0);
  const kelp::bitmap_test::Header h = kelp::bitmap_test::BigEndianHeader(r.bytes.data());
  EXPECT_EQ(h.word10, 2);
  EXPECT_EQ(Rows(r), std::vector<std::string>(4, "33330000"));
}

TEST(EncodeImageTest, BitmapSizeLimitUnlessWrapped) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  // A GIF head of 600 x 500 (a 75016-byte bitmap) without pixel data: the
  // size limit is met before any decoding.
  Bytes big = {'G', 'I', 'F', '8', '9', 'a', 0x58, 0x02, 0xF4, 0x01,
               0x80, 0, 0, 0, 0, 0, 255, 255, 255, ',', 0, 0, 0, 0,
               0x58, 0x02, 0xF4, 0x01, 0, 2};
  EXPECT_EQ(Encode(e, big, 100).error, kelpErrResourceTooBig);
  // Wrapped, the size is not limited: the conversion is tried (and fails
  // here for want of pixel data).
  EXPECT_EQ(Encode(e, big, 100, 0, 1).error, kelpErrImageProcessing);
}

TEST(EncodeImageTest, WrappedAsAPage) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  const Bytes gif = ReadFixture("transparent.gif");
  Result bitmap = Encode(e, gif);
  Result page = Encode(e, gif, 0, 0, 1);
  ASSERT_EQ(page.error, 0);
  ASSERT_EQ(page.size, bitmap.size + 6);
  Bytes expected = {0x00, 0x01, 0x34, 0x01};
  expected.insert(expected.end(), bitmap.bytes.begin(), bitmap.bytes.end());
  expected.insert(expected.end(), {0x01, 0x71});
  EXPECT_EQ(page.bytes, expected);
}

TEST(EncodeImageTest, MakeImageDataBigEndianTurnsTheWordsOnly) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  const uint16_t words[8] = {0x0102, 0x0304, 0x0506, 0x0708,
                             0,      0x0B0C, 0x0D0E, 0x0F10};
  unsigned char header[18];
  std::memcpy(header, words, 16);
  header[8] = 0x09;
  header[9] = 0x0A;
  header[16] = 0xAB;  // first row byte: untouched
  header[17] = 0xCD;
  e.MakeImageDataBigEndian(header);
  EXPECT_EQ(Bytes(header, header + 18),
            (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                   0xAB, 0xCD}));
}

TEST(EncodeImageTest, EveryAllocationFailureIsReportedAndFreed) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  const Bytes gif = ReadFixture("two_colour.gif");
  for (unsigned char wrap : {0, 1}) {
    KelpSetAllocFailAt(0);
    ASSERT_EQ(Encode(e, gif, 0, 8, wrap).error, 0);
    const size_t allocations = KelpSetAllocFailAt(0);
    ASSERT_GT(allocations, 0u);
    for (size_t n = 1; n <= allocations; ++n) {
      KelpSetAllocFailAt(n);
      Result r = Encode(e, gif, 0, 8, wrap);
      KelpSetAllocFailAt(0);
      EXPECT_EQ(r.error, kelpErrMemory) << "allocation " << n;
      EXPECT_TRUE(r.bytes.empty());
    }
  }
}

}  // namespace
