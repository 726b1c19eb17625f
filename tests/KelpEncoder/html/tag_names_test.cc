/*
 * Tests KelpEncoder::FindHtmlTagEnum, which skips leading whitespace, reads a tag name and returns
 * its _HTMLTag value or kelpHtmlTagUnknown. Find wraps each call and checks that the cursor has
 * not moved. The cases cover case folding, where a name ends, unknown names, the cap on long names
 * and a null cursor.
 */
#include <gtest/gtest.h>

#include <string>

#include "frame/KelpEncoder.h"

namespace {

class TagNamesTest : public ::testing::Test {
 protected:
  // Find takes the text by value, so each lookup reads its own copy.
  _HTMLTag Find(std::string text) {
    char* cursor = text.data();
    char* const before = cursor;
    _HTMLTag tag = encoder.FindHtmlTagEnum(cursor);
    EXPECT_EQ(cursor, before) << "the lookup must not move the cursor";
    return tag;
  }
  KelpEncoder encoder{nullptr, 0, nullptr, 0};
};

TEST_F(TagNamesTest, EveryNameFindsItsOwnValueInAnyCase) {
  const char* names[] = {
      "A", "ADDRESS", "APPLET", "AREA", "B", "BASE", "BASEFONT", "BGSOUND",
      "BIG", "BLINK", "BLOCKQUOTE", "BODY", "BR", "CAPTION", "CENTER", "CITE",
      "CODE", "COL", "COLGROUP", "COMMENT", "DD", "DFN", "DIR", "DIV", "DL",
      "DT", "EM", "EMBED", "FONT", "FORM", "FRAME", "FRAMESET", "H1", "H2",
      "H3", "H4", "H5", "H6", "HEAD", "HR", "HTML", "I", "IFRAME", "ILAYER",
      "IMG", "INPUT", "ISINDEX", "KBD", "LAYER", "LI", "LINK", "LISTING",
      "MAP", "MARQUEE", "MENU", "META", "MULTICOL", "NOBR", "NOEMBED",
      "NOFRAMES", "NOSCRIPT", "OBJECT", "OL", "OPTION", "P", "PARAM",
      "PLAINTEXT", "PRE", "S", "SAMP", "SCRIPT", "SELECT", "SERVER", "SMALL",
      "SMALLSCREENIGNORE", "SPACER", "SPAN", "STRIKE", "STRONG", "STYLE",
      "SUB", "SUP", "TABLE", "TBODY", "TD", "TEXTAREA", "TFOOT", "TH",
      "THEAD", "TITLE", "TR", "TT", "U", "UL", "VAR", "WBR", "XMP"};
  // The names are listed in enum order, so index i must equal the tag's value. The size check
  // means a tag added to the enum cannot go untested.
  ASSERT_EQ(std::size(names), static_cast<size_t>(kHtmlTagCount));
  for (int i = 0; i < kHtmlTagCount; ++i) {
    std::string upper = names[i];
    std::string lower;
    std::string mixed;
    // mixed lowers even positions and keeps odd ones upper: TABLE becomes tAbLe.
    for (size_t k = 0; k < upper.size(); ++k) {
      lower += static_cast<char>(std::tolower(static_cast<unsigned char>(upper[k])));
      mixed += (k % 2 == 0) ? lower.back() : upper[k];
    }
    EXPECT_EQ(Find(upper), static_cast<_HTMLTag>(i)) << upper;
    EXPECT_EQ(Find(lower), static_cast<_HTMLTag>(i)) << lower;
    EXPECT_EQ(Find(mixed), static_cast<_HTMLTag>(i)) << mixed;
  }
}

// Only whitespace ends a name, and the vertical tab and form feed count as whitespace.
TEST_F(TagNamesTest, NameEndsAtWhitespaceAndLeadingWhitespaceIsSkipped) {
  EXPECT_EQ(Find("p"), P);
  EXPECT_EQ(Find("P"), P);
  EXPECT_EQ(Find("  p x=1"), P);
  EXPECT_EQ(Find("\t\r\nimg src=a.gif"), IMG);
  EXPECT_EQ(Find("td\x0b"), TD);
  EXPECT_EQ(Find("a\fhref=x"), A);
}

TEST_F(TagNamesTest, UnknownNames) {
  // Every entry here must give kelpHtmlTagUnknown.
  const char* unknown[] = {
      "br/",      // a slash belongs to the name
      "h7",       // sorts between table names, not in the table
      "",         // nothing at all
      "   \t\n",  // whitespace only
      "a=b",      // '=' belongs to the name
      "@",        // sorts below every name
      "zzz",      // sorts above every name
      "AA",       // between A and ADDRESS
      "SMALLSCREENIGNOREX",
      "SMALLSCREE",
      "\xe9t\xe9",  // high bytes compare unsigned
  };
  for (const char* name : unknown) {
    EXPECT_EQ(Find(name), kelpHtmlTagUnknown) << '"' << name << '"';
  }
}

TEST_F(TagNamesTest, LongNamesAreComparedOnTheirFirst49Characters) {
  // A long name is cut, never read into an overflow, and never matches.
  EXPECT_EQ(Find(std::string(49, 'P')), kelpHtmlTagUnknown);
  EXPECT_EQ(Find(std::string(5000, 'b')), kelpHtmlTagUnknown);
  // Forty-eight spaces still leave the five-letter name whole, so it matches.
  EXPECT_EQ(Find(std::string(48, ' ') + "table"), TABLE);
  // Leading whitespace does not count towards the limit.
  EXPECT_EQ(Find(std::string(300, ' ') + "TITLE"), TITLE);
}

// A null cursor gives kelpHtmlTagUnknown.
TEST_F(TagNamesTest, NullTextIsUnknown) {
  char* nothing = nullptr;
  EXPECT_EQ(encoder.FindHtmlTagEnum(nothing), kelpHtmlTagUnknown);
}

}  // namespace
