// SVG: its size from width and height or from the view box, drawn in grey
// over white.
#include <gtest/gtest.h>

#include <string>

#include "site/ImageCodecs.h"

namespace kelp {
namespace {

// The span points into s without copying, so it lasts only as long as s; each call below hands it
// straight to the codec within the same expression, which also covers the temporary string built
// from a char pointer.
std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(SvgCodec, SizeAndGreyPixels) {
  // Left half black, right half transparent (white on the device).
  const std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"4\">"
      "<rect x=\"0\" y=\"0\" width=\"4\" height=\"4\" fill=\"#000\"/></svg>";
  uint32_t w = 0, h = 0;
  std::string error;
  ASSERT_TRUE(SvgSize(Bytes(svg), &w, &h, &error)) << error;
  EXPECT_EQ(w, 8u);
  EXPECT_EQ(h, 4u);
  GreyImage grey;
  ASSERT_TRUE(SvgDecodeGrey(Bytes(svg), &grey, &error)) << error;
  ASSERT_EQ(grey.width, 8u);
  ASSERT_EQ(grey.height, 4u);
  // Pixels are stored row by row, eight to a row: indexes 0 and 3 fall inside the black 4 by 4
  // rect, 4 is the first column past it, and 31 is the last pixel of row 3.
  EXPECT_EQ(grey.pixels[0], 0);
  EXPECT_EQ(grey.pixels[3], 0);
  EXPECT_EQ(grey.pixels[4], 255);
  EXPECT_EQ(grey.pixels[31], 255);
}

TEST(SvgCodec, SizeFromTheViewBoxAndAtMostAThousandPixels) {
  struct Case {
    const char* svg;
    uint32_t w, h;
  };
  // A view box of 0 0 30 10 gives the size directly, while the 4096 by 512 canvas comes back with
  // both sides divided by four, keeping its 8:1 shape.
  const Case cases[] = {
      {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 30 10\"/>", 30, 10},
      {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4096\" height=\"512\"/>", 1024, 128},
  };
  for (const Case& c : cases) {
    uint32_t w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(SvgSize(Bytes(c.svg), &w, &h, &error)) << c.svg << ": " << error;
    EXPECT_EQ(w, c.w) << c.svg;
    EXPECT_EQ(h, c.h) << c.svg;
  }
}

TEST(SvgCodec, RefusesWithAMessage) {
  // A zero width counts as having no usable size, just like a missing one.
  const char* bad[] = {
      "<svg xmlns=\"http://www.w3.org/2000/svg\"/>",  // no size, no view box
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"0\" height=\"5\"/>",
      "<svg",  // not well formed
  };
  for (const char* svg : bad) {
    uint32_t w = 0, h = 0;
    std::string error;
    EXPECT_FALSE(SvgSize(Bytes(svg), &w, &h, &error)) << svg;
    EXPECT_NE(error.find("SVG"), std::string::npos) << error;
    GreyImage grey;
    EXPECT_FALSE(SvgDecodeGrey(Bytes(svg), &grey, &error)) << svg;
  }
}

}  // namespace
}  // namespace kelp
