/*
 * Runs the table translators on attribute text and checks the bytes. Each record is 0x01, a
 * per-tag byte, then a flag byte naming the fields that follow, written in a fixed order whatever
 * order the attributes came in. Values out of range, percentages and unknown keywords drop their
 * field.
 */
#include <gtest/gtest.h>

#include "tags/ListTableTags.h"
#include "tags_helpers.h"

namespace {

using TableTagsTest = TagTest;

struct Case {
  const char* attrs;
  Bytes expected;
};

TEST_F(TableTagsTest, Table) {
  // Table flags are 1 align, 2 width, 4 border, 8 cellspacing, 16 cellpadding, and 32 and 64 for
  // the keep-row and keep-col values. So ALIGN=left WIDTH=120 CELLPADDING=2 gives 1+2+16 = 0x13,
  // then 0, then 0, 120, then 2. A bare BORDER counts as 1 and replaces an earlier number.
  const Case cases[] = {
      {"", {0x01, 47, 0}},
      {" BORDER", {0x01, 47, 4, 1}},
      {" border=3", {0x01, 47, 4, 3}},
      {" border=0", {0x01, 47, 4, 0}},
      {" border=256", {0x01, 47, 4, 1}},  // out of range: stays 1
      {" border=5 border", {0x01, 47, 4, 1}},
      {" WIDTH=50%", {0x01, 47, 0}},
      {" width=65535", {0x01, 47, 2, 0xFF, 0xFF}},
      {" width=65536", {0x01, 47, 0}},
      {" ALIGN=left WIDTH=120 CELLPADDING=2", {0x01, 47, 0x13, 0, 0, 120, 2}},
      {" align=CENTER", {0x01, 47, 1, 1}},
      {" align=right", {0x01, 47, 1, 2}},
      {" align=middle", {0x01, 47, 0}},
      {" align", {0x01, 47, 0}},
      {" cellspacing=255", {0x01, 47, 8, 255}},
      {" cellspacing=256", {0x01, 47, 0}},
      {" cellpadding", {0x01, 47, 0}},
      {" tablekeeprow=7", {0x01, 47, 32, 7}},
      {" tablekeepcol=9", {0x01, 47, 64, 9}},
      // Every field, given in reverse order, is written in record order.
      {" tablekeepcol=7 tablekeeprow=6 cellpadding=5 cellspacing=4 border=3 "
       "width=258 align=right",
       {0x01, 47, 0x7F, 2, 1, 2, 3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    ClearOutput();
    EXPECT_EQ(Run(TABLE, c.attrs), c.expected) << c.attrs;
    EXPECT_EQ(lastResult, 1);
  }
}

TEST_F(TableTagsTest, Rows) {
  // Rows write flag 1, then an align byte and a valign byte. When only one is given, the other
  // takes its default, 1 for align and 0 for valign, as the VALIGN=bottom and align=left cases
  // show; MIDDLE and BASELINE are not recognised.
  const Case cases[] = {
      {"", {0x01, 48, 0}},
      {" VALIGN=bottom", {0x01, 48, 1, 1, 2}},
      {" align=left", {0x01, 48, 1, 0, 0}},
      {" align=RIGHT valign=center", {0x01, 48, 1, 2, 1}},
      {" align=middle valign=baseline", {0x01, 48, 0}},
      {" align valign", {0x01, 48, 0}},
  };
  for (const Case& c : cases) {
    ClearOutput();
    EXPECT_EQ(Run(TR, c.attrs), c.expected) << c.attrs;
  }
  // The implied row the state machine makes.
  ClearOutput();
  // An implied row made with no HTML tag writes the empty row record.
  CTableRowTag implied(kelpHtmlTagNone, kelpTagTableRow, &e);
  EXPECT_EQ(Pack(implied, ""), 1);
  EXPECT_EQ(Out(), (Bytes{0x01, 48, 0}));
}

TEST_F(TableTagsTest, Cells) {
  // Cell flags are 1 align, 2 valign, 4 colspan, 8 rowspan, 16 height, 32 width and 64 nowrap, and
  // NOWRAP has no field of its own. The last case shows the field order: align, valign, colspan,
  // rowspan, height, width. COLSPAN=0 is kept but 256 is not.
  const Case cases[] = {
      {"", {0x01, 50, 0}},
      {" COLSPAN=2 NOWRAP", {0x01, 50, 0x44, 2}},
      {" VALIGN=bottom HEIGHT=20", {0x01, 50, 0x12, 2, 0, 20}},
      {" colspan=0", {0x01, 50, 4, 0}},
      {" colspan=256 rowspan=300", {0x01, 50, 0}},
      {" rowspan=3", {0x01, 50, 8, 3}},
      {" width=40%", {0x01, 50, 0}},
      {" width=300", {0x01, 50, 32, 0x01, 0x2C}},
      {" height=65536", {0x01, 50, 0}},
      {" nowrap=nowrap", {0x01, 50, 64}},
      {" align=center valign=top", {0x01, 50, 3, 1, 0}},
      {" valign=middle", {0x01, 50, 0}},
      {" colspan rowspan width height align valign", {0x01, 50, 0}},
      {" nowrap width=2 height=1 rowspan=4 colspan=5 valign=center "
       "align=right",
       {0x01, 50, 0x7F, 2, 1, 5, 4, 0, 1, 0, 2}},
  };
  for (const Case& c : cases) {
    ClearOutput();
    EXPECT_EQ(Run(TD, c.attrs), c.expected) << c.attrs;
  }
  ClearOutput();
  // TH writes the same fields under its own record byte.
  EXPECT_EQ(Run(TH, " COLSPAN=2 NOWRAP"), (Bytes{0x01, 51, 0x44, 2}));
}

TEST_F(TableTagsTest, Caption) {
  // CAPTION defaults to 1 for top and BOTTOM gives 0. The last recognised ALIGN wins, and an
  // unknown one leaves the default.
  const Case cases[] = {
      {"", {0x01, 49, 1}},
      {" ALIGN=bottom", {0x01, 49, 0}},
      {" ALIGN=top", {0x01, 49, 1}},
      {" align=bottom align=top", {0x01, 49, 0}},
      {" align=bottoms", {0x01, 49, 1}},
  };
  for (const Case& c : cases) {
    ClearOutput();
    EXPECT_EQ(Run(CAPTION, c.attrs), c.expected) << c.attrs;
  }
}

}  // namespace
