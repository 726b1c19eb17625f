#include "html/NumberParse.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

// The encoder's StrToInt32 is a thin call of this reader and is covered in
// attr_scan_test.cc; these cases pin the free function that the tag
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

TEST(KelpParseInt32DecimalTest, ReadsAsTheNulTerminatedReaderDoesWithinTheSpan) {
  // The span reader must give what KelpParseInt32 gives for a copy of the
  // span, whatever lies after the span in memory.
  const char* values[] = {"12",    "12 34",      " 7 ",        "5<6",
                          "x1",    "-3",         "1 2",        "99999999999",
                          "2147483647",          "2147483648", "\t\n 42",
                          "0x10",  "+5",         "\xB2",       ""};
  std::vector<std::string> all(std::begin(values), std::end(values));
  all.push_back(std::string(300, '0') + "12");  // leading zeros do not count
  all.push_back(std::string(300, '9'));
  for (const std::string& value : all) {
    const std::string followed = value + "987";  // digits right after the span
    const std::string_view span(followed.data(), value.size());
    EXPECT_EQ(KelpParseInt32Decimal(span), KelpParseInt32(value.c_str(), 0)) << value;
  }
}

// Every reader of the library is a form of KelpReadDigits: how many digits
// it took matters to the callers that go on reading after the number.
TEST(KelpReadDigitsTest, ValueAndLength) {
  struct Case {
    const char* text;
    unsigned base;
    long value;
    size_t length;
  } cases[] = {
      {"", 10, 0, 0},          {"x", 10, 0, 0},          {"042x", 10, 42, 3},
      {" 5", 10, 0, 0},        {"1fG", 16, 31, 2},       {"1f", 10, 1, 1},
      {"2147483647", 10, 2147483647L, 10},
      {"2147483648", 10, 2147483647L, 10},
      {"7fffffff", 16, 2147483647L, 8},
      {"80000000", 16, 2147483647L, 8},
  };
  for (const Case& c : cases) {
    const KelpNumberRead read = KelpReadDigits(c.text, c.base);
    EXPECT_EQ(read.value, c.value) << c.text;
    EXPECT_EQ(read.length, c.length) << c.text;
  }
}

TEST(KelpParseSignedDecimalTest, SignAndSaturation) {
  const std::pair<const char*, long> cases[] = {
      {" -12x", -12},          {"+7", 7},         {"- 7", 0},
      {"--7", 0},              {"", 0},           {"-99999999999", -2147483647L},
      {"\t\n 3", 3},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(KelpParseSignedDecimal(text), expected) << text;
  }
}

}  // namespace
