/*
 * Runs the list translators on attribute text and compares the bytes written. An ordered list
 * writes a style byte and a two-byte start, and unordered lists, DIR and MENU write one bullet
 * byte. A list item with nothing to say writes 0x01, 30; otherwise it writes 0x01, 29, a flag byte
 * and only the fields that byte names. Definition-list tags ignore their attributes.
 */
#include <gtest/gtest.h>

#include "tags/ListTableTags.h"
#include "tags_helpers.h"

namespace {

using ListTagsTest = TagTest;

struct Case {
  const char* attrs;
  Bytes expected;
};

TEST_F(ListTagsTest, OrderedList) {
  // START is written one lower, high byte first: 10 becomes 0, 9 and 300 becomes 299, that is
  // 0x01, 0x2B. The values 0 and 65537 are out of range and leave 0, 0, while 65536 gives 0xFF,
  // 0xFF. A later START that does not parse leaves the earlier one in place.
  const Case cases[] = {
      {"", {0x01, 26, 3, 0, 0}},
      {" TYPE=a START=10", {0x01, 26, 4, 0, 9}},
      {" type=A", {0x01, 26, 5, 0, 0}},
      {" type=i", {0x01, 26, 6, 0, 0}},
      {" type=I", {0x01, 26, 7, 0, 0}},
      {" type=1", {0x01, 26, 3, 0, 0}},
      {" type=disc", {0x01, 26, 3, 0, 0}},  // bullets are not numbering styles
      {" type=ii", {0x01, 26, 3, 0, 0}},
      {" start=0", {0x01, 26, 3, 0, 0}},
      {" start=65537", {0x01, 26, 3, 0, 0}},
      {" start=65536", {0x01, 26, 3, 0xFF, 0xFF}},
      {" start=-5", {0x01, 26, 3, 0, 0}},  // no sign is read: no digits
      {" start=300 start=x", {0x01, 26, 3, 0x01, 0x2B}},
      {" start type", {0x01, 26, 3, 0, 0}},
  };
  for (const Case& c : cases) {
    ClearOutput();
    EXPECT_EQ(Run(OL, c.attrs), c.expected) << c.attrs;
    EXPECT_EQ(lastResult, 1);
  }
}

TEST_F(ListTagsTest, UnorderedListsDirAndMenu) {
  // DISC, SQUARE and CIRCLE give 0, 1 and 2 in any letter case. The last recognised TYPE wins, and
  // any other value leaves 0.
  const Case cases[] = {
      {"", {0x01, 27, 0}},
      {" TYPE=square", {0x01, 27, 1}},
      {" type=Circle", {0x01, 27, 2}},
      {" type=circle type=DISC", {0x01, 27, 0}},
      {" type=a", {0x01, 27, 0}},
      {" type=squares", {0x01, 27, 0}},
  };
  for (_HTMLTag html : {UL, DIR, MENU}) {
    for (const Case& c : cases) {
      ClearOutput();
      EXPECT_EQ(Run(html, c.attrs), c.expected) << html << c.attrs;
    }
  }
}

TEST_F(ListTagsTest, ListItems) {
  // The flag byte is 1 for a style, 2 for a value and 3 for both, with the style byte written
  // before the value. VALUE=2 is written as 0, 1, one lower like an ordered list's start, and
  // VALUE=0 or 65537 drops the field.
  const Case cases[] = {
      {"", {0x01, 30}},
      {" VALUE=5", {0x01, 29, 2, 0, 4}},
      {" TYPE=A VALUE=2", {0x01, 29, 3, 5, 0, 1}},
      {" TYPE=circle", {0x01, 29, 1, 2}},
      {" type=SQUARE", {0x01, 29, 1, 1}},
      {" type=disc", {0x01, 29, 1, 0}},
      {" type=a", {0x01, 29, 1, 4}},
      {" type=i", {0x01, 29, 1, 6}},
      {" type=I", {0x01, 29, 1, 7}},
      {" type=1", {0x01, 29, 1, 3}},
      {" type=x", {0x01, 30}},
      {" value=0", {0x01, 30}},
      {" value=65537", {0x01, 30}},
      {" value=65536", {0x01, 29, 2, 0xFF, 0xFF}},
      {" type=a type=bogus", {0x01, 29, 1, 4}},  // last recognised decides
      {" type=a type=square", {0x01, 29, 1, 1}},
      {" value type", {0x01, 30}},
  };
  for (const Case& c : cases) {
    ClearOutput();
    EXPECT_EQ(Run(LI, c.attrs), c.expected) << c.attrs;
    EXPECT_EQ(lastResult, 1);
  }
}

TEST_F(ListTagsTest, ImpliedListItemHasNoAttributes) {
  CListItemTag item(kelpHtmlTagNone, kelpTagListItemChoice, &e);
  EXPECT_EQ(Pack(item, ""), 1);
  // An implied item given empty or null attributes writes the plain item record each time.
  EXPECT_EQ(Pack(item, nullptr), 1);
  EXPECT_EQ(Out(), (Bytes{0x01, 30, 0x01, 30}));
}

TEST_F(ListTagsTest, StyledItemWritesOnlyPresentFields) {
  // The constructor takes the flags, style and value directly. The style is written as its low
  // byte, so 0x105 gives 5, and the value is written as given, high byte first, not one lower.
  CStyledListItemTag both(LI, kelpTagListItemStyled, &e, 3, 0x105, 0x1234);
  CStyledListItemTag style(LI, kelpTagListItemStyled, &e, 1, 2, 0x1234);
  CStyledListItemTag value(LI, kelpTagListItemStyled, &e, 2, 2, 0x1234);
  Pack(both, nullptr);
  Pack(style, nullptr);
  Pack(value, nullptr);
  EXPECT_EQ(Out(), (Bytes{0x01, 29, 3, 5, 0x12, 0x34,  //
                          0x01, 29, 1, 2,              //
                          0x01, 29, 2, 0x12, 0x34}));
}

TEST_F(ListTagsTest, DefinitionListsArePlain) {
  // DL, DT and DD each write two bytes whatever attributes they carry.
  EXPECT_EQ(Run(DL, " compact"), (Bytes{0x01, 28}));
  EXPECT_EQ(Run(DT, " x=1"), (Bytes{0x01, 31}));
  EXPECT_EQ(Run(DD, ""), (Bytes{0x01, 32}));
}

}  // namespace
