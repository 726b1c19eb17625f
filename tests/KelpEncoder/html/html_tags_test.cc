#include <gtest/gtest.h>

#include <string>

#include "frame/KelpEncoder.h"

namespace {

class TagNamesTest : public ::testing::Test {
 protected:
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
  ASSERT_EQ(std::size(names), static_cast<size_t>(kHtmlTagCount));
  for (int i = 0; i < kHtmlTagCount; ++i) {
    std::string upper = names[i];
    std::string lower;
    std::string mixed;
    for (size_t k = 0; k < upper.size(); ++k) {
      lower += static_cast<char>(std::tolower(static_cast<unsigned char>(upper[k])));
      mixed += (k % 2 == 0) ? lower.back() : upper[k];
    }
    EXPECT_EQ(Find(upper), static_cast<_HTMLTag>(i)) << upper;
    EXPECT_EQ(Find(lower), static_cast<_HTMLTag>(i)) << lower;
    EXPECT_EQ(Find(mixed), static_cast<_HTMLTag>(i)) << mixed;
  }
}

TEST_F(TagNamesTest, NameEndsAtWhitespaceAndLeadingWhitespaceIsSkipped) {
  EXPECT_EQ(Find("p"), P);
  EXPECT_EQ(Find("P"), P);
  EXPECT_EQ(Find("  p x=1"), P);
  EXPECT_EQ(Find("\t\r\nimg src=a.gif"), IMG);
  EXPECT_EQ(Find("td\x0b"), TD);
  EXPECT_EQ(Find("a\fhref=x"), A);
}

TEST_F(TagNamesTest, UnknownNames) {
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
  EXPECT_EQ(Find(std::string(48, ' ') + "table"), TABLE);
  // Leading whitespace does not count towards the limit.
  EXPECT_EQ(Find(std::string(300, ' ') + "TITLE"), TITLE);
}

// The lookup the tokenizer uses also tells where the name ends, which is
// where the attributes begin, whether or not the name is recognised.
TEST(TagNameLookupTest, NameEndIsWhereTheAttributesBegin) {
  struct Case {
    const char* text;
    _HTMLTag tag;
    size_t nameEnd;
  };
  const Case cases[] = {
      {"a href=x", A, 1},
      {"  IMG\tsrc=a", IMG, 5},
      {"br/", kelpHtmlTagUnknown, 3},
      {"table", TABLE, 5},
      {"SmallScreenIgnore x", SMALLSCREENIGNORE, 17},
      {"h7 x", kelpHtmlTagUnknown, 2},
      {"", kelpHtmlTagUnknown, 0},
      {" \n ", kelpHtmlTagUnknown, 3},
      {"1p", kelpHtmlTagUnknown, 2},
      {"p\x0bx", P, 1},
  };
  for (const Case& c : cases) {
    const char* nameEnd = nullptr;
    EXPECT_EQ(KelpLookupHtmlTag(c.text, nameEnd), c.tag) << c.text;
    EXPECT_EQ(nameEnd, c.text + c.nameEnd) << c.text;
  }
  // A name of any length is stepped over whole.
  const std::string longName(3000, 'b');
  const std::string text = longName + " x=1";
  const char* nameEnd = nullptr;
  EXPECT_EQ(KelpLookupHtmlTag(text.c_str(), nameEnd), kelpHtmlTagUnknown);
  EXPECT_EQ(nameEnd, text.c_str() + 3000);
}

// Names that share a first letter and a length, and names that differ
// from a recognised one in a single byte anywhere, including bytes that
// only differ from it in bit 5.
TEST_F(TagNamesTest, NearMissesAreUnknown) {
  const std::string names[] = {"TH", "TR", "TT", "TD", "H1", "H6", "HR",
                               "SMALLSCREENIGNORE", "BLOCKQUOTE", "NOFRAMES"};
  for (const std::string& name : names) {
    for (size_t i = 0; i < name.size(); ++i) {
      for (char change : {'\x01', '\x11', '@', '[', '{', '\x7f', '\xc1', 'Q', '0'}) {
        std::string other = name;
        if (other[i] == change) continue;
        other[i] = change;
        const _HTMLTag found = Find(other);
        // Another recognised name is fine (TH -> TQ is not one, H1 -> H0 is
        // not one), but never the original.
        EXPECT_NE(found, Find(name)) << other;
      }
    }
  }
}

TEST_F(TagNamesTest, NullTextIsUnknown) {
  char* nothing = nullptr;
  EXPECT_EQ(encoder.FindHtmlTagEnum(nothing), kelpHtmlTagUnknown);
}

}  // namespace
