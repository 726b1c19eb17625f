/*
 * Checks FONT and BASEFONT. FONT opens a new font stack level. It writes a colour record (code 2)
 * for a usable COLOR and a size record (code 4) when the size in force changes. BASEFONT opens no
 * level, moves the base size and gives its colour to the bottom entry. Written sizes are kept
 * within 1 to 7.
 */
#include "tags/FontTags.h"

#include <gtest/gtest.h>

#include <string>

#include "tags/FormatTags.h"
#include "tags_helpers.h"

namespace {

using FontTagsTest = TagTest;

TEST_F(FontTagsTest, SizeAndColourRecords) {
  // The size record writes the low byte of its value, so 0x105 gives 5. The colour record drops
  // the fourth byte.
  CFontSizeTag size(kelpHtmlTagNone, kelpTagFontSize, &e, 0x105);
  EXPECT_EQ(Pack(size, nullptr), 1);
  CTextColorTag color(kelpHtmlTagNone, kelpTagTextColor, &e,
                      ColorType{10, 20, 30, 40});
  EXPECT_EQ(Pack(color, nullptr), 1);
  EXPECT_EQ(Out(), (Bytes{0x01, 4, 5, 0x01, 2, 10, 20, 30}));
}

struct FontCase {
  const char* attrs;
  Bytes expected;
  int8_t diff;  // size difference of the new level
};

TEST_F(FontTagsTest, FontSizeWithBaseThree) {
  // With base 3, each SIZE sets the level's difference. A signed value is the difference itself,
  // and a plain number n gives n − 3. The written size is 3 plus the difference, limited to 1..7,
  // so size=9 gives difference 6 and record 7. The difference is 8 bits, so +200 becomes −56 and
  // writes 1. A record appears only when the size changes, which is why a repeated +1 writes once.
  const FontCase cases[] = {
      {" SIZE=+1", {0x01, 4, 4}, 1},
      {" size=3", {}, 0},  // no change: no record, the level is still opened
      {" size=9", {0x01, 4, 7}, 6},
      {" size=0", {0x01, 4, 1}, -3},
      {" size=-9", {0x01, 4, 1}, -9},
      {" size=+0", {}, 0},
      {" size=\" +2\"", {0x01, 4, 5}, 2},  // leading white space skipped
      {" size=abc", {0x01, 4, 1}, -3},      // no digits: absolute 0
      {" size=+x", {}, 0},                  // no digits after the sign: +0
      {" size=4px", {0x01, 4, 4}, 1},
      {" size=+200", {0x01, 4, 1}, -56},    // 8-bit difference and size
      {" size", {}, 0},                     // no value: skipped
      {" size=+1 size=+1", {0x01, 4, 4}, 1},  // second one changes nothing
      {" size=+1 size=-1", {0x01, 4, 4, 0x01, 4, 2}, -1},
      {"", {}, 0},
  };
  for (const FontCase& c : cases) {
    e.InitFontStack();
    e.baseFontSize = 3;
    ClearOutput();
    EXPECT_EQ(Run(FONT, c.attrs), c.expected) << c.attrs;
    EXPECT_EQ(lastResult, 1) << c.attrs;
    EXPECT_EQ(e.fontStackTop(), 1) << c.attrs;
    EXPECT_EQ(e.GetCurrentFontDiff(), c.diff) << c.attrs;
    EXPECT_EQ(e.fontStack()[0].sizeDiff, 0) << c.attrs;
  }
}

TEST_F(FontTagsTest, FontSizeIsRelativeToTheBaseItWasMadeWith) {
  e.baseFontSize = 5;
  // With base 5, +1 writes 6 and opens a level with difference 1.
  EXPECT_EQ(Run(FONT, " size=+1"), (Bytes{0x01, 4, 6}));
  ClearOutput();
  // Inside that level (difference 1) an absolute size equal to base + 1
  // changes nothing.
  EXPECT_EQ(Run(FONT, " size=6"), Bytes{});
  EXPECT_EQ(e.fontStackTop(), 2);
}

TEST_F(FontTagsTest, ColourComesBeforeSizeInAttributeOrder) {
  EXPECT_EQ(Run(FONT, " COLOR=red SIZE=+2"),
            (Bytes{0x01, 2, 255, 0, 0, 0x01, 4, 5}));
  EXPECT_EQ(e.GetCurrentFontState()->color, (ColorType{255, 0, 0, 0}));
  EXPECT_EQ(e.fontStack()[0].color, (ColorType{0, 0, 0, 0}));
}

TEST_F(FontTagsTest, UnknownColourIsIgnoredAndTheLevelInheritsTheColour) {
  e.AlterFontStackColor(ColorType{0, 0, 128, 0});
  EXPECT_EQ(Run(FONT, " color=grey face=arial"), Bytes{});
  EXPECT_EQ(lastResult, 1);
  EXPECT_EQ(e.fontStackTop(), 1);
  EXPECT_EQ(e.GetCurrentFontState()->color, (ColorType{0, 0, 128, 0}));
}

TEST_F(FontTagsTest, DeepNestingStaysAtTheLastEntry) {
  // Levels past 125 reuse the last entry, so the top stays at 125.
  for (int i = 1; i <= 130; ++i) {
    ClearOutput();
    Run(FONT, " size=+1");
    EXPECT_EQ(e.fontStackTop(), i < 126 ? i : 125) << i;
  }
}

struct BaseFontCase {
  const char* attrs;
  uint8_t base;
  int8_t diff;  // size difference in force
  Bytes expected;
  uint8_t newBase;
};

TEST_F(FontTagsTest, BaseFontSize) {
  // BASEFONT SIZE sets the base: a plain number sets it directly, and a signed one moves it from
  // the current base. The result keeps 8 bits and is then limited to 1..7, so 300 becomes 44 and
  // then 7. Each SIZE acts in turn, so in size=2 size=+1 the +1 counts from the new base 2. No
  // record is written inside a level with difference 1, or when the base does not change.
  const BaseFontCase cases[] = {
      {" SIZE=5", 3, 0, {0x01, 4, 5}, 5},
      {" SIZE=5", 3, 1, {}, 5},  // inside FONT SIZE=+1: no record
      {" size=+9", 3, 0, {0x01, 4, 7}, 7},
      {" size=-9", 3, 0, {0x01, 4, 1}, 1},
      {" size=-1", 4, 0, {0x01, 4, 3}, 3},  // relative to the current base
      {" size=3", 3, 0, {}, 3},
      {" size=12", 3, 0, {0x01, 4, 7}, 7},
      {" size=0", 3, 0, {0x01, 4, 1}, 1},
      {" size=300", 3, 0, {0x01, 4, 7}, 7},  // 8 bits: 44, limited to 7
      {" size", 3, 0, {}, 3},
      {" size=2 size=+1", 3, 0, {0x01, 4, 2, 0x01, 4, 3}, 3},
  };
  for (const BaseFontCase& c : cases) {
    e.InitFontStack();
    e.AlterFontStackSize(c.diff);
    e.baseFontSize = c.base;
    ClearOutput();
    EXPECT_EQ(Run(BASEFONT, c.attrs), c.expected) << c.attrs;
    EXPECT_EQ(lastResult, 1);
    EXPECT_EQ(e.baseFontSize, c.newBase) << c.attrs;
    EXPECT_EQ(e.fontStackTop(), 0) << "BASEFONT opens no level";
  }
}

TEST_F(FontTagsTest, BaseFontColourGoesToTheTopLevel) {
  // Only the colour writes a record here, because SIZE=3 equals the base.
  EXPECT_EQ(Run(BASEFONT, " color=#000080 size=3"), (Bytes{0x01, 2, 0, 0, 128}));
  EXPECT_EQ(e.fontStack()[0].color, (ColorType{0, 0, 128, 0}));
  ClearOutput();
  EXPECT_EQ(Run(BASEFONT, " color=nonsense"), Bytes{});
  EXPECT_EQ(e.fontStack()[0].color, (ColorType{0, 0, 128, 0}));
}

}  // namespace
