// Whole pages through the public interface: the translators' records as
// they appear in the encoded page, with the state machine around them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/KelpEncoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Encodes one uncompressed HTML page and returns its bytes.
Bytes EncodePage(const std::string& html, KelpEncoder& e) {
  char name[] = "page.html";
  char type[] = "text/html";
  char encoding[] = "";
  std::string source = html;
  char* next = nullptr;
  const short result = e.KelpEncodeResource(name, nullptr, type, encoding, 0,
                                            source.data(), source.size(), &next);
  EXPECT_EQ(result, 0) << html;
  unsigned char* data = nullptr;
  unsigned long length = 0;
  unsigned long uncompressed = 0;
  EXPECT_EQ(e.KelpTerminateEncoding(&data, &length, &uncompressed, nullptr), 0);
  return Bytes(data, data + length);
}

Bytes EncodePage(const std::string& html) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  return EncodePage(html, e);
}

// The bytes of a page: an empty title, the content, the end-of-page record.
Bytes Page(const Bytes& content) {
  Bytes page;
  page.reserve(content.size() + 3);
  page.push_back(0x00);
  for (uint8_t byte : content) page.push_back(byte);
  page.push_back(0x01);
  page.push_back(113);
  return page;
}

TEST(TranslatedPagesTest, HeadAndBody) {
  EXPECT_EQ(EncodePage("<html><head><title>My  page</title>"
                       "<meta name=historylisttext content=Home></head>"
                       "<body bgcolor=white text=navy>a</body></html>"),
            (Bytes{'M', 'y', ' ', 'p', 'a', 'g', 'e', 0x00,  //
                   0x01, 24, 'H', 'o', 'm', 'e', 0x00,       //
                   0x01, 1, 255, 255, 255,                   //
                   0x01, 2, 0, 0, 128,                       //
                   'a', 0x01, 113}));
}

TEST(TranslatedPagesTest, BreaksAndRules) {
  EXPECT_EQ(EncodePage("a<br>b<br clear=left>c<hr width=50%>d"),
            Page({'a', 0x0D, 'b', 0x01, 23, 0, 'c', 0x01, 9, 0x13, 0, 1, 50,
                  'd'}));
}

TEST(TranslatedPagesTest, AlignmentChangesOnlyWhereTheyChangeSomething) {
  EXPECT_EQ(EncodePage("a<p align=center>b<p align=center>c<p align=left>d"),
            Page({'a', 0x0C, 0x01, 8, 1, 'b', 0x0C, 'c', 0x0C, 0x01, 8, 0,
                  'd'}));
  // The inner CENTER writes nothing; closing the outer one restores left,
  // and the record's paragraph break takes the place of the line break.
  EXPECT_EQ(EncodePage("<center>e<center>f</center>g</center>h"),
            Page({0x01, 8, 1, 'e', 'f', 0x0D, 'g', 0x0C, 0x01, 8, 0, 'h'}));
}

TEST(TranslatedPagesTest, FontSizesAndColours) {
  EXPECT_EQ(EncodePage("a<font color=red size=+1>b</font>c"),
            Page({'a', 0x01, 2, 255, 0, 0, 0x01, 4, 4, 'b', 0x01, 4, 3, 0x01,
                  2, 0, 0, 0, 'c'}));
  EXPECT_EQ(EncodePage("a<big>b<small>c</small></big>d"),
            Page({'a', 0x01, 4, 4, 'b', 0x01, 4, 3, 'c', 0x01, 4, 4, 0x01, 4,
                  3, 'd'}));
  // BASEFONT in the head changes the base that later sizes are relative to.
  EXPECT_EQ(EncodePage("<head><basefont size=5></head><body>a"
                       "<font size=+1>b</font>c"),
            Page({0x01, 4, 5, 'a', 0x01, 4, 6, 'b', 0x01, 4, 5, 'c'}));
}

// Every size record holds a size from 1 to 7, however far FONT, BIG and
// SMALL move the size difference and whatever an element's end restores.
TEST(TranslatedPagesTest, FontSizesStayWithinOneToSeven) {
  const struct {
    const char* html;
    Bytes content;
  } cases[] = {
      {"<font size=+5>a<big>b</big>c</font>",
       {0x01, 4, 7, 'a', 0x01, 4, 7, 'b', 0x01, 4, 7, 'c', 0x01, 4, 3}},
      {"<font size=-5>a<font size=+1>b</font>c</font>",
       {0x01, 4, 1, 'a', 0x01, 4, 4, 'b', 0x01, 4, 1, 'c', 0x01, 4, 3}},
      {"<font size=-4><big>a</big></font>",
       {0x01, 4, 1, 0x01, 4, 1, 'a', 0x01, 4, 1, 0x01, 4, 3}},
      {"<font size=+9><small>a</small></font>",
       {0x01, 4, 7, 0x01, 4, 7, 'a', 0x01, 4, 7, 0x01, 4, 3}},
      {"<small><small><small><small>a</small></small></small></small>",
       {0x01, 4, 2, 0x01, 4, 1, 0x01, 4, 1, 0x01, 4, 1, 'a',  //
        0x01, 4, 1, 0x01, 4, 1, 0x01, 4, 2, 0x01, 4, 3}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodePage(c.html), Page(c.content)) << c.html;
  }
}

