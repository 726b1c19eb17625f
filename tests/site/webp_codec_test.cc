// WebP: size and grey pixels, transparency over white.
#include <gtest/gtest.h>
#include <webp/encode.h>

#include <vector>

#include "site/ImageCodecs.h"

namespace kelp {
namespace {

// A lossless 2x1 WebP: a black pixel, then a fully transparent one.
std::vector<uint8_t> TwoPixels() {
  // Four bytes per pixel, red, green, blue, alpha, so the row stride passed below is 8.
  const uint8_t rgba[8] = {0, 0, 0, 255, 0, 0, 0, 0};
  uint8_t* out = nullptr;
  // The encoder allocates out itself and returns 0 on failure, which leaves the vector empty.
  const size_t size = WebPEncodeLosslessRGBA(rgba, 2, 1, 8, &out);
  std::vector<uint8_t> bytes(out, out + size);
  // The buffer came from libwebp, so it is released with WebPFree.
  WebPFree(out);
  return bytes;
}

TEST(WebpCodec, SizeAndGreyPixels) {
  const std::vector<uint8_t> webp = TwoPixels();
  ASSERT_FALSE(webp.empty());
  EXPECT_EQ(SniffImage(webp), ImageFormat::kWebp);
  uint32_t w = 0, h = 0;
  std::string error;
  ASSERT_TRUE(WebpSize(webp, &w, &h, &error)) << error;
  EXPECT_EQ(w, 2u);
  EXPECT_EQ(h, 1u);
  GreyImage grey;
  ASSERT_TRUE(WebpDecodeGrey(webp, &grey, &error)) << error;
  // The transparent pixel is laid over white, so it reads 255.
  EXPECT_EQ(grey.pixels, (std::vector<uint8_t>{0, 255}));
}

TEST(WebpCodec, RefusesATruncatedFile) {
  std::vector<uint8_t> webp = TwoPixels();
  // Fourteen bytes keep the 12-byte RIFF and WEBP header and only half of the next chunk's tag.
  webp.resize(14);
  uint32_t w = 0, h = 0;
  std::string error;
  EXPECT_FALSE(WebpSize(webp, &w, &h, &error));
  EXPECT_NE(error.find("WebP"), std::string::npos);
  GreyImage grey;
  EXPECT_FALSE(WebpDecodeGrey(webp, &grey, &error));
}

}  // namespace
}  // namespace kelp
