#include "tags/TagAttrs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "frame/KelpEncoder.h"
#include "frame/KelpMemory.h"
#include "html/NumberParse.h"

namespace {

TEST(TagAttrWalkerTest, WalksNamesAndValuesWithoutMovingTheCaller) {
  std::string text = " Align=\"x y\"  border NAME=n>";
  char* attrs = text.data();
  char* const start = attrs;
  TagAttrWalker walk(attrs);
  std::vector<std::pair<bool, std::string>> seen;
  ASSERT_TRUE(walk.Next());
  EXPECT_TRUE(walk.NameIs("ALIGN"));
  EXPECT_TRUE(walk.NameIs("align"));
  EXPECT_FALSE(walk.NameIs("ALIGNX"));
  EXPECT_STREQ(walk.value(), "x y");
  ASSERT_TRUE(walk.Next());
  EXPECT_TRUE(walk.NameIs("BORDER"));
  EXPECT_FALSE(walk.HasValue());
  ASSERT_TRUE(walk.Next());
  EXPECT_TRUE(walk.NameIs("name"));
  char* taken = walk.TakeValue();
  EXPECT_STREQ(taken, "n");
  EXPECT_EQ(walk.value(), nullptr);  // the walker forgot what it handed over
  KelpFree(taken);
  EXPECT_FALSE(walk.Next());
  EXPECT_FALSE(walk.Next());
  EXPECT_EQ(attrs, start);
}

TEST(TagAttrWalkerTest, FailedValueCopyMarksTheEncoderAndNeverReadsAsNull) {
  KelpEncoder encoder(nullptr, 0, nullptr, 0);
  std::string text = " href=\"a.html\" title=t";
  TagAttrWalker walk(text.data(), &encoder);
  ASSERT_TRUE(walk.Next());
  EXPECT_TRUE(walk.HasValue());  // in place: nothing allocated
  KelpSetAllocFailAt(1);
  char* value = walk.value();
  KelpSetAllocFailAt(0);
  ASSERT_NE(value, nullptr);
  EXPECT_STREQ(value, "");
  EXPECT_EQ(encoder.allocationFailed, 1);
  EXPECT_EQ(walk.TakeValue(), nullptr);
  ASSERT_TRUE(walk.Next());
  EXPECT_STREQ(walk.value(), "t");
}

TEST(TagAttrWalkerTest, NullAndEmptyTextsHaveNoAttributes) {
  TagAttrWalker none(nullptr);
  EXPECT_FALSE(none.Next());
  std::string empty;
  TagAttrWalker walk(empty.data());
  EXPECT_FALSE(walk.Next());
}

TEST(TagKeywordTest, Comparisons) {
  EXPECT_TRUE(kelp_ascii::EqualsNoCase("Center", "CENTER"));
  EXPECT_FALSE(kelp_ascii::EqualsNoCase("Centered", "CENTER"));
  EXPECT_FALSE(kelp_ascii::EqualsNoCase("Cent", "CENTER"));
  EXPECT_FALSE(kelp_ascii::EqualsNoCase(nullptr, "CENTER"));
  EXPECT_TRUE(kelp_ascii::StartsWithNoCase("centered", "CENTER"));
  EXPECT_FALSE(kelp_ascii::StartsWithNoCase("cent", "CENTER"));
  EXPECT_FALSE(kelp_ascii::StartsWithNoCase(nullptr, "CENTER"));
  EXPECT_TRUE(TagEquals("a", "a"));
  EXPECT_FALSE(TagEquals("A", "a"));
  EXPECT_FALSE(TagEquals("ab", "a"));
  EXPECT_FALSE(TagEquals(nullptr, "a"));
  EXPECT_TRUE(TagContains("50%", '%'));
  EXPECT_FALSE(TagContains("50", '%'));
  EXPECT_FALSE(TagContains(nullptr, '%'));
  // Bytes above 127 are never folded.
  EXPECT_FALSE(kelp_ascii::EqualsNoCase("\xe9", "\xc9"));
}

// The in-place comparisons fold only ASCII letters: every pair of bytes
// compares as the two bytes with a..z raised to A..Z would. Names, values
// and prefixes are tried in both orders and with a non-literal keyword.
TEST(TagKeywordTest, CaseFoldingMatchesAsciiUpperCaseForEveryBytePair) {
  auto upper = [](int c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; };
  for (int a = 1; a < 256; ++a) {
    for (int b = 1; b < 256; ++b) {
      const bool same = upper(a) == upper(b);
      const char text[] = {'x', static_cast<char>(a), '=', static_cast<char>(a), 0};
      const char keyword[] = {'X', static_cast<char>(b), 0};
      ASSERT_EQ(kelp_ascii::StartsWithNoCase(text, keyword), same) << a << " " << b;
      if (a == '=' || a == '>' || a == '<' || a == '"' || a == 32 ||
          (a >= 9 && a <= 13)) {
        continue;  // these end a name or a value
      }
      std::string attrs = std::string(text);
      TagAttrWalker walk(attrs.data());
      ASSERT_TRUE(walk.Next());
      ASSERT_EQ(walk.NameIs(keyword), same) << a << " " << b;
      const char value[] = {static_cast<char>(b), 0};
      ASSERT_EQ(walk.ValueIs(value), same) << a << " " << b;
    }
  }
}

TEST(TagAttrWalkerTest, NamesAndValuesOfOtherLengthsNeverMatch) {
  std::string text = "ALIGN=CENTER al=c";
  TagAttrWalker walk(text.data());
  ASSERT_TRUE(walk.Next());
  for (const char* other : {"", "A", "ALIG", "ALIGNS", "ALIGN\x01"}) {
    EXPECT_FALSE(walk.NameIs(other)) << other;
  }
  EXPECT_TRUE(walk.NameIs("AlIgN"));
  for (const char* other : {"", "CENTE", "CENTERS"}) EXPECT_FALSE(walk.ValueIs(other)) << other;
  EXPECT_TRUE(walk.ValueIs("center"));
  ASSERT_TRUE(walk.Next());
  EXPECT_FALSE(walk.NameIs("ALIGN"));
  EXPECT_FALSE(walk.ValueIs("CENTER"));
  EXPECT_FALSE(walk.NameIs(nullptr));
  EXPECT_FALSE(walk.ValueIs(nullptr));
}

TEST(TagKeywordTest, SignedDecimalReadsLikeAtoi) {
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
  EXPECT_STREQ(TagSkipSpace(" \t x"), "x");
}

}  // namespace