TEST(TranslatedPagesTest, Lists) {
  EXPECT_EQ(EncodePage("<ul type=square><li value=3>a<li>b</ul>"
                       "<ol start=5><li type=i>c</ol><dl><dt>t<dd>d</dl>"),
            Page({0x01, 27, 1, 0x01, 29, 2, 0, 2, 'a', 0x01, 30, 'b', 0x00,
                  0x01, 26, 3, 0, 4, 0x01, 29, 1, 6, 'c', 0x00,  //
                  0x01, 28, 0x01, 31, 't', 0x01, 32, 'd', 0x00}));
}

TEST(TranslatedPagesTest, TablesAndANestedTable) {
  EXPECT_EQ(EncodePage("<table border><caption align=bottom>c</caption>"
                       "<tr valign=bottom><th colspan=2 nowrap>h</table>"),
            Page({0x01, 47, 4, 1, 0x01, 49, 0, 'c', 0x00, 0x01, 48, 1, 1, 2,
                  0x01, 51, 0x44, 2, 'h', 0x00, 0x00, 0x00}));
  // The inner TABLE writes no record and ends with no end byte.
  const Bytes nested = EncodePage(
      "<table><tr><td>a<table border=1>b</table>c</td></tr></table>");
  EXPECT_EQ(nested, Page({0x01, 47, 0, 0x01, 48, 0, 0x01, 50, 0, 'a', 'b', 'c',
                          0x00, 0x00, 0x00}));
}

TEST(TranslatedPagesTest, IgnoredContent) {
  // The TITLE is the page title (pre-scan) and its text is skipped in the
  // body (main pass).
  EXPECT_EQ(EncodePage("<body>a<script>x</script><noscript>n</noscript>"
                       "<smallscreenignore>s</smallscreenignore><span>e</span>"
                       "<title>t</title>f"),
            (Bytes{'t', 0x00, 'a', 'n', 'e', 'f', 0x01, 113}));
}

TEST(TranslatedPagesTest, PlatformDeclarationIsPerPage) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  EncodePage("<meta name=TernDadorizuzPlatform content=TRUE>a", e);
  EXPECT_EQ(e.KelpGetTernDadorizuzPlatformState(), 1);
  KelpEncoder f(nullptr, 0, nullptr, 0);
  EncodePage("<meta name=TernDadorizuzPlatform content=yes>a", f);
  EXPECT_EQ(f.KelpGetTernDadorizuzPlatformState(), 0);
}

}  // namespace

namespace {

// Attributes the tag list holds and those past its capacity are read
// alike: the same tags, with the attributes that count standing after
// many that do not, give the same page as without those others, and a
// different page from the tags without the attributes that count.
TEST(TranslatedPagesTest, AttributesPastManyOthersStillCount) {
  struct Row {
    const char* with;     // %s: where the other attributes go
    const char* without;  // the same without the attributes that count
  };
  const Row rows[] = {
      {"<a %shref=\"#x\" title=t>x</a>", "<a %s>x</a>"},
      {"<a %sname=n>y</a>", "<a %s>y</a>"},
      {"<p %salign=right>z", "<p %s>z"},
      {"<hr %swidth=50 noshade>", "<hr %s>"},
      {"<table %sborder=2><tr><td %scolspan=2 nowrap>c</table>",
       "<table %s><tr><td %s>c</table>"},
      {"<font %scolor=red size=+1>f</font>", "<font %s>f</font>"},
      {"<form action=/go><input %stype=checkbox name=c checked></form>",
       "<form action=/go><input %sname=c></form>"},
  };
  auto fill = [](std::string text, int others) {
    std::string filler;
    for (int i = 0; i < others; ++i) filler += "data-" + std::to_string(i) + "=v ";
    for (size_t at; (at = text.find("%s")) != std::string::npos;) text.replace(at, 2, filler);
    return text;
  };
  for (const Row& row : rows) {
    const Bytes expected = EncodePage(fill(row.with, 0));
    EXPECT_NE(expected, EncodePage(fill(row.without, 0))) << row.with;
    for (int others : {15, 16, 17, 40}) {
      EXPECT_EQ(EncodePage(fill(row.with, others)), expected) << row.with << " " << others;
    }
  }
}

}  // namespace
