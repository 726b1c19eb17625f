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

}  // namespace
}  // namespace kelp
