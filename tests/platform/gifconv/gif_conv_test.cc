#include "gifconv/GifConv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gifconv/BitmapReader.h"

namespace {

using kelp::bitmap_test::Bytes;
using kelp::bitmap_test::ReadFixture;

struct Converted {
  bool ok = false;
  unsigned long size = 0;
  Bytes bitmap;
  kelp::bitmap_test::Header header;
  std::vector<std::string> rows;
};

// Sizes the buffer exactly as GifGetSizePbm asks, so that any write past
// the announced size is caught by the sanitizers.
Converted Convert(const Bytes& gif, int depth = 2) {
  Converted c;
  unsigned long size = 0;
  if (!GifGetSizePbm(gif.data(), gif.size(), &size, depth)) return c;
  c.bitmap.resize(size);
  c.size = size;
  c.ok = GifProcess(gif.data(), gif.size(), c.bitmap.data(), &c.size, depth);
  if (c.ok) {
    c.header = kelp::bitmap_test::HostHeader(c.bitmap.data());
    c.rows = kelp::bitmap_test::Rows(c.bitmap.data(), c.header);
  }
  return c;
}

// A GIF up to the minimum code size of its first image: no pixel data,
// enough for the size queries.
Bytes GifHead(int screenW, int screenH, int imageW, int imageH,
              bool globalMap, bool localMap) {
  Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
  auto word = [&b](int v) {
    b.push_back(static_cast<unsigned char>(v & 0xFF));
    b.push_back(static_cast<unsigned char>(v >> 8));
  };
  word(screenW);
  word(screenH);
  b.push_back(globalMap ? 0x80 : 0x00);  // 2-entry map when present
  b.push_back(0);
  b.push_back(0);
  if (globalMap) b.insert(b.end(), {0, 0, 0, 255, 255, 255});
  b.push_back(',');
  word(0);
  word(0);
  word(imageW);
  word(imageH);
  b.push_back(localMap ? 0x80 : 0x00);
  if (localMap) b.insert(b.end(), {0, 0, 0, 255, 255, 255});
  b.push_back(2);  // minimum code size
  return b;
}

struct PictureCase {
  const char* file;
  std::vector<std::string> rows;
};

TEST(GifConvTest, ConvertsPicturesPixelForPixel) {
  const PictureCase cases[] = {
      {"one_colour.gif", {"33333", "33333", "33333"}},
      {"two_colour.gif", {"3003003003", "0030030030", "0300300300",
                          "3003003003"}},
      // Red is the transparent colour and shows as white.
      {"transparent.gif", {"3030", "0033"}},
      // The local map (black, white) wins over the all-white global one.
      {"local_map.gif", {"3030"}},
      {"interlaced.gif", {"300", "030", "003", "300", "030", "003", "300",
                          "030", "003", "300", "030"}},
  };
  for (const PictureCase& pc : cases) {
    SCOPED_TRACE(pc.file);
    Converted c = Convert(ReadFixture(pc.file));
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.rows, pc.rows);
  }
}

TEST(GifConvTest, HeaderFieldsAndRowPadding) {
  const Bytes gif = ReadFixture("two_colour.gif");
  Converted c = Convert(gif);
  ASSERT_TRUE(c.ok);
  // 10 pixels of 2 bits are 20 bits: 3 bytes, padded to 4.
  EXPECT_EQ(c.header.width, 10);
  EXPECT_EQ(c.header.height, 4);
  EXPECT_EQ(c.header.rowBytes, 4);
  EXPECT_EQ(c.header.word6, 0);
  EXPECT_EQ(c.header.bitsPerPixel, 2);
  EXPECT_EQ(c.header.byte9, 1);   // format version
  EXPECT_EQ(c.header.word10, 1);  // made from a GIF
  EXPECT_EQ(c.header.word12, 0);
  EXPECT_EQ(c.header.word14, 0);
  EXPECT_EQ(c.size, 16u + 4 * 4);
  // Padding bits are zero: row 0 is 3003003003 then 12 clear bits.
  EXPECT_EQ(c.bitmap[16], 0xC3);
  EXPECT_EQ(c.bitmap[17], 0x0C);
  EXPECT_EQ(c.bitmap[18], 0x30);
  EXPECT_EQ(c.bitmap[19], 0x00);

  unsigned short w = 0, h = 0;
  ASSERT_TRUE(GifGetWidthHeight(gif.data(), gif.size(), &w, &h));
  EXPECT_EQ(w, 10);
  EXPECT_EQ(h, 4);
}

TEST(GifConvTest, OneBitDepth) {
  Converted c = Convert(ReadFixture("two_colour.gif"), 1);
  ASSERT_TRUE(c.ok);
  EXPECT_EQ(c.header.bitsPerPixel, 1);
  EXPECT_EQ(c.header.rowBytes, 2);
  EXPECT_EQ(c.rows, (std::vector<std::string>{"1001001001", "0010010010",
                                              "0100100100", "1001001001"}));
}

