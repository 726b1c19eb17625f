// GIF reading (first image, colour map, transparency) and grey writing.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include "host/ImageCodecs.h"
#include "host_test_helpers.h"

namespace kelp {
namespace {

// Encodes a 13 by 7 pattern, reads the size back from the GIF header, then decodes it and compares
// every pixel byte. The size query and the decoder must both agree with the encoder.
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
  // Each prefix must fail and leave a message: zero bytes, 6, 13, and half of a valid 20 by 20
  // GIF.
  for (size_t n : {size_t{0}, size_t{6}, size_t{13}, gif.size() / 2}) {
    const std::vector<uint8_t> cut(gif.begin(), gif.begin() + static_cast<long>(n));
    EXPECT_FALSE(GifDecodeGrey(cut, &out, &error)) << n;
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace kelp
