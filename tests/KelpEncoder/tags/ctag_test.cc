/*
 * Tests the shared CTag helpers that the tags build on: the default Pack, ALIGN parsing, colour
 * parsing and writing, and the integer reader. The default Pack ignores attributes and writes 0x01
 * followed by the low byte of the tag code. Validity and the first state come from the tag table.
 */
#include "tags/CTag.h"

#include <gtest/gtest.h>

#include <string>

#include "tags_helpers.h"

namespace {

using CTagTest = TagTest;

TEST_F(CTagTest, BaseWritesTheLowByteOfItsCodeAndAsksTheTagTable) {
  CTag bold(B, kelpTagBold, &e);
  EXPECT_EQ(Pack(bold, " class=x"), 1);
  EXPECT_EQ(Out(), (Bytes{0x01, 5}));
  EXPECT_EQ(bold.CheckValidity(nullptr), 1);
  EXPECT_EQ(bold.GetFirstKelpState(nullptr), kelpStateBold);

  ClearOutput();
  CTag endOfPage(kelpHtmlTagNone, kelpTagEndOfPage, &e);
  Pack(endOfPage, nullptr);
  EXPECT_EQ(Out(), (Bytes{0x01, 113}));

  CTag table(TABLE, kelpTagTable, &e);
  EXPECT_EQ(table.GetFirstKelpState(nullptr), kelpStateTable);
}

// ParseTagForAlign is static and takes the attribute text and a default. It returns the default
// for a null pointer, a missing ALIGN, an ALIGN without a value, or any value that is not exactly
// left, center or right, in any case and optionally quoted.
TEST(ParseTagForAlignTest, FirstAlignDecidesWholeValueCaseIgnored) {
  struct Case {
    const char* attrs;
    KelpAlignEnum def;
    KelpAlignEnum expected;
  };
  const Case cases[] = {
      {"", kelpAlignRight, kelpAlignRight},
      {" align=left", kelpAlignRight, kelpAlignLeft},
      {" ALIGN=Right", kelpAlignLeft, kelpAlignRight},
      {" class=c Align=\"center\"", kelpAlignLeft, kelpAlignCenter},
      {" align=centered", kelpAlignRight, kelpAlignRight},  // whole value
      {" align=middle", kelpAlignLeft, kelpAlignLeft},
      {" align", kelpAlignCenter, kelpAlignCenter},  // no value
      // Only the first ALIGN counts, even when its value is unusable.
      {" align=bogus align=right", kelpAlignLeft, kelpAlignLeft},
      {" align=right align=left", kelpAlignLeft, kelpAlignRight},
  };
  for (const Case& c : cases) {
    std::string text = c.attrs;
    EXPECT_EQ(CTag::ParseTagForAlign(text.data(), c.def), c.expected)
        << c.attrs;
  }
  EXPECT_EQ(CTag::ParseTagForAlign(nullptr, kelpAlignCenter), kelpAlignCenter);
}

using ColorTest = TagTest;

// A value starting with # is read as up to three two-character hex groups. Each group takes hex
// digits up to the first other character, and a short tail counts as absent digits, so #ABC gives
// 0xAB = 171, 0xC = 12 and 0. Any other value must start with one of the sixteen names, ignoring
// case. On success the fourth byte is set to 0.
TEST_F(ColorTest, ParsesHashValuesAndTheSixteenNames) {
  struct Case {
    const char* value;
    uint8_t red, green, blue;
  };
  const Case cases[] = {
      {"#FF8000", 255, 128, 0},
      {"#ff8000", 255, 128, 0},
      {"#zz0000", 0, 0, 0},     // a group that is not hexadecimal is 0
      {"#1z2y3x", 1, 2, 3},     // hex digits up to the first other character
      {"#0000FFjunk", 0, 0, 255},  // characters after six are not read
      {"#", 0, 0, 0},
      {"#F8", 248, 0, 0},       // missing characters are absent digits
      {"#ABC", 171, 12, 0},
      {"#12345", 18, 52, 5},
      {"black", 0, 0, 0},
      {"silver", 192, 192, 192},
      {"gray", 128, 128, 128},
      {"white", 255, 255, 255},
      {"maroon", 128, 0, 0},
      {"red", 255, 0, 0},
      {"purple", 128, 0, 128},
      {"fuchsia", 255, 0, 255},
      {"green", 0, 128, 0},
      {"lime", 0, 255, 0},
      {"olive", 128, 128, 0},
      {"yellow", 255, 255, 0},
      {"navy", 0, 0, 128},
      {"Navy", 0, 0, 128},
      {"blue", 0, 0, 255},
      {"teal", 0, 128, 128},
      {"aqua", 0, 255, 255},
      {"reddish", 255, 0, 0},  // names are prefixes of the value
      {"GREENISH", 0, 128, 0},
  };
  CTag tag(FONT, kelpTagFont, &e);
  for (const Case& c : cases) {
    std::string text = c.value;
    char* value = text.data();
    ColorType color{9, 9, 9, 9};
    EXPECT_EQ(tag.ParseColorAttribute(value, &color), 1) << c.value;
    EXPECT_EQ(color, (ColorType{c.red, c.green, c.blue, 0})) << c.value;
  }
}

TEST_F(ColorTest, UnknownValuesLeaveTheColourAlone) {
  CTag tag(FONT, kelpTagFont, &e);
  // An unknown name, a value shorter than a name, an empty value, hex without the hash and a
  // leading space all return 0 and leave the colour unwritten.
  for (const char* v : {"grey", "re", "", "ff0000", " red", "orange"}) {
    std::string text = v;
    char* value = text.data();
    ColorType color{1, 2, 3, 4};
    EXPECT_EQ(tag.ParseColorAttribute(value, &color), 0) << v;
    EXPECT_EQ(color, (ColorType{1, 2, 3, 4})) << v;
  }
  char* none = nullptr;
  ColorType color{1, 2, 3, 4};
  EXPECT_EQ(tag.ParseColorAttribute(none, &color), 0);
}

TEST_F(ColorTest, PackColorWritesRedGreenBlue) {
  CTag tag(FONT, kelpTagFont, &e);
  // Only red, green and blue are written; the fourth byte is dropped.
  EXPECT_EQ(tag.PackColor(ColorType{1, 2, 3, 4}), 1);
  EXPECT_EQ(Out(), (Bytes{1, 2, 3}));
}

TEST_F(CTagTest, StrToInt32MatchesTheEncoderReader) {
  // Each reader gets its own copy of the text, so neither call sees the other's buffer. The second
  // value in each pair selects hex reading.
  const std::pair<const char*, unsigned char> cases[] = {
      {" 42x", 0}, {"ff", 1}, {"", 0},         {"-5", 0},
      {"+7", 0},   {"FfZ", 1}, {"99999999999", 0}, {"\t\n 12", 0},
      {"0x10", 1}, {"12%", 0},
  };
  for (const auto& [text, hex] : cases) {
    std::string a = text;
    std::string b = text;
    EXPECT_EQ(CTag::StrToInt32(a.data(), hex), e.StrToInt32(b.data(), hex))
        << text;
  }
  std::string t = " 42x";
  // Leading white space is skipped and reading stops at the first non-digit, so " 42x" gives 42.
  EXPECT_EQ(CTag::StrToInt32(t.data(), 0), 42);
  t = "ff";
  EXPECT_EQ(CTag::StrToInt32(t.data(), 1), 255);
  t = "";
  EXPECT_EQ(CTag::StrToInt32(t.data(), 0), 0);
}

}  // namespace
