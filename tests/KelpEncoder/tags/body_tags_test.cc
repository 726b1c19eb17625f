/*
 * Checks that BODY turns each usable colour attribute into its own record, in attribute order.
 * BGCOLOR writes code 1, TEXT writes code 2, and each link colour writes code 3 with a kind byte:
 * 0 for LINK, 1 for VLINK and 2 for ALINK. TEXT also sets the colour of the bottom font stack
 * entry.
 */
#include "tags/BodyTags.h"

#include <gtest/gtest.h>

#include <string>

#include "tags_helpers.h"

namespace {

using BodyTagsTest = TagTest;

TEST_F(BodyTagsTest, RecordsInAttributeOrder) {
  EXPECT_EQ(Run(BODY, " BGCOLOR=white TEXT=#000080 LINK=red"),
            (Bytes{0x01, 1, 255, 255, 255,  //
                   0x01, 2, 0, 0, 128,      //
                   0x01, 3, 0, 255, 0, 0}));
  EXPECT_EQ(lastResult, 1);
  // TEXT becomes the page default that nested elements restore.
  EXPECT_EQ(e.fontStack()[0].color, (ColorType{0, 0, 128, 0}));
}

TEST_F(BodyTagsTest, LinkKindsAndRepeats) {
  EXPECT_EQ(Run(BODY, " alink=lime vlink=#010203 link=navy link=teal"),
            (Bytes{0x01, 3, 2, 0, 255, 0,    //
                   0x01, 3, 1, 1, 2, 3,      //
                   0x01, 3, 0, 0, 0, 128,    //
                   0x01, 3, 0, 0, 128, 128}));
}

TEST_F(BodyTagsTest, UnusableAttributesWriteNothing) {
  // A colour set beforehand shows that an unusable TEXT value leaves the page default untouched.
  e.AlterFontStackColor(ColorType{1, 2, 3, 0});
  EXPECT_EQ(Run(BODY, " TEXT=nonsense bgcolor link=grey onload=x background=a.gif"),
            Bytes{});
  EXPECT_EQ(lastResult, 1);
  EXPECT_EQ(e.fontStack()[0].color, (ColorType{1, 2, 3, 0}));
}

TEST_F(BodyTagsTest, ColourRecordsTakeAColourValue) {
  std::string value = "#102030";
  char* v = value.data();
  CBackgroundColorTag background(kelpHtmlTagNone, kelpTagBackgroundColor, &e);
  EXPECT_EQ(background.PackData(v), 1);
  CLinkColorTag link(kelpHtmlTagNone, kelpTagLinkColor, &e, 2);
  EXPECT_EQ(link.PackData(v), 1);
  EXPECT_EQ(Out(), (Bytes{0x01, 1, 16, 32, 48, 0x01, 3, 2, 16, 32, 48}));

  ClearOutput();
  std::string bad = "nocolour";
  char* b = bad.data();
  // A value that is not a colour, or a null pointer, returns 0 and writes nothing.
  EXPECT_EQ(background.PackData(b), 0);
  EXPECT_EQ(link.PackData(b), 0);
  char* none = nullptr;
  EXPECT_EQ(link.PackData(none), 0);
  EXPECT_EQ(Out(), Bytes{});
}

}  // namespace
