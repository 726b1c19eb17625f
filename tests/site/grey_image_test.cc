// Format recognition and area-averaging resize.
#include <gtest/gtest.h>

#include "site/ImageCodecs.h"
#include "host/host_test_helpers.h"

namespace kelp {
namespace {

// Only an APP0 marker spelling JFIF gives kJfif, so a JPEG that opens with an Exif APP1 segment is
// plain kJpeg. SVG is found past an XML prolog and a comment, while HTML with no svg element is
// unknown. A RIFF file counts only when bytes 8 to 11 read WEBP, so WAVE is unknown. Two bytes, or
// none, are too few to match anything.
TEST(GreyImage, SniffsFormatsFromTheirFirstBytes) {
  EXPECT_EQ(SniffImage(test::GifOf(4, 4)), ImageFormat::kGif);
  EXPECT_EQ(SniffImage(test::JfifOf(4, 4)), ImageFormat::kJfif);
  EXPECT_EQ(SniffImage(test::BareJpegOf(4, 4)), ImageFormat::kJpeg);
  EXPECT_EQ(SniffImage(test::PngOf(4, 4)), ImageFormat::kPng);
  const std::vector<uint8_t> exif = {0xFF, 0xD8, 0xFF, 0xE1, 0, 16, 'E', 'x', 'i', 'f'};
  EXPECT_EQ(SniffImage(exif), ImageFormat::kJpeg);
  const std::vector<uint8_t> jfifUpper = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'};
  EXPECT_EQ(SniffImage(jfifUpper), ImageFormat::kJfif);
  const std::string svg = "<?xml version=\"1.0\"?>\n<!-- x --><svg width=\"2\"/>";
  EXPECT_EQ(SniffImage(std::vector<uint8_t>(svg.begin(), svg.end())), ImageFormat::kSvg);
  const std::string html = "<html><body>no svg here</body></html>";
  EXPECT_EQ(SniffImage(std::vector<uint8_t>(html.begin(), html.end())), ImageFormat::kUnknown);
  const std::vector<uint8_t> webp = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'};
  EXPECT_EQ(SniffImage(webp), ImageFormat::kWebp);
  const std::vector<uint8_t> wave = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  EXPECT_EQ(SniffImage(wave), ImageFormat::kUnknown);
  EXPECT_EQ(SniffImage(std::vector<uint8_t>{'G', 'I'}), ImageFormat::kUnknown);
  EXPECT_EQ(SniffImage(std::vector<uint8_t>{}), ImageFormat::kUnknown);
}

// Shrinking 4x2 to 2x1 averages each 2x2 block: (0+100+50+150)/4 = 75 and (200+255+250+255)/4 =
// 240.
TEST(GreyImage, ScaleAveragesAreasAndStretchesByNearest) {
  GreyImage in;
  in.width = 4;
  in.height = 2;
  in.pixels = {0, 100, 200, 255, 50, 150, 250, 255};
  GreyImage half = ScaleGrey(in, 2, 1);
  EXPECT_EQ(half.pixels, (std::vector<uint8_t>{75, 240}));
  GreyImage same = ScaleGrey(in, 4, 2);
  EXPECT_EQ(same.pixels, in.pixels);
  // Width doubles and height halves, so columns are repeated by nearest source column while the
  // two rows are averaged.
  GreyImage wide = ScaleGrey(in, 8, 1);
  ASSERT_EQ(wide.pixels.size(), 8u);
  EXPECT_EQ(wide.pixels[0], 25);   // column 0, rows averaged
  // Output column 1 also maps to source column 0, and column 7 to column 3, where (255+255)/2 =
  // 255.
  EXPECT_EQ(wide.pixels[1], 25);
  EXPECT_EQ(wide.pixels[7], 255);
}

}  // namespace
}  // namespace kelp
