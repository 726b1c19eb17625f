// Formatting and block tags in whole pages, byte for byte: BODY colours,
// BASEFONT, rules, headings and paragraph alignment as the encoder writes
// them between the page title and the end-of-page record.
#include <gtest/gtest.h>

#include "acceptance_helpers.h"

namespace kelp::acceptance {
namespace {

TEST(FormattingPages, BodyColoursInAttributeOrder) {
  ExpectPages({
      {"<body bgcolor=white text=#000080 link=red>a",
       {0x01, 1, 255, 255, 255,  //
        0x01, 2, 0, 0, 128,      //
        0x01, 3, 0, 255, 0, 0,   //
        'a'}},
      // VLINK and ALINK are link colours of kinds 1 and 2.
      {"<body alink=#FF0000 vlink=#00FF00>a",
       {0x01, 3, 2, 255, 0, 0, 0x01, 3, 1, 0, 255, 0, 'a'}},
  });
}

TEST(FormattingPages, BodyTextColourIsTheColourRestoredAfterAFont) {
  // A usable TEXT becomes the colour that the end of a FONT goes back to;
  // an unusable one writes nothing and leaves black in force.
  ExpectPages({
      {"<body text=#000080>a<font color=red>b</font>c",
       {0x01, 2, 0, 0, 128, 'a', 0x01, 2, 255, 0, 0, 'b', 0x01, 2, 0, 0, 128,
        'c'}},
      {"<body text=nonsense>a<font color=red>b</font>c",
       {'a', 0x01, 2, 255, 0, 0, 'b', 0x01, 2, 0, 0, 0, 'c'}},
  });
}

TEST(FormattingPages, BaseFontSizes) {
  // BASEFONT is taken in the document head; with base 3 and no size change
  // in force it writes a record, and later sizes are relative to the base.
  ExpectPages({
      {"<head><basefont size=5></head>b<font size=+1>c</font>d",
       {0x01, 4, 5, 'b', 0x01, 4, 6, 'c', 0x01, 4, 5, 'd'}},
      {"<head><basefont size=+9></head>b", {0x01, 4, 7, 'b'}},
      {"<head><basefont size=-9></head>b", {0x01, 4, 1, 'b'}},
      {"<head><basefont size=4><basefont size=-1></head>b",
       {0x01, 4, 4, 0x01, 4, 3, 'b'}},
      // The same size as the base writes nothing.
      {"<head><basefont size=3></head>b", {'b'}},
      {"<head><basefont color=#102030></head>b<font color=red>c</font>d",
       {0x01, 2, 16, 32, 48, 'b', 0x01, 2, 255, 0, 0, 'c', 0x01, 2, 16, 32,
        48, 'd'}},
      // Once the body has begun no open state takes BASEFONT: it is dropped.
      {"a<basefont size=5>b<font size=+1>c</font>d",
       {'a', 'b', 0x01, 4, 4, 'c', 0x01, 4, 3, 'd'}},
  });
}

TEST(FormattingPages, HorizontalRules) {
  ExpectPages({
      {"a<hr>b", {'a', 0x01, 9, 0, 'b'}},
      {"a<hr size=5 width=50%>b", {'a', 0x01, 9, 0x13, 0, 5, 50, 'b'}},
      {"a<hr width=300%>b", {'a', 0x01, 9, 0x13, 0, 1, 100, 'b'}},
      {"a<hr width=1000>b", {'a', 0x01, 9, 0x03, 0, 1, 0, 153, 'b'}},
      {"a<hr noshade>b", {'a', 0x01, 9, 0x1B, 0, 1, 100, 'b'}},
      {"a<hr align=left width=40>b", {'a', 0x01, 9, 0x01, 0, 1, 0, 40, 'b'}},
  });
}

TEST(FormattingPages, RulePixelWidthFollowsTheScreen) {
  KelpScreenType narrow{1, 2, 100, 160};
  KelpEncoder e(nullptr, 0, &narrow, 0);
  char name[] = "http://server/a.htm";
  char type[] = "text/html";
  char encoding[] = "";
  char html[] = "<hr width=1000>";
  char* next = nullptr;
  ASSERT_EQ(e.KelpEncodeResource(name, nullptr, type, encoding, 0, html,
                                 sizeof html - 1, &next),
            0);
  unsigned char* data = nullptr;
  unsigned long length = 0;
  unsigned long uncompressed = 0;
  ASSERT_EQ(e.KelpTerminateEncoding(&data, &length, &uncompressed, nullptr), 0);
  EXPECT_EQ(Bytes(data, data + length), Page({0x01, 9, 0x03, 0, 1, 0, 100}));
}

TEST(FormattingPages, HeadingsWithAlignment) {
  ExpectPages({
      {"<h2 align=right>T</h2>x", {0x01, 11, 1, 2, 'T', 0x00, 'x'}},
      {"<h2 align=middle>T</h2>x", {0x01, 11, 0, 'T', 0x00, 'x'}},
      // Heading alignments are prefixes: "centered" is centre.
      {"<h1 align=centered>T</h1>", {0x01, 10, 1, 1, 'T', 0x00}},
      {"<h6>T</h6>", {0x01, 15, 0, 'T', 0x00}},
  });
}

TEST(FormattingPages, ParagraphAlignment) {
  ExpectPages({
      {"a<p align=center>b", {'a', 0x0C, 0x01, 8, 1, 'b'}},
      {"a<p align=left>b", {'a', 0x0C, 'b'}},
      // The end of the P restores the alignment, then every end tag of P
      // gives its own paragraph break.
      {"a<p align=right>b</p>c",
       {'a', 0x0C, 0x01, 8, 2, 'b', 0x0C, 0x01, 8, 0, 0x0C, 'c'}},
      // A DIV that changes nothing writes nothing but still ends with a
      // paragraph break.
      {"a<div align=left>b</div>c", {'a', 'b', 0x0C, 'c'}},
      {"<center>a</center>b", {0x01, 8, 1, 'a', 0x0C, 0x01, 8, 0, 'b'}},
  });
}

TEST(FormattingPages, CharacterStyles) {
  ExpectPages({
      {"<b>1</b><strong>2</strong><i>3</i><em>4</em><cite>5</cite>"
       "<dfn>6</dfn><var>7</var><u>8</u>",
       {0x01, 5, '1', 0x00, 0x01, 5, '2', 0x00, 0x01, 6, '3', 0x00,  //
        0x01, 6, '4', 0x00, 0x01, 6, '5', 0x00, 0x01, 6, '6', 0x00,  //
        0x01, 6, '7', 0x00, 0x01, 7, '8', 0x00}},
      {"<s>1</s><strike>2</strike><sub>3</sub><sup>4</sup><tt>5</tt>"
       "<code>6</code><kbd>7</kbd><samp>8</samp>",
       {0x01, 19, '1', 0x00, 0x01, 19, '2', 0x00, 0x01, 21, '3', 0x00,  //
        0x01, 22, '4', 0x00, 0x01, 20, '5', 0x00, 0x01, 20, '6', 0x00,  //
        0x01, 20, '7', 0x00, 0x01, 20, '8', 0x00}},
      // Preformatted blocks bring their own paragraph breaks.
      {"a<pre>b  c</pre>d", {'a', 0x0C, 0x01, 20, 'b', ' ', ' ', 'c', 0x00,
                             0x0C, 'd'}},
      {"<blockquote>q</blockquote><address>w</address>",
       {0x01, 16, 'q', 0x00, 0x01, 18, 'w', 0x00}},
  });
}

}  // namespace
}  // namespace kelp::acceptance