namespace {

// Every in-place answer must be the answer given for a copy of the value,
// read by the library's number parser and keyword compares.
TEST(TagAttrWalkerInPlaceTest, AgreesWithTheCopyingWalker) {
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
  const char* names[] = {"BORDER", "WIDTH", "ALIGN", "VALIGN", "COLSPAN",
                         "ROWSPAN", "HEIGHT", "NOWRAP", "SIZE", "A", "X", "Y"};
  const char* keywords[] = {"LEFT", "CENTER", "RIGHT", "TOP", "BOTTOM", "12ABC"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    std::string a = text;
    std::string b = text;
    TagAttrWalker copying(a.data());
    TagAttrWalker inPlace(b.data());
    int count = 0;
    while (true) {
      const bool more = copying.Next();
      ASSERT_EQ(inPlace.Next(), more);
      if (!more) break;
      ++count;
      for (const char* name : names) {
        EXPECT_EQ(inPlace.NameIs(name), copying.NameIs(name)) << name;
      }
      ASSERT_EQ(inPlace.HasValue(), copying.HasValue());
      const char* value = copying.value();
      for (const char* keyword : keywords) {
        EXPECT_EQ(inPlace.ValueIs(keyword), kelp_ascii::EqualsNoCase(value, keyword))
            << keyword;
      }
      for (const char* exact : {"1", "a", "A", "i", "I", "Left", "top"}) {
        EXPECT_EQ(inPlace.ValueIsExactly(exact), TagEquals(value, exact)) << exact;
      }
      for (const char* keyword : keywords) {
        EXPECT_EQ(inPlace.ValueStartsWith(keyword),
                  kelp_ascii::StartsWithNoCase(value, keyword))
            << keyword;
      }
      EXPECT_EQ(inPlace.ValueHas('%'), TagContains(value, '%'));
      EXPECT_EQ(inPlace.ValueDecimal(), KelpParseInt32(value, 0));
    }
    EXPECT_LE(count, 8);
  }
}

TEST(TagAttrWalkerInPlaceTest, ReadsNothingPastTheText) {
  // The text ends right after a value: the walker stops at the NUL.
  std::vector<char> text = {' ', 'w', '=', '1', '2', '\0'};
  TagAttrWalker walk(text.data());
  ASSERT_TRUE(walk.Next());
  EXPECT_TRUE(walk.NameIs("W"));
  EXPECT_EQ(walk.ValueDecimal(), 12);
  EXPECT_FALSE(walk.Next());
  EXPECT_FALSE(walk.Next());

  TagAttrWalker none(nullptr);
  EXPECT_FALSE(none.Next());
  EXPECT_FALSE(none.HasValue());
  EXPECT_EQ(none.ValueDecimal(), 0);
  EXPECT_FALSE(none.ValueIs("LEFT"));
  EXPECT_FALSE(none.ValueHas('%'));
}

TEST(TagAttrWalkerInPlaceTest, LeavesTheCallersTextAlone) {
  char text[] = " align=right";
  char* attrs = text;
  TagAttrWalker walk(attrs);
  while (walk.Next()) {
  }
  EXPECT_EQ(attrs, text);
  EXPECT_STREQ(text, " align=right");
}

}  // namespace

namespace {

TEST(TagValueTextTest, ShortAndLongValuesReadAsTheirCopies) {
  const std::string longValue(200, '7');
  const std::string text = " color=\"#FF8800\" size=" + longValue +
                           " face=\"" + std::string(63, 'x') + "\" e=\"" +
                           std::string(64, 'y') + "\" none";
  std::string a = text;
  std::string b = text;
  TagAttrWalker copying(a.data());
  TagAttrWalker inPlace(b.data());
  while (copying.Next()) {
    ASSERT_TRUE(inPlace.Next());
    uint8_t failed = 0;
    TagValueText value(inPlace, &failed);
    const char* expected = copying.value();
    EXPECT_STREQ(value.text(), expected != nullptr ? expected : "");
    EXPECT_EQ(failed, 0);
  }
  EXPECT_FALSE(inPlace.Next());
}

}  // namespace

namespace {

TEST(TagValueTextTest, FailedCopyMarksAndReadsEmpty) {
  std::string text = " size=\"" + std::string(100, '5') + "\"";
  TagAttrWalker walk(text.data());
  ASSERT_TRUE(walk.Next());
  uint8_t failed = 0;
  KelpSetAllocFailAt(1);
  {
    TagValueText value(walk, &failed);
    EXPECT_STREQ(value.text(), "");
  }
  KelpSetAllocFailAt(0);
  EXPECT_EQ(failed, 1);
}

}  // namespace
