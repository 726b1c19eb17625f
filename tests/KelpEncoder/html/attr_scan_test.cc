/*
 * Tests KelpEncoder::FindAttrValuePair and StrToInt32. FindAttrValuePair reads one name=value pair
 * at a cursor, moves the cursor past it and returns the name and value as copies that the caller
 * frees with KelpFree. StrToInt32 is the encoder's decimal or hex reader. ReadAll loops the pair
 * reader until it returns null, and the cases cover quoting, whitespace, tag delimiters, failed
 * allocations and clamping at the signed 32-bit maximum.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frame/KelpEncoder.h"

namespace {

using Pair = std::pair<std::string, std::optional<std::string>>;

// Reads every attribute of `text` the way a translator does.
std::vector<Pair> ReadAll(std::string text, std::string* rest = nullptr) {
  std::vector<Pair> pairs;
  char* cursor = text.data();
  // The guard caps the loop at 100 pairs, so a reader that never moves the cursor fails the test
  // instead of hanging.
  for (int guard = 0; guard < 100; ++guard) {
    char* value = reinterpret_cast<char*>(1);  // must be reset to null
    char* name = KelpEncoder::FindAttrValuePair(cursor, value);
    if (name == nullptr) {
      // A null name ends the list, and the reader must then have written null over the sentinel
      // set above.
      EXPECT_EQ(value, nullptr);
      break;
    }
    // A missing value is recorded as nullopt, which keeps it apart from any value that is present.
    pairs.emplace_back(name, value != nullptr ? std::optional<std::string>(value)
                                              : std::nullopt);
    KelpFree(name);
    KelpFree(value);
  }
  // The cursor is left where the reader stopped, which shows how much text the pairs used.
  if (rest != nullptr) *rest = cursor;
  return pairs;
}

TEST(FindAttrValuePairTest, AttributeLists) {
  struct Case {
    const char* text;
    std::vector<Pair> expected;
  };
  // Only double quotes delimit a value: single quotes stay in it, as in e='' and title='it''s'. A
  // quoted value keeps its leading whitespace but loses its trailing whitespace, and an empty or
  // all-whitespace one counts as no value. An unquoted value runs to whitespace, so a=b=c gives
  // b=c.
  const std::vector<Case> cases = {
      {"a = \"x y\"  b=c d", {{"a", "x y"}, {"b", "c"}, {"d", std::nullopt}}},
      {"e=''", {{"e", "''"}}},
      {"f=\"\"", {{"f", std::nullopt}}},
      {"", {}},
      {"   ", {}},
      {"HREF=Page.HTML", {{"HREF", "Page.HTML"}}},  // case kept
      {"alt=\" padded  \"", {{"alt", " padded"}}},  // leading kept, trailing cut
      {"alt=\"   \"", {{"alt", std::nullopt}}},      // whitespace only
      {"a=", {{"a", std::nullopt}}},
      {"a=   ", {{"a", std::nullopt}}},
      {"a=\"unterminated", {{"a", "unterminated"}}},
      {"title='it''s' x", {{"title", "'it''s'"}, {"x", std::nullopt}}},
      {"v=&amp;lt;", {{"v", "&amp;lt;"}}},  // references stay undecoded
      {"checked selected", {{"checked", std::nullopt}, {"selected", std::nullopt}}},
      {"\tw\n=\r\n12\tx=y", {{"w", "12"}, {"x", "y"}}},
      {"a=b=c", {{"a", "b=c"}}},
      {"=x", {}},  // an empty name ends the list
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadAll(c.text), c.expected) << c.text;
  }
}

TEST(FindAttrValuePairTest, StopsAtTagDelimiters) {
  std::string rest;
  // An unquoted value or a bare name stops at '>' and leaves it under the cursor.
  EXPECT_EQ(ReadAll("a=1 b>text", &rest),
            (std::vector<Pair>{{"a", "1"}, {"b", std::nullopt}}));
  EXPECT_EQ(rest, ">text");

  // Inside double quotes '>' and '<' still end both the value and the list. The closing quote and
  // any later pairs stay in the rest.
  EXPECT_EQ(ReadAll("a=\"x>y\" b=2", &rest), (std::vector<Pair>{{"a", "x"}}));
  EXPECT_EQ(rest, ">y\" b=2");

  EXPECT_EQ(ReadAll("a=\"x<y\"", &rest), (std::vector<Pair>{{"a", "x"}}));
  EXPECT_EQ(rest, "<y\"");

  EXPECT_EQ(ReadAll("a=x<b", &rest), (std::vector<Pair>{{"a", "x"}}));
  EXPECT_EQ(rest, "<b");

  EXPECT_EQ(ReadAll("a<b", &rest), (std::vector<Pair>{{"a", std::nullopt}}));
  EXPECT_EQ(rest, "<b");
}

TEST(FindAttrValuePairTest, CursorStepsOverClosingQuote) {
  // The closing quote is consumed, so the next pair may follow with no whitespace between them.
  std::string text = "a=\"1\"b=2";
  char* cursor = text.data();
  char* value = nullptr;
  char* name = KelpEncoder::FindAttrValuePair(cursor, value);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "a");
  EXPECT_STREQ(value, "1");
  EXPECT_STREQ(cursor, "b=2");
  KelpFree(name);
  KelpFree(value);
}

TEST(FindAttrValuePairTest, AllocationFailures) {
  std::string text = "name=value";
  // The name's copy fails: no attribute.
  char* cursor = text.data();
  char* value = nullptr;
  // As used here, the first allocation is the name's copy and the second is the value's copy; zero
  // turns the failure off.
  KelpSetAllocFailAt(1);
  EXPECT_EQ(KelpEncoder::FindAttrValuePair(cursor, value), nullptr);
  EXPECT_EQ(value, nullptr);
  // The value's copy fails: the name comes back without a value.
  cursor = text.data();
  KelpSetAllocFailAt(2);
  char* name = KelpEncoder::FindAttrValuePair(cursor, value);
  // Turned off at once so that no later allocation in the test is made to fail.
  KelpSetAllocFailAt(0);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "name");
  EXPECT_EQ(value, nullptr);
  KelpFree(name);
}

TEST(FindAttrValuePairTest, NullCursorGivesNoAttribute) {
  char* cursor = nullptr;
  char* value = nullptr;
  EXPECT_EQ(KelpEncoder::FindAttrValuePair(cursor, value), nullptr);
  EXPECT_EQ(value, nullptr);
}

TEST(StrToInt32Test, DecimalAndHex) {
  KelpEncoder encoder(nullptr, 0, nullptr, 0);
  struct Case {
    const char* text;
    unsigned char hex;
    long expected;
  };
  // No sign is read, so "-5" and "+5" give 0. In hex, "0x1f" stops at the 'x' after its 0 and
  // gives 0.
  const Case cases[] = {
      {" 42x", 0, 42},
      {"ff", 1, 255},
      {"", 0, 0},
      {"", 1, 0},
      {"\t\n\v\f\r 7", 0, 7},
      {"-5", 0, 0},  // no sign is read
      {"+5", 0, 0},
      {"12ab", 0, 12},
      {"0x1f", 1, 0},  // the text's own prefix is not a digit run
      {"1F", 1, 31},
      {"C0C0C0", 1, 0xC0C0C0},
      {"ffg", 1, 255},
      {"2147483647", 0, 2147483647},
      {"7fffffff", 1, 2147483647},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(encoder.StrToInt32(const_cast<char*>(c.text), c.hex), c.expected)
        << '"' << c.text << "\" hex=" << int(c.hex);
  }
  EXPECT_EQ(encoder.StrToInt32(nullptr, 0), 0);
}

// Values past 2147483647 clamp to it rather than wrap, in both bases, however many digits follow.
TEST(StrToInt32Test, ValuesBeyondTheSignedRangeSaturate) {
  KelpEncoder encoder(nullptr, 0, nullptr, 0);
  struct Case {
    std::string text;
    unsigned char hex;
  };
  const Case cases[] = {
      {"2147483648", 0},
      {"4294967296", 0},
      {"99999999999999999999", 0},  // beyond 64 bits too
      {"80000000", 1},
      {"ffffffffffffffffff", 1},
      {std::string(127, '9'), 0},  // fills the work buffer exactly
      {std::string(128, '9'), 0},  // one more than it holds
      {std::string(10000, '7'), 0},
      {std::string(10000, 'a'), 1},
  };
  for (const Case& c : cases) {
    // Each case is copied into a mutable string because StrToInt32 takes a char pointer.
    std::string text = c.text;
    EXPECT_EQ(encoder.StrToInt32(text.data(), c.hex), 2147483647L)
        << text.substr(0, 30) << " hex=" << int(c.hex);
  }
}

// Leading zeros never push a value to the maximum. 500 zeros then "123" still read as 123, and 500
// zeros then "1A" in hex read as 26.
TEST(StrToInt32Test, LongRunsOfLeadingZerosKeepTheirValue) {
  KelpEncoder encoder(nullptr, 0, nullptr, 0);
  std::string decimal = std::string(500, '0') + "123";
  EXPECT_EQ(encoder.StrToInt32(decimal.data(), 0), 123);
  std::string hex = std::string(500, '0') + "1A";
  EXPECT_EQ(encoder.StrToInt32(hex.data(), 1), 26);
  std::string zeros(1000, '0');
  EXPECT_EQ(encoder.StrToInt32(zeros.data(), 0), 0);
}

}  // namespace