TEST(GifConvTest, UnsupportedDepthFails) {
  const Bytes gif = ReadFixture("two_colour.gif");
  unsigned long size = 0;
  EXPECT_FALSE(GifGetSizePbm(gif.data(), gif.size(), &size, 3));
  EXPECT_FALSE(GifGetSizePbm(gif.data(), gif.size(), &size, 0));
  Bytes out(64);
  size = out.size();
  EXPECT_FALSE(GifProcess(gif.data(), gif.size(), out.data(), &size, 8));
  EXPECT_EQ(size, 0u);
}

TEST(GifConvTest, BufferSmallerThanTheBitmapFails) {
  const Bytes gif = ReadFixture("two_colour.gif");
  Bytes out(16 + 4 * 4 - 1);
  unsigned long size = out.size();
  EXPECT_FALSE(GifProcess(gif.data(), gif.size(), out.data(), &size, 2));
  EXPECT_EQ(size, 0u);
}

TEST(GifConvTest, WidthAndHeightAreReportedBeyondTheLimits) {
  // The size query refuses images over the limits; the width query still
  // tells their size, so that a caller can name the reason.
  const Bytes wide = GifHead(9000, 10, 9000, 10, true, false);
  unsigned short w = 0, h = 0;
  ASSERT_TRUE(GifGetWidthHeight(wide.data(), wide.size(), &w, &h));
  EXPECT_EQ(w, 9000);
  EXPECT_EQ(h, 10);
  unsigned long size = 0;
  EXPECT_FALSE(GifGetSizePbm(wide.data(), wide.size(), &size, 2));
}

TEST(GifConvTest, BadInputFailsCleanly) {
  const Bytes twoColour = ReadFixture("two_colour.gif");
  struct BadCase {
    const char* what;
    Bytes bytes;
    bool sizeKnown;  // header intact: only the conversion fails
  };
  const BadCase cases[] = {
      {"empty", {}, false},
      {"signature only", {'G', 'I', 'F', '8', '9', 'a'}, false},
      {"not a GIF", {'P', 'N', 'G', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, false},
      {"no image, only the trailer",
       [] {
         Bytes b = GifHead(4, 4, 4, 4, true, false);
         b.resize(13 + 6);
         b.push_back(';');
         return b;
       }(),
       false},
      {"zero width", GifHead(0, 4, 0, 4, true, false), false},
      {"zero height", GifHead(4, 0, 4, 0, true, false), false},
      {"side above 8192", GifHead(9000, 10, 9000, 10, true, false), false},
      {"above 4 Mi pixels", GifHead(3000, 3000, 3000, 3000, true, false),
       false},
      {"corrupt", ReadFixture("corrupt.gif"), false},
      {"truncated in the pixel data", ReadFixture("truncated.gif"), true},
      {"header without pixel data", GifHead(4, 4, 4, 4, true, false), true},
      {"no colour map at all", GifHead(4, 4, 4, 4, false, false), true},
  };
  for (const BadCase& bc : cases) {
    SCOPED_TRACE(bc.what);
    unsigned long size = 0;
    EXPECT_EQ(GifGetSizePbm(bc.bytes.data(), bc.bytes.size(), &size, 2) != 0,
              bc.sizeKnown);
    Bytes out(4096);
    size = out.size();
    EXPECT_FALSE(
        GifProcess(bc.bytes.data(), bc.bytes.size(), out.data(), &size, 2));
    EXPECT_EQ(size, 0u);
  }
  unsigned long size = 0;
  unsigned short w = 0, h = 0;
  EXPECT_FALSE(GifGetSizePbm(nullptr, 10, &size, 2));
  EXPECT_FALSE(GifGetWidthHeight(nullptr, 10, &w, &h));
  EXPECT_FALSE(GifGetWidthHeight(twoColour.data(), twoColour.size(), nullptr,
                                 &h));
}

// Every prefix and every single-byte change of the small fixtures: no
// crash, no read past the input, no write past the buffer.
TEST(GifConvTest, DamagedFilesNeverCrash) {
  for (const char* file : {"two_colour.gif", "interlaced.gif",
                           "transparent.gif", "local_map.gif"}) {
    SCOPED_TRACE(file);
    const Bytes gif = ReadFixture(file);
    ASSERT_FALSE(gif.empty());
    for (size_t n = 0; n < gif.size(); ++n) {
      Bytes prefix(gif.begin(), gif.begin() + static_cast<long>(n));
      Convert(prefix);
    }
    for (size_t i = 0; i < gif.size(); ++i) {
      for (unsigned char v : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
        Bytes damaged = gif;
        damaged[i] = v;
        Convert(damaged);
      }
    }
  }
}

}  // namespace
