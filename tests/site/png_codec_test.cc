// PNG reading (grey, colour, transparency over white) and writing.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>

#include "site/ImageCodecs.h"
#include "host/host_test_helpers.h"

namespace kelp {
namespace {

// The libpng simplified API is called twice. The first call, with a null buffer, only sets `size`
// to the bytes needed; the second fills the buffer. A row stride of 0 means the rows are packed.
std::vector<uint8_t> RgbaPng(const std::vector<uint8_t>& rgba, uint32_t w, uint32_t h) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = w;
  image.height = h;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
  std::vector<uint8_t> out(size);
  png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr);
  // Shrinks the vector to the bytes the second call reports writing.
  out.resize(size);
  return out;
}

// The third pixel has a dark colour but alpha 0, yet it must read as 255. That shows transparency
// is laid over white rather than the colour simply being dropped. Red must land between 40 and
// 140.
TEST(PngCodec, ColourBecomesGreyAndTransparencyWhite) {
  const std::vector<uint8_t> rgba = {
      0,   0,   0,   255,  // black
      255, 0,   0,   255,  // red
      10,  20,  30,  0,    // fully transparent
      255, 255, 255, 255,  // white
  };
  const std::vector<uint8_t> png = RgbaPng(rgba, 4, 1);
  uint32_t w = 0, h = 0;
  std::string error;
  ASSERT_TRUE(PngSize(png, &w, &h, &error)) << error;
  EXPECT_EQ(w, 4u);
  EXPECT_EQ(h, 1u);
  GreyImage grey;
  ASSERT_TRUE(PngDecodeGrey(png, &grey, &error)) << error;
  ASSERT_EQ(grey.pixels.size(), 4u);
  EXPECT_EQ(grey.pixels[0], 0);
  EXPECT_GT(grey.pixels[1], 40);
  EXPECT_LT(grey.pixels[1], 140);
  EXPECT_EQ(grey.pixels[2], 255);
  EXPECT_EQ(grey.pixels[3], 255);
}

TEST(PngCodec, WriteThenReadIsExact) {
  test::TempDir dir;
  // A 17 by 5 pattern gives an odd width, so a round trip that dropped row padding would not
  // compare equal.
  const GreyImage pattern = test::Pattern(17, 5);
  std::string error;
  ASSERT_TRUE(WriteGreyPng(pattern, dir / "p.png", &error)) << error;
  GreyImage back;
  ASSERT_TRUE(PngDecodeGrey(test::ReadBytes(dir / "p.png"), &back, &error)) << error;
  EXPECT_EQ(back.pixels, pattern.pixels);
  // Writing into a folder that does not exist must fail.
  EXPECT_FALSE(WriteGreyPng(pattern, dir / "no/such/dir/p.png", &error));
}

}  // namespace
}  // namespace kelp
