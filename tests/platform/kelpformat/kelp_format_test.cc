// The format facts the encoder and the readers share, against the byte
// values docs/markup-stream.md and docs/device-bitmap.md give.
#include "kelpformat/KelpFormat.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace {

TEST(KelpFormat, StreamBytesAreTheDocumentedOnes) {
  EXPECT_EQ(kelpformat::kTagRecord, 0x01);
  EXPECT_EQ(kelpformat::kElementEnd, 0x00);
  EXPECT_EQ(kelpformat::kParagraphBreak, 0x0C);
  EXPECT_EQ(kelpformat::kLineBreak, 0x0D);
  EXPECT_EQ(std::vector<uint8_t>(std::begin(kelpformat::kPageEnd),
                                 std::end(kelpformat::kPageEnd)),
            (std::vector<uint8_t>{0x01, 0x71}));
  EXPECT_EQ(std::vector<uint8_t>(std::begin(kelpformat::kImagePageHead),
                                 std::end(kelpformat::kImagePageHead)),
            (std::vector<uint8_t>{0x00, 0x01, 0x34, 0x01}));
}

TEST(KelpFormat, TagCodesAreTheDocumentedOnes) {
  struct Case {
    uint8_t code;
    uint8_t expected;
  };
  const Case cases[] = {
      {kelpformat::kAnchor, 0},           {kelpformat::kBold, 5},
      {kelpformat::kParagraph, 8},        {kelpformat::kHeading1, 10},
      {kelpformat::kHeading6, 15},        {kelpformat::kLink, 17},
      {kelpformat::kHistoryListText, 24}, {kelpformat::kOrderedList, 26},
      {kelpformat::kDefinitionData, 32},  {kelpformat::kForm, 33},
      {kelpformat::kInputTimePicker, 46}, {kelpformat::kTableHeader, 51},
      {kelpformat::kImage, 52},           {kelpformat::kEndOfPage, 113},
  };
  for (const Case& c : cases) EXPECT_EQ(c.code, c.expected);
}

TEST(KelpFormat, BitmapHeaderLayout) {
  EXPECT_EQ(kelpformat::kBitmapHeaderSize, 16u);
  EXPECT_EQ(kelpformat::kBitmapWidthAt, 0u);
  EXPECT_EQ(kelpformat::kBitmapHeightAt, 2u);
  EXPECT_EQ(kelpformat::kBitmapRowBytesAt, 4u);
  EXPECT_EQ(kelpformat::kBitmapDepthAt, 8u);
  EXPECT_EQ(kelpformat::kBitmapVersionAt, 9u);
  EXPECT_EQ(kelpformat::kBitmapSourceAt, 10u);
  // The 16-bit fields are every even offset but the one holding the two
  // single bytes.
  EXPECT_EQ(std::vector<uint32_t>(std::begin(kelpformat::kBitmapWordFields),
                                  std::end(kelpformat::kBitmapWordFields)),
            (std::vector<uint32_t>{0, 2, 4, 6, 10, 12, 14}));
}

}  // namespace
