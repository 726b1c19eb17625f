// The format facts the encoder and the readers share, against the byte
// values docs/markup-stream.md and docs/device-bitmap.md give.
#include "kelpformat/KelpFormat.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace {

TEST(KelpFormat, StreamBytesAreTheDocumentedOnes) {
  EXPECT_EQ(kelp::format::kTagRecord, 0x01);
  EXPECT_EQ(kelp::format::kElementEnd, 0x00);
  EXPECT_EQ(kelp::format::kParagraphBreak, 0x0C);
  EXPECT_EQ(kelp::format::kLineBreak, 0x0D);
  // kPageEnd is kTagRecord followed by 0x71, which is 113, the kEndOfPage code checked below, so a
  // page ends with a tag record naming end of page.
  EXPECT_EQ(std::vector<uint8_t>(std::begin(kelp::format::kPageEnd),
                                 std::end(kelp::format::kPageEnd)),
            (std::vector<uint8_t>{0x01, 0x71}));
  // After the leading zero byte, kImagePageHead holds kTagRecord and then 0x34, which is 52, the
  // kImage code.
  EXPECT_EQ(std::vector<uint8_t>(std::begin(kelp::format::kImagePageHead),
                                 std::end(kelp::format::kImagePageHead)),
            (std::vector<uint8_t>{0x00, 0x01, 0x34, 0x01}));
}

TEST(KelpFormat, TagCodesAreTheDocumentedOnes) {
  struct Case {
    uint8_t code;
    uint8_t expected;
  };
  // These are spot checks across the code table rather than every tag; kHeading1 at 10 and
  // kHeading6 at 15 pin the six heading levels to consecutive codes.
  const Case cases[] = {
      {kelp::format::kAnchor, 0},           {kelp::format::kBold, 5},
      {kelp::format::kParagraph, 8},        {kelp::format::kHeading1, 10},
      {kelp::format::kHeading6, 15},        {kelp::format::kLink, 17},
      {kelp::format::kHistoryListText, 24}, {kelp::format::kOrderedList, 26},
      {kelp::format::kDefinitionData, 32},  {kelp::format::kForm, 33},
      {kelp::format::kInputTimePicker, 46}, {kelp::format::kTableHeader, 51},
      {kelp::format::kImage, 52},           {kelp::format::kEndOfPage, 113},
  };
  // A failure prints only the two values, so the mismatched tag is found by its expected number.
  for (const Case& c : cases) EXPECT_EQ(c.code, c.expected);
}

TEST(KelpFormat, BitmapHeaderLayout) {
  EXPECT_EQ(kelp::format::kBitmapHeaderSize, 16u);
  EXPECT_EQ(kelp::format::kBitmapWidthAt, 0u);
  EXPECT_EQ(kelp::format::kBitmapHeightAt, 2u);
  EXPECT_EQ(kelp::format::kBitmapRowBytesAt, 4u);
  EXPECT_EQ(kelp::format::kBitmapDepthAt, 8u);
  // Depth and version are one byte each at 8 and 9; source starts at 10, and the last 16-bit field
  // at 14 ends exactly at the 16-byte header size.
  EXPECT_EQ(kelp::format::kBitmapVersionAt, 9u);
  EXPECT_EQ(kelp::format::kBitmapSourceAt, 10u);
  // The 16-bit fields are every even offset but the one holding the two
  // single bytes.
  EXPECT_EQ(std::vector<uint32_t>(std::begin(kelp::format::kBitmapWordFields),
                                  std::end(kelp::format::kBitmapWordFields)),
            (std::vector<uint32_t>{0, 2, 4, 6, 10, 12, 14}));
}

}  // namespace
