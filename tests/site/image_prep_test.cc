// Image preparation: what passes on untouched, what is converted, what is
// scaled, and the size rule it scales to.
#include "site/ImagePrep.h"

#include <gtest/gtest.h>

#include "site/ImageCodecs.h"
#include "host/host_test_helpers.h"

namespace kelp {
namespace {

// Each case gives the input size, the content width and the size expected. Row bytes seen in the
// checks below are 2 for 8 pixels, 4 for 9 and 40 for 153, plus 16. A 1-pixel column takes 2 bytes
// a row, so 16 + 2 * 32732 = 65480 is the most that stays below 65481. The 150x3000 image keeps
// its 1:20 aspect as 108x2160.
TEST(FitSize, KeepsAspectAndStaysUnderBothLimits) {
  struct Case {
    uint32_t w, h;
    uint16_t content;
    uint32_t ew, eh;
  };
  const Case cases[] = {
      {100, 50, 153, 100, 50},    // fits as it is
      {153, 20, 153, 153, 20},    // exactly the content width
      {400, 60, 153, 153, 23},    // wide logo
      {306, 1000, 153, 153, 500}, // 16 + 40 * 500 = 20016 bytes
      {150, 3000, 153, 108, 2160}, // too tall: narrowed until it fits
      {1, 100000, 153, 1, 32732}, // a 1-pixel column loses rows
      {2000, 1, 153, 153, 1},
  };
  for (const Case& c : cases) {
    uint32_t w, h;
    FitSize(c.w, c.h, c.content, &w, &h);
    EXPECT_EQ(w, c.ew) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.eh) << c.w << "x" << c.h;
    EXPECT_LE(w, c.content);
    // Every fitted size must stay below this byte limit, whatever the input.
    EXPECT_LT(DeviceBitmapSize(w, h), 65481u);
  }
  EXPECT_EQ(DeviceBitmapSize(153, 10), 16u + 40u * 10u);
  EXPECT_EQ(DeviceBitmapSize(8, 1), 16u + 2u);
  EXPECT_EQ(DeviceBitmapSize(9, 1), 16u + 4u);
}

// Holds the result, the image and the error of one PrepareImage call, so that a test can check all
// three.
struct Prepared {
  bool ok;
  PreparedImage image;
  std::string error;
};

// Uses the default policy except for fit.
Prepared Prepare(const std::vector<uint8_t>& bytes, bool fit = true) {
  Prepared p;
  ImagePolicy policy;
  policy.fit = fit;
  p.ok = PrepareImage(bytes, policy, &p.image, &p.error);
  return p;
}

// Reads the size back from the prepared bytes under their sniffed format, so the output itself is
// measured rather than the input.
void ExpectSize(const PreparedImage& image, uint32_t w, uint32_t h) {
  uint32_t aw = 0, ah = 0;
  std::string error;
  ASSERT_TRUE(ImageSize(image.bytes, SniffImage(image.bytes), &aw, &ah, &error)) << error;
  EXPECT_EQ(aw, w);
  EXPECT_EQ(ah, h);
}

// A GIF within the content width, and a JFIF of exactly that width, come back unchanged with an
// empty change text.
TEST(PrepareImage, ReadyImagesPassByteForByte) {
  for (const auto& bytes : {test::GifOf(100, 40), test::JfifOf(153, 30)}) {
    const Prepared p = Prepare(bytes);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.image.bytes, bytes);
    EXPECT_EQ(p.image.change, "");
  }
  EXPECT_STREQ(Prepare(test::GifOf(10, 10)).image.contentType, "image/gif");
  EXPECT_STREQ(Prepare(test::JfifOf(10, 10)).image.contentType, "image/jpeg");
}

// PNG becomes GIF at its own size. A JPEG without a JFIF marker is written again as JFIF. Images
// that are too wide keep their format when scaled: 1000x500 gives 153x77, since 76.5 is rounded
// up. An SVG of 306x40 comes out as a GIF of 153x20.
TEST(PrepareImage, ConvertsAndScales) {
  Prepared p = Prepare(test::PngOf(60, 20));
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(SniffImage(p.image.bytes), ImageFormat::kGif);
  EXPECT_STREQ(p.image.contentType, "image/gif");
  EXPECT_EQ(p.image.change, "PNG 60x20 -> GIF 60x20");
  ExpectSize(p.image, 60, 20);

  p = Prepare(test::BareJpegOf(40, 30));
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(SniffImage(p.image.bytes), ImageFormat::kJfif);
  EXPECT_EQ(p.image.change, "JPEG (without JFIF marker) 40x30 -> JPEG 40x30");

  p = Prepare(test::GifOf(400, 60));
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(SniffImage(p.image.bytes), ImageFormat::kGif);
  ExpectSize(p.image, 153, 23);

  p = Prepare(test::JfifOf(300, 300));
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(SniffImage(p.image.bytes), ImageFormat::kJfif);
  ExpectSize(p.image, 153, 153);

  p = Prepare(test::PngOf(1000, 500));
  ASSERT_TRUE(p.ok) << p.error;
  ExpectSize(p.image, 153, 77);

  const std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"306\" height=\"40\"/>";
  p = Prepare(std::vector<uint8_t>(svg.begin(), svg.end()));
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_STREQ(p.image.contentType, "image/gif");
  EXPECT_EQ(p.image.change, "SVG 306x40 -> GIF 153x20");
  ExpectSize(p.image, 153, 20);
}

// With fit off, a wide GIF passes untouched and a PNG is still converted to GIF, but keeps its
// 400x60 size.
TEST(PrepareImage, NoFitOnlyConvertsTheFormat) {
  Prepared p = Prepare(test::GifOf(400, 60), false);
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.image.change, "");
  p = Prepare(test::PngOf(400, 60), false);
  ASSERT_TRUE(p.ok) << p.error;
  ExpectSize(p.image, 400, 60);
}

// Unknown bytes fail with a fixed message. Cut PNG and JPEG data fail with messages that name the
// format, and a GIF cut to 20 bytes also fails.
TEST(PrepareImage, RefusesWhatItCannotRead) {
  Prepared p = Prepare({'h', 'e', 'l', 'l', 'o'});
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.error, "not a GIF, JPEG, PNG, SVG or WebP image");
  std::vector<uint8_t> cut = test::PngOf(20, 20);
  cut.resize(cut.size() / 2);
  p = Prepare(cut);
  EXPECT_FALSE(p.ok);
  EXPECT_NE(p.error.find("PNG"), std::string::npos) << p.error;
  cut = test::GifOf(20, 20);
  cut.resize(20);
  p = Prepare(cut);
  EXPECT_FALSE(p.ok);
  cut = test::BareJpegOf(20, 20);
  cut.resize(40);
  p = Prepare(cut);
  EXPECT_FALSE(p.ok);
  EXPECT_NE(p.error.find("JPEG"), std::string::npos) << p.error;
}

}  // namespace
}  // namespace kelp
