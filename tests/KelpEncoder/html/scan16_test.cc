#include "html/Scan16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Every byte value at every position of a block, among fillers of each
// kind (plain text, space, tag end): the calls the scanners use answer as
// their plain twins do (in a build without vector code they are the twins).
TEST(Scan16Test, CallsAgreeWithTheirPlainTwinsForEveryByteAtEveryPosition) {
  const char fillers[] = {'a', ' ', '>', '\xe9'};
  for (const char filler : fillers) {
    for (int value = 0; value < 256; ++value) {
      for (size_t at = 0; at < kelp::scan16::kWidth; ++at) {
        std::string block(kelp::scan16::kWidth, filler);
        block[at] = static_cast<char>(value);
        const char* p = block.data();
        ASSERT_EQ(kelp::scan16::Any4('>', 0, '\n', '\r')(p),
                  kelp::scan16::MatchAny4Plain(p, '>', 0, '\n', '\r'))
            << value << " at " << at;
        ASSERT_EQ(kelp::scan16::NonPlain(p), kelp::scan16::NonPlainPlain(p))
            << value << " at " << at;
        uint8_t out[16];
        uint8_t plainOut[16];
        const kelp::scan16::FoldMasks fold = kelp::scan16::FoldSpaces(p, out);
        const kelp::scan16::FoldMasks plain = kelp::scan16::FoldSpacesPlain(p, plainOut);
        ASSERT_EQ(fold.spaces, plain.spaces) << value << " at " << at;
        ASSERT_EQ(fold.lineFeeds, plain.lineFeeds) << value << " at " << at;
        ASSERT_EQ(std::string(out, out + 16), std::string(plainOut, plainOut + 16))
            << value << " at " << at;
      }
    }
  }
}

// The plain twins themselves, against known answers.
TEST(Scan16Test, PlainTwinsKnownAnswers) {
  const char block[] = "ab<d&f\tg\nh\x80i\x9f \r>";
  EXPECT_EQ(kelp::scan16::MatchAny4Plain(block, '>', 0, '\n', '\r'), (1u << 8) | (1u << 14) | (1u << 15));
  EXPECT_EQ(kelp::scan16::NonPlainPlain(block),
            (1u << 2) | (1u << 4) | (1u << 6) | (1u << 8) | (1u << 10) | (1u << 13) |
                (1u << 14));  // '>' and 159 are plain text
  uint8_t out[16];
  const kelp::scan16::FoldMasks fold = kelp::scan16::FoldSpacesPlain(block, out);
  EXPECT_EQ(fold.spaces, (1u << 6) | (1u << 8) | (1u << 13) | (1u << 14));
  EXPECT_EQ(fold.lineFeeds, 1u << 8);
  EXPECT_EQ(std::string(out, out + 16), std::string("ab<d&f g h\x80i\x9f  >"));
}

}  // namespace
