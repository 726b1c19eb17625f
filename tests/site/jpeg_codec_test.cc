// JPEG reading to grey and writing of baseline JFIF.
#include <gtest/gtest.h>

#include "site/ImageCodecs.h"
#include "host/host_test_helpers.h"

namespace kelp {
namespace {

TEST(JpegCodec, RoundTripKeepsSizeAndTones) {
  GreyImage flat;
  flat.width = 24;
  flat.height = 16;
  flat.pixels.assign(24 * 16, 128);
  std::vector<uint8_t> jpeg;
  std::string error;
  ASSERT_TRUE(EncodeGreyJfif(flat, 90, &jpeg, &error)) << error;
  EXPECT_EQ(SniffImage(jpeg), ImageFormat::kJfif);
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(JpegSize(jpeg, &w, &h, &error)) << error;
  EXPECT_EQ(w, 24u);
  EXPECT_EQ(h, 16u);
  GreyImage back;
  ASSERT_TRUE(JpegDecodeGrey(jpeg, &back, &error)) << error;
  ASSERT_EQ(back.pixels.size(), flat.pixels.size());
  for (uint8_t p : back.pixels) EXPECT_NEAR(p, 128, 2);
}

TEST(JpegCodec, BrokenDataIsReportedNotFatal) {
  std::vector<uint8_t> jpeg = test::JfifOf(32, 32);
  std::string error;
  uint32_t w, h;
  EXPECT_FALSE(JpegSize(std::vector<uint8_t>{0xFF, 0xD8, 0xFF}, &w, &h, &error));
  EXPECT_NE(error.find("JPEG: "), std::string::npos);
  jpeg.resize(jpeg.size() / 3);
  GreyImage out;
  // A cut file either fails cleanly or decodes with the rest filled in;
  // what matters is that it returns.
  (void)JpegDecodeGrey(jpeg, &out, &error);
  EXPECT_FALSE(JpegDecodeGrey(std::vector<uint8_t>{0xFF, 0xD8}, &out, &error));
}

}  // namespace
}  // namespace kelp
