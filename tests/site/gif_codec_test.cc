// GIF reading (first image, colour map, transparency) and grey writing.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include "site/ImageCodecs.h"
#include "host/host_test_helpers.h"

namespace kelp {
namespace {

TEST(GifCodec, GreyRoundTripIsExact) {
  const GreyImage pattern = test::Pattern(13, 7);
  std::vector<uint8_t> gif;
  std::string error;
  ASSERT_TRUE(EncodeGreyGif(pattern, &gif, &error)) << error;
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(GifSize(gif, &w, &h, &error)) << error;
  EXPECT_EQ(w, 13u);
  EXPECT_EQ(h, 7u);
  GreyImage back;
  ASSERT_TRUE(GifDecodeGrey(gif, &back, &error)) << error;
  EXPECT_EQ(back.pixels, pattern.pixels);
}

TEST(GifCodec, TruncatedOrForeignDataFails) {
  std::vector<uint8_t> gif = test::GifOf(20, 20);
  GreyImage out;
  std::string error;
  for (size_t n : {size_t{0}, size_t{6}, size_t{13}, gif.size() / 2}) {
    const std::vector<uint8_t> cut(gif.begin(), gif.begin() + static_cast<long>(n));
    EXPECT_FALSE(GifDecodeGrey(cut, &out, &error)) << n;
    EXPECT_FALSE(error.empty());
  }
}

// A GIF whose image is 0x0 pixels: giflib fails on it without an error code,
// for which it has no text; the host must still say what is wrong (it once
// built its message from a null text).
TEST(GifCodec, ImageWithoutPixelsFailsWithAMessage) {
  const std::vector<uint8_t> empty = {
      'G', 'I', 'F', '8', '9', 'a',  // signature
      0x01, 0x00, 0x01, 0x00,        // a 1x1 screen
      0x00, 0x00, 0x00,              // no colour table, background, aspect
      0x2C, 0x00, 0x00, 0x00, 0x00,  // an image at 0,0
      0x00, 0x00, 0x00, 0x00, 0x00,  // of 0x0 pixels, no colour table
      0x02, 0x00,                    // code size, no data
      0x3B,                          // trailer
  };
  uint32_t w = 0, h = 0;
  std::string error;
  GreyImage out;
  EXPECT_FALSE(GifDecodeGrey(empty, &out, &error));
  EXPECT_EQ(error.rfind("GIF: ", 0), 0u) << error;
  EXPECT_GT(error.size(), 5u) << error;
  error.clear();
  EXPECT_FALSE(GifSize(empty, &w, &h, &error));
  EXPECT_EQ(error.rfind("GIF: ", 0), 0u) << error;
}

// A GIF with a 1x1 screen whose image descriptor states a size: nothing
// after the descriptor but a code size and the trailer.
std::vector<uint8_t> TinyGifStating(uint16_t width, uint16_t height) {
  return {
      'G', 'I', 'F', '8', '9', 'a', 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
      0x2C, 0x00, 0x00, 0x00, 0x00,
      static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
      static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8), 0x00,
      0x02, 0x00, 0x3B,
  };
}

// A descriptor's size is checked before any pixel memory is taken: a file
// of 26 bytes must not make the host ask for gigabytes. Just within the
// limit, the size passes and the missing pixel data is what fails.
TEST(GifCodec, ImageSizeIsCheckedBeforeItsPixelsAreRead) {
  std::string error;
  GreyImage out;
  EXPECT_FALSE(GifDecodeGrey(TinyGifStating(65535, 65535), &out, &error));
  EXPECT_EQ(error, "GIF image of 65535x65535 pixels is too large to convert");
  EXPECT_FALSE(GifDecodeGrey(TinyGifStating(8193, 8192), &out, &error));
  EXPECT_NE(error.find("too large"), std::string::npos) << error;
  error.clear();
  EXPECT_FALSE(GifDecodeGrey(TinyGifStating(8192, 8192), &out, &error));
  EXPECT_EQ(error.find("too large"), std::string::npos) << error;
  EXPECT_EQ(error.rfind("GIF: ", 0), 0u) << error;
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(GifSize(TinyGifStating(8192, 8192), &w, &h, &error)) << error;
  EXPECT_EQ(w, 8192u);
  EXPECT_EQ(h, 8192u);
}

// An interlaced image's rows arrive in four passes (every 8th row from 0,
// every 8th from 4, every 4th from 2, every 2nd from 1); only the first
// frame of an animation is read, whatever follows it.
TEST(GifCodec, InterlacedFirstFrameOfAnAnimation) {
  const GreyImage pattern = test::Pattern(5, 11);
  std::vector<uint8_t> gif;
  int code = 0;
  GifFileType* writer = EGifOpen(&gif, [](GifFileType* g, const GifByteType* b, int n) {
    auto* to = static_cast<std::vector<uint8_t>*>(g->UserData);
    to->insert(to->end(), b, b + n);
    return n;
  }, &code);
  ASSERT_NE(writer, nullptr);
  GifColorType colors[256];
  for (int i = 0; i < 256; ++i) colors[i].Red = colors[i].Green = colors[i].Blue = static_cast<GifByteType>(i);
  ColorMapObject* map = GifMakeMapObject(256, colors);
  ASSERT_EQ(EGifPutScreenDesc(writer, 5, 11, 8, 0, map), GIF_OK);
  ASSERT_EQ(EGifPutImageDesc(writer, 0, 0, 5, 11, true, nullptr), GIF_OK);
  for (const int y : {0, 8, 4, 2, 6, 10, 1, 3, 5, 7, 9}) {
    std::vector<GifPixelType> row(pattern.pixels.begin() + y * 5, pattern.pixels.begin() + y * 5 + 5);
    ASSERT_EQ(EGifPutLine(writer, row.data(), 5), GIF_OK);
  }
  ASSERT_EQ(EGifCloseFile(writer, &code), GIF_OK);
  GifFreeMapObject(map);
  // A second frame that states 65535x65535 pixels and holds none.
  ASSERT_EQ(gif.back(), 0x3B);
  gif.pop_back();
  const std::vector<uint8_t> second = TinyGifStating(65535, 65535);
  gif.insert(gif.end(), second.begin() + 13, second.end());

  GreyImage back;
  std::string error;
  ASSERT_TRUE(GifDecodeGrey(gif, &back, &error)) << error;
  EXPECT_EQ(back.width, 5u);
  EXPECT_EQ(back.height, 11u);
  EXPECT_EQ(back.pixels, pattern.pixels);
}

}  // namespace
}  // namespace kelp
