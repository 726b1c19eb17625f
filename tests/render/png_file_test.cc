/*
 * Checks the PNG encoder and decoder through round trips of canvases built from ASCII art.
 * EncodePng and DecodePng work on byte vectors, while WritePng and ReadPng work on files. Each one
 * reports failure through its bool result and the error string. A typical test builds a canvas
 * with FromArt, encodes it, decodes it into a fresh Canvas(1) whose size the decoder sets, and
 * compares Art of the result with the input. A pass therefore shows that both directions agree on
 * all four grey levels.
 */
#include "render/PngFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "render/render_test_helpers.h"

namespace kelp::render {
namespace {

using testing::Art;
using testing::FromArt;

TEST(PngFile, RoundTripsTheFourGreys) {
  // Each of the four greys appears once per row, in opposite orders, so a swap of any two levels
  // or of the two rows shows in the comparison.
  const Canvas c = FromArt("#+-.\n.-+#\n");
  std::vector<uint8_t> png;
  std::string error;
  ASSERT_TRUE(EncodePng(c, 1, &png, &error)) << error;
  ASSERT_GT(png.size(), 8u);
  // Byte 1 of the PNG signature is 'P'. The size check above keeps this index in range.
  EXPECT_EQ(png[1], 'P');
  // Canvas(1) is only a starting value. The decoded size comes from the PNG, as the 4x2 art
  // compared below shows.
  Canvas back(1);
  ASSERT_TRUE(DecodePng(png, &back, &error)) << error;
  EXPECT_EQ(Art(back), "#+-.\n.-+#\n");
}

TEST(PngFile, ScaleEnlargesEachPixel) {
  const Canvas c = FromArt("#.\n");
  std::vector<uint8_t> png;
  std::string error;
  ASSERT_TRUE(EncodePng(c, 3, &png, &error)) << error;
  Canvas back(1);
  ASSERT_TRUE(DecodePng(png, &back, &error)) << error;
  // Scale 3 turns the 2x1 canvas into 6x3: each source pixel becomes a 3x3 block.
  EXPECT_EQ(Art(back), "###...\n###...\n###...\n");
}

TEST(PngFile, RefusesWhatItCannotWrite) {
  std::vector<uint8_t> png;
  std::string error;
  // Scale 0, a scale one above kMaxPngScale, and a 3-wide canvas with no rows are each refused.
  // Only the last of these has its error text checked.
  EXPECT_FALSE(EncodePng(FromArt("#\n"), 0, &png, &error));
  EXPECT_FALSE(EncodePng(FromArt("#\n"), kMaxPngScale + 1, &png, &error));
  EXPECT_FALSE(EncodePng(Canvas(3, 0), 1, &png, &error));
  EXPECT_NE(error.find("empty"), std::string::npos);
  // 4096 x 300 pixels at scale 16 would be 300 Mi pixels.
  EXPECT_FALSE(EncodePng(Canvas(4096, 300), 16, &png, &error));
  EXPECT_NE(error.find("too large"), std::string::npos);
  // A write into a missing folder fails, and the error names both the path and the system's
  // reason.
  EXPECT_FALSE(WritePng(FromArt("#\n"), 1, "/nonexistent-dir/x.png", &error));
  EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

// A write that fails leaves the earlier image whole.
TEST(PngFile, FailedWriteKeepsTheOldImage) {
  const auto dir = std::filesystem::temp_directory_path() / "kelp_render_png_keep";
  // The folder is cleared first, so leftovers from an earlier run cannot affect this one.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "page.png").string();
  std::string error;
  ASSERT_TRUE(WritePng(FromArt("+#\n"), 1, path, &error)) << error;
  // With only read and search rights on the folder, no entry can be created or replaced in it,
  // while the existing file stays readable.
  std::filesystem::permissions(dir, std::filesystem::perms::owner_read |
                                        std::filesystem::perms::owner_exec);
  const bool failed = !WritePng(FromArt("##\n"), 1, path, &error);
  // Rights are restored before any assertion can return early, so the next run's remove_all can
  // still clear the folder.
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
  if (failed) {  // (root may write anyway)
    EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
    Canvas back(1);
    ASSERT_TRUE(ReadPng(path, &back, &error)) << error;
    EXPECT_EQ(Art(back), "+#\n");
  }
  std::filesystem::remove_all(dir);
}

TEST(PngFile, RefusesWhatIsNotAPng) {
  Canvas out(1);
  std::string error;
  // Holds the first four bytes of the eight-byte PNG signature, then three stray bytes.
  const std::vector<uint8_t> junk = {0x89, 'P', 'N', 'G', 1, 2, 3};
  EXPECT_FALSE(DecodePng(junk, &out, &error));
  EXPECT_FALSE(error.empty());
  // Empty input must also be refused.
  EXPECT_FALSE(DecodePng({}, &out, &error));
  EXPECT_FALSE(ReadPng("/nonexistent-dir/x.png", &out, &error));
}

TEST(PngFile, WritesAFileThatReadsBack) {
  const auto path = std::filesystem::temp_directory_path() / "kelp_render_png_test.png";
  std::string error;
  ASSERT_TRUE(WritePng(FromArt("+#\n"), 2, path.string(), &error)) << error;
  Canvas back(1);
  ASSERT_TRUE(ReadPng(path.string(), &back, &error)) << error;
  // Scale 2 turns the 2x1 art into a 4x2 image.
  EXPECT_EQ(Art(back), "++##\n++##\n");
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace kelp::render
