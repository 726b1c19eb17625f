#include "html/NumberParse.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The encoder's StrToInt32 is a thin call of this reader and is covered in
// attributes_test.cc; these cases pin the free function that the tag
// translators call directly.
TEST(KelpParseInt32Test, ReadsTheLeadingNumber) {
  EXPECT_EQ(KelpParseInt32("120", 0), 120);
  EXPECT_EQ(KelpParseInt32("  120%", 0), 120);
  EXPECT_EQ(KelpParseInt32("abc", 0), 0);
  EXPECT_EQ(KelpParseInt32("abc", 1), 0xabc);
  EXPECT_EQ(KelpParseInt32("FfFfFf", 1), 0xffffff);
  EXPECT_EQ(KelpParseInt32(nullptr, 1), 0);
}

TEST(KelpParseInt32Test, SaturatesAtTheSignedMaximum) {
  EXPECT_EQ(KelpParseInt32("2147483647", 0), 2147483647L);
  EXPECT_EQ(KelpParseInt32("2147483648", 0), 2147483647L);
  EXPECT_EQ(KelpParseInt32("123456789012", 0), 2147483647L);
  EXPECT_EQ(KelpParseInt32(std::string(300, '5').c_str(), 0), 2147483647L);
  EXPECT_EQ(KelpParseInt32(std::string(300, 'f').c_str(), 1), 2147483647L);
}

}  // namespace
