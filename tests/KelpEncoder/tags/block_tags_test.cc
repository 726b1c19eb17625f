/*
 * Checks the bytes the block-level tags write: horizontal rules, headings, alignment records,
 * paragraph breaks and line breaks. Most cases clear the output, run a tag over an attribute
 * string through the TagTest fixture and compare every byte written. The later tests build tag
 * objects by hand, because the break handling depends on the text the encoder has already stored.
 */
#include "tags/BlockTags.h"

#include <gtest/gtest.h>

#include "tags/FormatTags.h"
#include "tags_helpers.h"

namespace {

using BlockTagsTest = TagTest;

// One attribute string as it follows the tag name, together with the exact bytes the tag must
// write for it.
struct Case {
  const char* attrs;
  Bytes expected;
};

TEST_F(BlockTagsTest, HorizontalRule) {
  // An HR with no recognised attribute writes a zero flag byte and nothing more. Any recognised
  // attribute, even one without a value, writes the full record with a default size of 1 and a
  // width of 100 percent. The flag byte changes with the alignment, the shading and the kind of
  // width. A percent width takes one byte and a pixel width takes two. Numbers keep their low 16
  // bits, so 70000 (0x11170) writes 0x11, 0x70 as the size, and a width of 65636 becomes 100.
  const Case cases[] = {
      {"", {0x01, 9, 0}},
      {" class=x", {0x01, 9, 0}},  // unrecognised attributes do not count
      {" SIZE=5 WIDTH=50%", {0x01, 9, 0x13, 0, 5, 50}},
      {" width=300%", {0x01, 9, 0x13, 0, 1, 100}},
      {" width=1000", {0x01, 9, 0x03, 0, 1, 0, 153}},
      {" width=120", {0x01, 9, 0x03, 0, 1, 0, 120}},
      {" noshade", {0x01, 9, 0x1B, 0, 1, 100}},
      {" align=left", {0x01, 9, 0x11, 0, 1, 100}},
      {" ALIGN=Right", {0x01, 9, 0x15, 0, 1, 100}},
      {" align=middle", {0x01, 9, 0x13, 0, 1, 100}},  // whole value only
      {" align", {0x01, 9, 0x13, 0, 1, 100}},  // counts without a value
      {" size", {0x01, 9, 0x13, 0, 1, 100}},
      {" width", {0x01, 9, 0x13, 0, 1, 100}},
      {" size=70000", {0x01, 9, 0x13, 0x11, 0x70, 100}},  // low 16 bits
      {" width=50% width=20", {0x01, 9, 0x03, 0, 1, 0, 20}},  // last decides
      {" width=20 width=30%", {0x01, 9, 0x13, 0, 1, 30}},
      {" width=65636", {0x01, 9, 0x03, 0, 1, 0, 100}},  // taken as 16 bits
      {" width=65537", {0x01, 9, 0x03, 0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    ClearOutput();
    EXPECT_EQ(Run(HR, c.attrs), c.expected) << c.attrs;
    EXPECT_EQ(lastResult, 1);
  }
}

TEST_F(BlockTagsTest, RulePixelWidthIsLimitedByTheScreen) {
  // On this screen the pixel width 120 is cut to 100.
  KelpScreenType narrow{1, 2, 100, 160};
  e.KelpSetScreen(&narrow);
  EXPECT_EQ(Run(HR, " width=120"), (Bytes{0x01, 9, 0x03, 0, 1, 0, 100}));
}

TEST_F(BlockTagsTest, Headings) {
  // H1, H2 and H6 write codes 10, 11 and 15. A heading writes the byte pair 1 and an alignment
  // value only for a value that starts with left, center or right, giving 0, 1 or 2. A later value
  // that matches none of these keeps the earlier match. With no match at all, the single zero byte
  // is written.
  const Case cases[] = {
      {"", {0x01, 11, 0}},
      {" ALIGN=right", {0x01, 11, 1, 2}},
      {" ALIGN=middle", {0x01, 11, 0}},
      {" align=centered", {0x01, 11, 1, 1}},  // prefixes match
      {" align=Leftish", {0x01, 11, 1, 0}},
      {" align=right align=bogus", {0x01, 11, 1, 2}},
      {" align=right align=left", {0x01, 11, 1, 0}},  // later match wins
      {" align", {0x01, 11, 0}},
  };
  for (const Case& c : cases) {
    ClearOutput();
    EXPECT_EQ(Run(H2, c.attrs), c.expected) << c.attrs;
  }
  ClearOutput();
  EXPECT_EQ(Run(H1, ""), (Bytes{0x01, 10, 0}));
  ClearOutput();
  EXPECT_EQ(Run(H6, " align=center"), (Bytes{0x01, 15, 1, 1}));
}

TEST_F(BlockTagsTest, AlignmentRecordFollowsAParagraphBreak) {
  // The restore the state machine makes has no HTML tag.
  CAlignTag restore(kelpHtmlTagNone, kelpTagParagraph, &e, kelpAlignRight);
  // A tag built with a fixed alignment packs even with no attribute text. The paragraph break 0x0C
  // comes before the record {0x01, 8, 2}.
  EXPECT_EQ(Pack(restore, nullptr), 1);
  EXPECT_EQ(Out(), (Bytes{0x0C, 0x01, 8, 2}));

  // A pending line break gives way to the paragraph break.
  ClearOutput();
  e.StoreTextChar('a', 0);
  // 0x0D is a pending line break. The paragraph break written next replaces it instead of
  // following it.
  e.StoreTextChar(0x0D, 1);
  CAlignTag center(CENTER, kelpTagParagraph, &e, kelpAlignCenter);
  Pack(center, "");
  EXPECT_EQ(Out(), (Bytes{'a', 0x0C, 0x01, 8, 1}));
  EXPECT_EQ(center.GetFirstKelpState(nullptr), kelpStateCenter);
}

TEST_F(BlockTagsTest, ParagraphWritesOnlyABreakAndOpensNoElement) {
  CParagraphTag p(P, kelpTagParagraph, &e);
  EXPECT_EQ(p.GetFirstKelpState(nullptr), kelpStateContent);
  e.StoreTextChar('a', 0);
  EXPECT_EQ(Pack(p, ""), 1);
  // The second Pack writes nothing, because the output already ends in a paragraph break.
  EXPECT_EQ(Pack(p, ""), 1);  // no double paragraph break
  EXPECT_EQ(Out(), (Bytes{'a', 0x0C}));
}

TEST_F(BlockTagsTest, BreaksAreTextOrRecords) {
  CBreakTag br(BR, kelpTagIgnore, &e);
  EXPECT_EQ(br.GetFirstKelpState(nullptr), kelpStateContent);
  EXPECT_EQ(Pack(br, ""), 1);
  EXPECT_EQ(Pack(br, ""), 1);  // line breaks are never merged
  // The code 23 record carries the value 2 given to the constructor, whatever the CLEAR attribute
  // says.
  CBreakClearTag clear(BR, kelpTagLineBreakClear, &e, 2);
  EXPECT_EQ(Pack(clear, " clear=left"), 1);  // the factory's value decides
  EXPECT_EQ(Out(), (Bytes{0x0D, 0x0D, 0x01, 23, 2}));
}

}  // namespace
