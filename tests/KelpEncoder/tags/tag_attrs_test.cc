/*
 * Checks the attribute helpers: ASCII-only case-insensitive compares and prefix tests, exact
 * compares, character search and a signed decimal reader, each treating a null text as no match or
 * 0. KelpTagAttrs splits attribute text into KelpTagAttr entries that point into that text. Each
 * entry's in-place value queries are checked against the same helpers applied to a NUL-terminated
 * copy. TagValueText makes such a copy and reports a failed allocation through the caller's flag.
 */
#include "tags/TagAttrs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "frame/KelpEncoder.h"
#include "frame/KelpMemory.h"
#include "html/NumberParse.h"
#include "html/TagAttrList.h"

namespace {

TEST(TagKeywordTest, Comparisons) {
  EXPECT_TRUE(kelp::ascii::EqualsNoCase("Center", "CENTER"));
  EXPECT_FALSE(kelp::ascii::EqualsNoCase("Centered", "CENTER"));
  EXPECT_FALSE(kelp::ascii::EqualsNoCase("Cent", "CENTER"));
  // A null text never equals, nor starts with, a keyword.
  EXPECT_FALSE(kelp::ascii::EqualsNoCase(nullptr, "CENTER"));
  EXPECT_TRUE(kelp::ascii::StartsWithNoCase("centered", "CENTER"));
  EXPECT_FALSE(kelp::ascii::StartsWithNoCase("cent", "CENTER"));
  EXPECT_FALSE(kelp::ascii::StartsWithNoCase(nullptr, "CENTER"));
  EXPECT_TRUE(TagEquals("a", "a"));
  EXPECT_FALSE(TagEquals("A", "a"));
  EXPECT_FALSE(TagEquals("ab", "a"));
  EXPECT_FALSE(TagEquals(nullptr, "a"));
  EXPECT_TRUE(TagContains("50%", '%'));
  EXPECT_FALSE(TagContains("50", '%'));
  EXPECT_FALSE(TagContains(nullptr, '%'));
  // Bytes above 127 are never folded.
  EXPECT_FALSE(kelp::ascii::EqualsNoCase("\xe9", "\xc9"));
}

// The in-place comparisons fold only ASCII letters: every pair of bytes
// compares as the two bytes with a..z raised to A..Z would. Values and
// prefixes are tried with a non-literal keyword.
TEST(TagKeywordTest, CaseFoldingMatchesAsciiUpperCaseForEveryBytePair) {
  // Only a..z are raised, so bytes above 127 and all other bytes compare as they are.
  auto upper = [](int c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; };
  // Byte 0 is skipped because it would end the strings early.
  for (int a = 1; a < 256; ++a) {
    for (int b = 1; b < 256; ++b) {
      const bool same = upper(a) == upper(b);
      // The text is x, a, '=', a. The prefix test compares its first two bytes with X and b, and
      // in the attribute list a is both the second byte of the name and the whole value.
      const char text[] = {'x', static_cast<char>(a), '=', static_cast<char>(a), 0};
      const char keyword[] = {'X', static_cast<char>(b), 0};
      ASSERT_EQ(kelp::ascii::StartsWithNoCase(text, keyword), same) << a << " " << b;
      // These bytes would end the name right after the x, so the list checks do not apply to them.
      if (a == '=' || a == '>' || a == '<' || a == '"' || a == 32 ||
          (a >= 9 && a <= 13)) {
        continue;  // these end a name or a value
      }
      std::string attrs = std::string(text);
      const KelpTagAttrs list(attrs.data());
      ASSERT_EQ(list.stored(), 1u);
      const KelpTagAttr& attr = list.at(0);
      ASSERT_EQ(kelp::ascii::EqualsNoCase(attr.name(), keyword), same) << a << " " << b;
      const char value[] = {static_cast<char>(b), 0};
      ASSERT_EQ(attr.ValueIs(value), same) << a << " " << b;
    }
  }
}

TEST(TagKeywordTest, SignedDecimalReadsLikeAtoi) {
  // Leading white space is skipped, one sign is read, and reading stops at the first non-digit.
  // Results are held to plus or minus 2147483647, so 99999999999 gives 2147483647 and -99999999999
  // gives -2147483647. The text "--2" has no digit after its sign and gives 0.
  const std::pair<const char*, long> cases[] = {
      {"12", 12},          {"  -3x", -3},  {"+4", 4},
      {"", 0},             {"-", 0},       {"abc", 0},
      {"\t\n7", 7},        {"--2", 0},     {"99999999999", 2147483647L},
      {"-99999999999", -2147483647L},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(TagReadSignedDecimal(text), expected) << text;
  }
  EXPECT_EQ(TagReadSignedDecimal(nullptr), 0);
  // Spaces and tabs are skipped up to the first other byte.
  EXPECT_STREQ(TagSkipSpace(" \t x"), "x");
}

// Every in-place answer of an attribute must be the answer given for a
// NUL-terminated copy of its value, read by the library's number parser
// and keyword compares.
TEST(TagAttrInPlaceTest, AgreesWithTheValuesCopy) {
  const char* texts[] = {
      "",
      "   ",
      " border",
      " BORDER=3 width=\"50%\" align=Left",
      " colspan=\"  12  \" rowspan=007 height=65535 width=65536",
      " valign = bottom nowrap  align=\"center\"x=1",
      " width=99999999999999999999999999 size=-3 size=+2",
      " a=\"unclosed",
      " name=<b> other='single' =x",
      " WiDtH=\"12abc\" HEIGHT=abc",
      " align=\"\" valign= top",
      " x=\t7\t y=\"\t 8\"",
      " type=a TYPE=\"A\" type=I type=1 type=11 align=top ALIGN=Left",
      " align=centered ALIGN=RIGHTWARDS align=lef align=\"Top \"",
  };
  const char* keywords[] = {"LEFT", "CENTER", "RIGHT", "TOP", "BOTTOM", "12ABC"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    std::string attrs = text;
    int count = 0;
    for (const KelpTagAttr& attr : KelpTagAttrs(attrs.data())) {
      ++count;
      // The value is copied into a string, and a bare attribute is then compared as null, the way
      // a copying reader would hand it over.
      const std::string copy(attr.value());
      const char* value = attr.HasValue() ? copy.c_str() : nullptr;
      for (const char* keyword : keywords) {
        EXPECT_EQ(attr.ValueIs(keyword), kelp::ascii::EqualsNoCase(value, keyword)) << keyword;
        EXPECT_EQ(attr.ValueStartsWith(keyword), kelp::ascii::StartsWithNoCase(value, keyword))
            << keyword;
      }
      for (const char* exact : {"1", "a", "A", "i", "I", "Left", "top"}) {
        EXPECT_EQ(attr.ValueIsExactly(exact), TagEquals(value, exact)) << exact;
      }
      EXPECT_EQ(attr.ValueHas('%'), TagContains(value, '%'));
      // The in-place decimal must match the library parser with default 0, including for a null
      // value.
      EXPECT_EQ(attr.ValueDecimal(), KelpParseInt32(value, 0));
    }
    EXPECT_LE(count, 8);
  }
}

TEST(TagAttrInPlaceTest, ReadsNothingPastTheTextAndLeavesItAlone) {
  // The text ends right after a value: the scan stops at the NUL.
  std::vector<char> text = {' ', 'w', '=', '1', '2', '\0'};
  const KelpTagAttrs list(text.data());
  ASSERT_EQ(list.stored(), 1u);
  // The stored entry ends its name at the '=' without any byte of the text being changed, as the
  // check below confirms.
  EXPECT_EQ(list.at(0).name(), "w");
  EXPECT_EQ(list.at(0).ValueDecimal(), 12);
  EXPECT_EQ(text, (std::vector<char>{' ', 'w', '=', '1', '2', '\0'}));
}

TEST(TagValueTextTest, ShortAndLongValuesReadAsTheirCopies) {
  const std::string longValue(200, '7');
  const std::string text = " color=\"#FF8800\" size=" + longValue +
                           " face=\"" + std::string(63, 'x') + "\" e=\"" +
                           std::string(64, 'y') + "\" none";
  // The bare attribute "none" reads as an empty text.
  const std::vector<std::string> expected = {"#FF8800", longValue, std::string(63, 'x'),
                                             std::string(64, 'y'), ""};
  std::string attrs = text;
  size_t i = 0;
  for (const KelpTagAttr& attr : KelpTagAttrs(attrs.data())) {
    ASSERT_LT(i, expected.size());
    uint8_t failed = 0;
    TagValueText value(attr, &failed);
    EXPECT_EQ(value.text(), expected[i]) << i;
    EXPECT_EQ(failed, 0);
    ++i;
  }
  EXPECT_EQ(i, expected.size());
}

TEST(TagValueTextTest, FailedCopyMarksAndReadsEmpty) {
  std::string text = " size=\"" + std::string(100, '5') + "\"";
  const KelpTagAttrs list(text.data());
  ASSERT_EQ(list.stored(), 1u);
  uint8_t failed = 0;
  // With the first allocation failing, the 100-character value cannot be copied, so its text reads
  // empty and the flag is set to 1.
  KelpSetAllocFailAt(1);
  {
    TagValueText value(list.at(0), &failed);
    EXPECT_STREQ(value.text(), "");
  }
  KelpSetAllocFailAt(0);
  EXPECT_EQ(failed, 1);
}

}  // namespace
