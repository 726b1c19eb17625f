/*
 * Checks the factory that turns an HTML tag, its attribute text and the encoder's state into a
 * translator object. It picks the dynamic type and KelpTag code for each supported tag. It gives
 * CIgnoredTag to tags it has no translator for, and to tags whose translation would change
 * nothing. Encoder state decides some choices: being inside a table, the title pre-scan, the
 * current alignment and the base font size. The factory also falls back to CIgnoredTag when
 * allocation fails, and keeps the step's attribute list only when built through HtmlToCTagIn.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "forms/FormTags.h"
#include "images/ImageTag.h"
#include "links/AnchorTags.h"
#include "state/CKelpStateStack.h"
#include "tags/BlockTags.h"
#include "tags/BodyTags.h"
#include "tags/FontTags.h"
#include "tags/FormatTags.h"
#include "tags/HeadTags.h"
#include "tags/ListTableTags.h"
#include "tags_helpers.h"

namespace {

using FactoryTest = TagTest;

// One expected choice: the tag and attribute text given to Make, and the KelpTag code and exact
// dynamic type of the result.
struct Row {
  _HTMLTag html;
  const char* attrs;
  KelpTag code;
  std::type_index type;
};

// Stores the typeid of the type so each row can be compared with the typeid of the made object.
#define ROW(html, attrs, code, Type) Row{html, attrs, code, typeid(Type)}

TEST_F(FactoryTest, ChoosesTheTranslatorOfEveryRow) {
  // An A tag is a link only when HREF has a value, and BR becomes its clear form only with CLEAR.
  // DIV and P switch to CAlignTag only for an alignment other than the current one. TITLE outside
  // the pre-scan is ignored.
  const Row rows[] = {
      ROW(A, " href=x.html", kelpTagLink, CLinkTag),
      ROW(A, " name=n HREF", kelpTagLink, CLinkTag),
      ROW(A, " name=n", kelpTagAnchor, CAnchorTag),
      ROW(A, "", kelpTagAnchor, CAnchorTag),
      ROW(ADDRESS, "", kelpTagAddress, CTag),
      ROW(B, "", kelpTagBold, CTag),
      ROW(STRONG, "", kelpTagBold, CTag),
      ROW(BASE, " href=x", kelpTagBase, CBaseTag),
      ROW(BASEFONT, "", kelpTagBaseFont, CBaseFontTag),
      ROW(BIG, "", kelpTagFontSize, CFontSizeTag),
      ROW(BLOCKQUOTE, "", kelpTagBlockQuote, CTag),
      ROW(BODY, "", kelpTagBody, CBodyTag),
      ROW(BR, "", kelpTagIgnore, CBreakTag),
      ROW(BR, " clear", kelpTagLineBreakClear, CBreakClearTag),
      ROW(CAPTION, "", kelpTagCaption, CCaptionTag),
      ROW(CENTER, "", kelpTagParagraph, CAlignTag),
      ROW(CITE, "", kelpTagItalic, CTag),
      ROW(DFN, "", kelpTagItalic, CTag),
      ROW(EM, "", kelpTagItalic, CTag),
      ROW(I, "", kelpTagItalic, CTag),
      ROW(VAR, "", kelpTagItalic, CTag),
      ROW(CODE, "", kelpTagFixedWidth, CTag),
      ROW(KBD, "", kelpTagFixedWidth, CTag),
      ROW(SAMP, "", kelpTagFixedWidth, CTag),
      ROW(TT, "", kelpTagFixedWidth, CTag),
      ROW(LISTING, "", kelpTagFixedWidth, CTag),
      ROW(PLAINTEXT, "", kelpTagFixedWidth, CTag),
      ROW(PRE, "", kelpTagFixedWidth, CTag),
      ROW(XMP, "", kelpTagFixedWidth, CTag),
      ROW(DD, "", kelpTagDefinitionData, CTag),
      ROW(DIR, "", kelpTagUnorderedList, CUnorderedListTag),
      ROW(MENU, "", kelpTagUnorderedList, CUnorderedListTag),
      ROW(UL, "", kelpTagUnorderedList, CUnorderedListTag),
      ROW(DIV, " align=right", kelpTagParagraph, CAlignTag),
      ROW(DIV, "", kelpTagIgnore, CIgnoredTag),
      ROW(DIV, " align=LEFT", kelpTagIgnore, CIgnoredTag),
      ROW(DL, "", kelpTagDefinitionList, CTag),
      ROW(DT, "", kelpTagDefinitionTerm, CTag),
      ROW(FONT, "", kelpTagFont, CFontTag),
      ROW(FORM, "", kelpTagForm, CFormTag),
      ROW(H1, "", kelpTagHeading1, CHeadingTag),
      ROW(H2, "", kelpTagHeading2, CHeadingTag),
      ROW(H3, "", kelpTagHeading3, CHeadingTag),
      ROW(H4, "", kelpTagHeading4, CHeadingTag),
      ROW(H5, "", kelpTagHeading5, CHeadingTag),
      ROW(H6, "", kelpTagHeading6, CHeadingTag),
      ROW(HR, "", kelpTagHorizontalRule, CHorizontalRuleTag),
      ROW(IMG, " src=a.gif", kelpTagImage, CImageTag),
      ROW(LI, "", kelpTagListItemChoice, CListItemTag),
      ROW(META, "", kelpTagMeta, CMetaTag),
      ROW(OL, "", kelpTagOrderedList, COrderedListTag),
      ROW(OPTION, "", kelpTagOption, COptionTag),
      ROW(OPTION, " value=3", kelpTagOptionValue, COptionValueTag),
      ROW(P, "", kelpTagParagraph, CParagraphTag),
      ROW(P, " align=left", kelpTagParagraph, CParagraphTag),
      ROW(P, " align=center", kelpTagParagraph, CAlignTag),
      ROW(S, "", kelpTagStrike, CTag),
      ROW(STRIKE, "", kelpTagStrike, CTag),
      ROW(SELECT, "", kelpTagSelect, CSelectTag),
      ROW(SMALL, "", kelpTagFontSize, CFontSizeTag),
      ROW(SUB, "", kelpTagSubscript, CTag),
      ROW(SUP, "", kelpTagSuperscript, CTag),
      ROW(TABLE, "", kelpTagTable, CTableTag),
      ROW(TD, "", kelpTagTableData, CTableCellTag),
      ROW(TH, "", kelpTagTableHeader, CTableCellTag),
      ROW(TEXTAREA, "", kelpTagTextArea, CTextAreaTag),
      ROW(TITLE, "", kelpTagIgnore, CIgnoredTag),
      ROW(TR, "", kelpTagTableRow, CTableRowTag),
      ROW(U, "", kelpTagUnderline, CTag),
  };
  for (const Row& row : rows) {
    std::unique_ptr<CTag> tag(Make(row.html, row.attrs));
    ASSERT_NE(tag, nullptr) << row.html;
    // typeid on the dereferenced pointer gives the exact dynamic type, so a subclass where a base
    // type is expected fails the row.
    EXPECT_EQ(std::type_index(typeid(*tag)), row.type)
        << "tag " << row.html << " attrs '" << row.attrs << "'";
    EXPECT_EQ(tag->kelpTag, row.code) << row.html;
    EXPECT_EQ(tag->htmlTag, row.html) << row.html;
    EXPECT_EQ(tag->encoder, &e);
  }
}

TEST_F(FactoryTest, TagsWithoutTranslatorGetTheIgnoredOne) {
  // The list includes kelpHtmlTagNone, kelpHtmlTagUnknown and a value outside the enumeration,
  // each of which must also get the ignored translator.
  const _HTMLTag ignored[] = {
      APPLET,  AREA,     BGSOUND, BLINK,   COL,     COLGROUP, COMMENT,
      EMBED,   FRAME,    FRAMESET, HEAD,   HTML,    IFRAME,   ILAYER,
      ISINDEX, LAYER,    LINK,    MAP,     MARQUEE, MULTICOL, NOBR,
      NOEMBED, NOFRAMES, NOSCRIPT, OBJECT, PARAM,   SCRIPT,   SERVER,
      SMALLSCREENIGNORE, SPACER, SPAN,  STYLE,   TBODY,   TFOOT,    THEAD,
      WBR,     kelpHtmlTagNone, kelpHtmlTagUnknown, static_cast<_HTMLTag>(-1)};
  for (_HTMLTag html : ignored) {
    std::unique_ptr<CTag> tag(Make(html, " a=b"));
    ASSERT_NE(tag, nullptr) << html;
    EXPECT_EQ(std::type_index(typeid(*tag)), std::type_index(typeid(CIgnoredTag)))
        << html;
    EXPECT_EQ(tag->kelpTag, kelpTagIgnore);
    EXPECT_EQ(tag->htmlTag, html);
    // PackData with a null attribute pointer returns 1 for each tag.
    char* none = nullptr;
    EXPECT_EQ(tag->PackData(none), 1);
  }
  // None of the ignored translators wrote anything to the encoder.
  EXPECT_EQ(e.outputLength(), 0u);
}

TEST_F(FactoryTest, InputComesFromTheInputFactory) {
  std::unique_ptr<CTag> tag(Make(INPUT, " type=text name=q"));
  ASSERT_NE(tag, nullptr);
  // Only the HTML tag is checked, since INPUT is built by a separate factory.
  EXPECT_EQ(tag->htmlTag, INPUT);
}

TEST_F(FactoryTest, BreakClearValues) {
  struct Case {
    const char* attrs;
    Bytes expected;
  };
  // Without attributes, BR writes the single byte 0x0D into the text. CLEAR gives 0 for LEFT and 2
  // for RIGHT in any case, while a bare CLEAR, ALL or an unknown value gives 1. Unlike most tags
  // here, the first CLEAR is the one kept.
  const Case cases[] = {
      {"", {0x0D}},  // a line break in the text, no record
      {" clear", {0x01, 23, 1}},
      {" clear=left", {0x01, 23, 0}},
      {" CLEAR=Right", {0x01, 23, 2}},
      {" clear=all", {0x01, 23, 1}},
      {" clear=none", {0x01, 23, 1}},
      {" id=x clear=left clear=right", {0x01, 23, 0}},  // the first decides
  };
  for (const Case& c : cases) {
    ClearOutput();
    EXPECT_EQ(Run(BR, c.attrs), c.expected) << c.attrs;
    EXPECT_EQ(lastResult, 1);
  }
}

TEST_F(FactoryTest, CenterAndDivThatChangeNothingWriteNothing) {
  // With center already current, CENTER changes nothing, so it becomes an ignored translator that
  // writes nothing.
  e.currentAlign = kelpAlignCenter;
  std::unique_ptr<CTag> center(Make(CENTER, ""));
  EXPECT_EQ(std::type_index(typeid(*center)), std::type_index(typeid(CIgnoredTag)));
  // The element still opens, so its alignment can be pushed and popped.
  EXPECT_EQ(center->GetFirstKelpState(nullptr), kelpStateCenter);
  EXPECT_EQ(Run(CENTER, ""), Bytes{});

  e.currentAlign = kelpAlignLeft;
  std::unique_ptr<CTag> div(Make(DIV, " ALIGN=LEFT"));
  EXPECT_EQ(div->GetFirstKelpState(nullptr), kelpStateDivision);
  // LEFT with left current changes nothing either; only the RIGHT that follows produces output,
  // with 2 as its alignment byte.
  EXPECT_EQ(Run(DIV, " ALIGN=LEFT"), Bytes{});

  // A DIV that changes the alignment writes a paragraph break and the record.
  EXPECT_EQ(Run(DIV, " align=right"), (Bytes{0x0C, 0x01, 8, 2}));
}

TEST_F(FactoryTest, ParagraphAlignment) {
  e.currentAlign = kelpAlignLeft;
  // P writes 0x0C whatever its alignment. The alignment record follows only when ALIGN names an
  // alignment other than the current one, so LEFT with left current writes nothing more.
  EXPECT_EQ(Run(P, " ALIGN=CENTER"), (Bytes{0x0C, 0x01, 8, 1}));
  ClearOutput();
  EXPECT_EQ(Run(P, " ALIGN=LEFT"), (Bytes{0x0C}));
  ClearOutput();
  // The current alignment is the default of the parse.
  e.currentAlign = kelpAlignRight;
  // An unknown ALIGN keeps the current right alignment, so only the break is written.
  EXPECT_EQ(Run(P, " align=bogus"), (Bytes{0x0C}));
  ClearOutput();
  EXPECT_EQ(Run(P, " align=left"), (Bytes{0x0C, 0x01, 8, 0}));
}

TEST_F(FactoryTest, TableInsideATableIsFlattened) {
  // Pushing the table state makes GetInTable true, so the next TABLE is treated as nested.
  e.stateStack->PushState(kelpStateTable);
  ASSERT_TRUE(e.stateStack->GetInTable());
  std::unique_ptr<CTag> tag(Make(TABLE, " border=1"));
  EXPECT_EQ(std::type_index(typeid(*tag)), std::type_index(typeid(CIgnoredTag)));
  EXPECT_EQ(tag->GetFirstKelpState(nullptr), kelpStateNestedTable);
  // The nested TABLE writes nothing, and its BORDER is dropped.
  EXPECT_EQ(Run(TABLE, " border=1"), Bytes{});
}

TEST_F(FactoryTest, TitleOnlyTranslatesDuringThePreScan) {
  // With the stack started in the pre-scan state, TITLE gets CTitleTag, though its code stays
  // kelpTagIgnore.
  e.stateStack->InitStateStack(kelpStateTitleScan);
  std::unique_ptr<CTag> scan(Make(TITLE, ""));
  EXPECT_EQ(std::type_index(typeid(*scan)), std::type_index(typeid(CTitleTag)));
  EXPECT_EQ(scan->kelpTag, kelpTagIgnore);
  EXPECT_EQ(scan->GetFirstKelpState(nullptr), kelpStateTitle);

  e.stateStack->InitStateStack(kelpStateHtml);
  // Started in the HTML state, TITLE is ignored and its content is skipped.
  std::unique_ptr<CTag> main(Make(TITLE, ""));
  EXPECT_EQ(std::type_index(typeid(*main)), std::type_index(typeid(CIgnoredTag)));
  EXPECT_EQ(main->GetFirstKelpState(nullptr), kelpStateIgnoredContent);
}

TEST_F(FactoryTest, OptionChoice) {
  struct Case {
    const char* attrs;
    KelpTag code;
    int hasValue;  // -1: plain option
  };
  // Either SELECTED or a VALUE with a value makes a valued option. hasValue is 1 only when VALUE
  // carries text, so SELECTED alone, or SELECTED with a bare VALUE, gives 0.
  const Case cases[] = {
      {" selected value=3", kelpTagOptionValue, 1},
      {" value=3 selected", kelpTagOptionValue, 1},
      {" VALUE=\"x\"", kelpTagOptionValue, 1},
      {" selected", kelpTagOptionValue, 0},
      {" value selected", kelpTagOptionValue, 0},
      {" value", kelpTagOption, -1},  // a bare VALUE counts for nothing
      {" label=x", kelpTagOption, -1},
      {"", kelpTagOption, -1},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CTag> tag(Make(OPTION, c.attrs));
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->kelpTag, c.code) << c.attrs;
    auto* valued = dynamic_cast<COptionValueTag*>(tag.get());
    if (c.hasValue < 0) {
      EXPECT_EQ(valued, nullptr) << c.attrs;
      EXPECT_EQ(std::type_index(typeid(*tag)), std::type_index(typeid(COptionTag)));
    } else {
      ASSERT_NE(valued, nullptr) << c.attrs;
      EXPECT_EQ(valued->hasValue, c.hasValue) << c.attrs;
    }
  }
}

TEST_F(FactoryTest, BigAndSmallSizesIn8Bits) {
  struct Case {
    _HTMLTag html;
    signed char base;
    signed char diff;
    int32_t size;
  };
  // BIG takes base + diff + 1 as an unsigned byte, raises 0 to 1 and cuts anything above 7 to 7: 3
  // - 4 + 1 = 0 gives 1, while 3 - 5 + 1 = -1 is 255 and gives 7. SMALL takes base + diff - 1 as a
  // signed byte, raises anything below 1 to 1 and cuts above 7: 3 + 0 - 1 = 2, while 3 + 127 - 1 =
  // 129 wraps to -127 and gives 1.
  const Case cases[] = {
      {BIG, 3, 0, 4},      {BIG, 3, 4, 7},     // four nested BIGs
      {BIG, 3, 3, 7},      {BIG, 3, -10, 7},   // negative sum: unsigned, so 7
      {BIG, 3, -4, 1},     {BIG, 3, 125, 7},   // 129 as a byte is above 7
      {BIG, 3, -5, 7},     // -1 as a byte is above 7
      {SMALL, 3, 0, 2},    {SMALL, 3, -3, 1},  // three nested SMALLs
      {SMALL, 3, 5, 7},    {SMALL, 3, 10, 7},  // limited to 7 too
      {SMALL, 3, 127, 1},  // 129 wraps to a negative byte
      {SMALL, 7, -100, 1},
  };
  for (const Case& c : cases) {
    // The base and diff are passed straight to HtmlToCTag, with no attribute text.
    std::unique_ptr<CTag> tag(CTag::HtmlToCTag(c.html, &e, e.stateStack,
                                               kelpAlignLeft, c.base, c.diff,
                                               nullptr));
    auto* size = dynamic_cast<CFontSizeTag*>(tag.get());
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->size, c.size) << c.html << " " << int{c.base} << " "
                                  << int{c.diff};
  }
  ClearOutput();
  e.baseFontSize = 3;
  // With base size 3, a single BIG writes size 4, as in the first case.
  EXPECT_EQ(Run(BIG, ""), (Bytes{0x01, 4, 4}));
}

TEST_F(FactoryTest, FontRemembersTheBaseSize) {
  e.baseFontSize = 5;
  std::unique_ptr<CTag> tag(Make(FONT, ""));
  auto* font = dynamic_cast<CFontTag*>(tag.get());
  ASSERT_NE(font, nullptr);
  // FONT copies the encoder's base size at the moment it is made, 5 here.
  EXPECT_EQ(font->baseFontSize, 5);
}

TEST_F(FactoryTest, OutOfMemoryFallsBackToTheIgnoredTranslator) {
  // The first allocation is the chosen translator itself.
  KelpSetAllocFailAt(1);
  std::unique_ptr<CTag> tag(Make(B, nullptr));
  KelpSetAllocFailAt(0);
  // The fallback keeps the HTML tag and still opens kelpStateBold, the state B opens.
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(std::type_index(typeid(*tag)), std::type_index(typeid(CIgnoredTag)));
  EXPECT_EQ(tag->htmlTag, B);
  EXPECT_EQ(tag->GetFirstKelpState(nullptr), kelpStateBold);

  // A failure at any point of a choice that reads attributes still yields
  // a translator and leaks nothing.
  const std::pair<_HTMLTag, const char*> tags[] = {
      {A, " name=a href=b"}, {OPTION, " selected value=1"},
      {BR, " id=1 clear=left"}, {DIV, " align=right"}};
  for (const auto& [html, attrs] : tags) {
    KelpSetAllocFailAt(0);
    // A first run with failure off counts the allocations the choice makes, and each one is then
    // failed in turn.
    delete Make(html, attrs);
    const size_t needed = KelpSetAllocFailAt(0);
    for (size_t n = 1; n <= needed; ++n) {
      KelpSetAllocFailAt(n);
      std::unique_ptr<CTag> made(Make(html, attrs));
      KelpSetAllocFailAt(0);
      EXPECT_NE(made, nullptr) << html << " failing allocation " << n;
    }
  }
}

}  // namespace

namespace {

using FactoryListTest = TagTest;

// A translator made from the step's attribute list answers from it while
// it is asked about that text, and reads any other text it is given
// itself; the factory's own list (HtmlToCTag) is never kept.
TEST_F(FactoryListTest, TranslatorsReadTheGivenTextWhenItIsNotTheScannedOne) {
  std::string scanned = " name=a href=\"x.html\"";
  std::string other = " title=t";
  const KelpTagAttrs list(scanned.data());
  std::unique_ptr<CTag> link(CTag::HtmlToCTagIn(nullptr, 0, A, &e, e.stateStack,
                                                kelpAlignLeft, 3, 0, list));
  ASSERT_NE(dynamic_cast<CLinkTag*>(link.get()), nullptr);
  // Built through HtmlToCTagIn, the translator keeps a pointer to the caller's list.
  EXPECT_EQ(link->scannedAttrs, &list);
  EXPECT_EQ(link->CheckValidity(scanned.data()), 1);
  // The translator answers from the list only for the very buffer the list was made from. Any
  // other text, even an equal copy at another address, is read anew, and the copy gives the same
  // answer as the original.
  EXPECT_EQ(link->CheckValidity(other.data()), 0);
  std::string copy = scanned;  // the same text at another place is read anew
  EXPECT_EQ(link->CheckValidity(copy.data()), 1);

  std::unique_ptr<CTag> made(CTag::HtmlToCTag(A, &e, e.stateStack, kelpAlignLeft, 3, 0,
                                              scanned.data()));
  ASSERT_NE(made, nullptr);
  // HtmlToCTag builds its own list and keeps no pointer to it, yet still reads the text it is
  // given.
  EXPECT_EQ(made->scannedAttrs, nullptr);
  EXPECT_EQ(made->CheckValidity(scanned.data()), 1);
}

}  // namespace
