#include "render/PageLayout.h"

#include <gtest/gtest.h>

#include <set>

#include "render/render_test_helpers.h"

namespace kelp::render {
namespace {

using testing::Art;
using testing::InkBounds;
using testing::PageBuilder;
using testing::Render;

constexpr int kLine = kFontHeight + kLineGap;

// First column holding ink on row y, or -1.
int FirstInk(const Canvas& c, int y) {
  for (int x = 0; x < c.width(); ++x) {
    if (c.At(x, y) != c.background()) return x;
  }
  return -1;
}

// The set of greys used by ink on the canvas.
std::set<uint8_t> InkGreys(const Canvas& c) {
  std::set<uint8_t> greys;
  for (uint8_t p : c.pixels()) {
    if (p != c.background()) greys.insert(p);
  }
  return greys;
}

TEST(PageLayout, ColoursBecomeTheNearestGreyLevel) {
  struct Case {
    uint32_t r, g, b;
    uint8_t grey;
  };
  const Case cases[] = {
      {0, 0, 0, kBlack},          {255, 255, 255, kWhite},
      {255, 0, 0, kDarkGrey},     {0, 128, 0, kDarkGrey},
      {128, 128, 128, kLightGrey}, {192, 192, 192, kLightGrey},
      {0, 0, 128, kBlack},        {255, 255, 0, kWhite},
      {0, 0, 255, kBlack},        {0x1FF, 0, 0, kDarkGrey},  // only the low byte counts
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GreyForColour(c.r, c.g, c.b), c.grey) << c.r << "," << c.g << "," << c.b;
  }
  EXPECT_EQ(GreyForPixel(0, 2), kWhite);
  EXPECT_EQ(GreyForPixel(1, 2), kLightGrey);
  EXPECT_EQ(GreyForPixel(2, 2), kDarkGrey);
  EXPECT_EQ(GreyForPixel(3, 2), kBlack);
  EXPECT_EQ(GreyForPixel(0, 1), kWhite);
  EXPECT_EQ(GreyForPixel(1, 1), kBlack);
}

TEST(PageLayout, Numerals) {
  const std::pair<uint32_t, const char*> roman[] = {
      {1, "I"},   {4, "IV"},   {9, "IX"},   {14, "XIV"},       {40, "XL"},
      {90, "XC"}, {400, "CD"}, {1994, "MCMXCIV"}, {3999, "MMMCMXCIX"},
      {4000, "4000"}, {0, "0"}};
  for (const auto& [n, text] : roman) EXPECT_EQ(RomanNumeral(n), text) << n;
  const std::pair<uint32_t, const char*> letters[] = {
      {1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"},
      {703, "AAA"}, {0, "0"}};
  for (const auto& [n, text] : letters) EXPECT_EQ(LetterNumeral(n), text) << n;
}

TEST(PageLayout, DeviceDatesAndTimes) {
  EXPECT_EQ(DeviceDateText(0), "1/1/1904");
  EXPECT_EQ(DeviceDateText(31 * 86400), "2/1/1904");
  EXPECT_EQ(DeviceDateText(59 * 86400), "2/29/1904");  // 1904 is a leap year
  EXPECT_EQ(DeviceDateText(366 * 86400), "1/1/1905");
  EXPECT_EQ(DeviceDateText((366 + 365 + 59) * 86400u), "3/1/1906");
  EXPECT_EQ(DeviceDateText(35124u * 86400u), "3/1/2000");
  EXPECT_EQ(DeviceDateText(0xFFFFFFFFu), "2/6/2040");
  EXPECT_EQ(DeviceTimeText(0), "0:00");
  EXPECT_EQ(DeviceTimeText(13 * 3600 + 5 * 60 + 59), "13:05");
  EXPECT_EQ(DeviceTimeText(86399), "23:59");
}

TEST(PageLayout, TextColourRecordsStayInForce) {
  // Red text inside bold, and the colour still holds after the bold ends.
  const Canvas c = Render(PageBuilder().Tag(5).Tag(2, {255, 0, 0}).Text("a").End()
                              .Text("a").Build());
  EXPECT_EQ(InkGreys(c), (std::set<uint8_t>{kDarkGrey}));
}

// Text and links on every background of the four greys: an ink kept when
// it stands two levels apart, or one on a white or black page; else black
// on light pages and white on dark.
TEST(PageLayout, InkStaysReadableOnEveryBackground) {
  struct Case {
    uint8_t background;  // red = green = blue of the background record
    uint8_t ink;         // of the text and link colour records
    uint8_t shown;
  };
  const Case cases[] = {
      {255, 255, kBlack}, {255, 170, kLightGrey}, {255, 85, kDarkGrey}, {255, 0, kBlack},
      {170, 255, kBlack}, {170, 170, kBlack},     {170, 85, kBlack},    {170, 0, kBlack},
      {85, 255, kWhite},  {85, 170, kWhite},      {85, 85, kWhite},     {85, 0, kWhite},
      {0, 255, kWhite},   {0, 170, kLightGrey},   {0, 85, kDarkGrey},   {0, 0, kWhite},
  };
  for (const Case& c : cases) {
    for (bool link : {false, true}) {
      PageBuilder b;
      b.Tag(1, {c.background, c.background, c.background});
      if (link) {
        b.Tag(3, {0, c.ink, c.ink, c.ink}).Tag(17, {0, 0x00, 0, 1, 0, 2}).Text("..").End();
      } else {
        b.Tag(2, {c.ink, c.ink, c.ink}).Text("..");
      }
      const Canvas canvas = Render(b.Build());
      std::set<uint8_t> greys(canvas.pixels().begin(), canvas.pixels().end());
      greys.erase(canvas.background());
      EXPECT_EQ(greys, (std::set<uint8_t>{c.shown}))
          << int(c.background) << " " << int(c.ink) << (link ? " link" : " text");
    }
  }
}

TEST(PageLayout, LinksTakeTheLinkColourAndAnUnderline) {
  const Canvas c = Render(PageBuilder()
                              .Tag(3, {0, 64, 64, 64})
                              .Tag(17, {0, 0x00, 0, 1, 0, 2}).Text("..").End()
                              .Build());
  EXPECT_EQ(InkGreys(c), (std::set<uint8_t>{kDarkGrey}));
  EXPECT_EQ(Art(c, 0, 8, 5, 2), "+.+..\n++++.\n");
  // Visited and active link colours change nothing.
  const Canvas d = Render(PageBuilder()
                              .Tag(3, {1, 128, 128, 128})
                              .Tag(17, {0, 0x00, 0, 1, 0, 2}).Text(".").End()
                              .Build());
  EXPECT_EQ(InkGreys(d), (std::set<uint8_t>{kBlack}));
}

// BIG writes size 4 and SMALL size 2: BIG text is drawn large so that the
// two differ.
TEST(PageLayout, FontSizesFourAndUpAreLarge) {
  EXPECT_EQ(Render(PageBuilder().Tag(4, {2}).Text("i").Build()).height(), kLine + 2);
  EXPECT_EQ(Render(PageBuilder().Tag(4, {3}).Text("i").Build()).height(), kLine + 2);
  EXPECT_EQ(Render(PageBuilder().Tag(4, {4}).Text("i").Build()).height(),
            2 * kFontHeight + kLineGap + 2);
  EXPECT_EQ(Render(PageBuilder().Tag(4, {5}).Text("i").Build()).height(),
            2 * kFontHeight + kLineGap + 2);
  // A size record stays in force until the next.
  EXPECT_EQ(Render(PageBuilder().Tag(4, {7}).Text("i").Tag(4, {3}).Text(" i").Build()).height(),
            2 * kFontHeight + kLineGap + 2);
}

TEST(PageLayout, HeadingsAreBoldWithTheirOwnAlignment) {
  const Canvas c = Render(PageBuilder()
                              .Tag(11, {1, 2}).Text("l").End()
                              .Text("l")
                              .Build());
  // Right-aligned bold l (two columns, the last one the spacing's), then a
  // plain l at the left after the heading gap.
  EXPECT_EQ(Art(c, 56, 2, 4, 1), ".##.\n");
  EXPECT_EQ(c.At(0, kLine + kHeadingGap + 2), kBlack);
  // H1 is large.
  const Canvas h1 = Render(PageBuilder().Tag(10, {0}).Text("l").End().Build());
  EXPECT_EQ(InkBounds(h1).bottom - InkBounds(h1).top + 1, 14);
}

TEST(PageLayout, ParagraphRecordsAlign) {
  const Canvas c = Render(PageBuilder().Para().Tag(8, {1}).Text("l").Para().Tag(8, {0})
                              .Text("l").Build(), 41);
  EXPECT_EQ(InkBounds(c).right, 19);  // (41 - 2) / 2
  EXPECT_EQ(c.At(0, kLine + kParagraphGap + 2), kBlack);
}

TEST(PageLayout, BreaksAndGaps) {
  EXPECT_EQ(Render(PageBuilder().Text("a").Br().Text("b").Build()).height(), 2 * kLine + 2);
  EXPECT_EQ(Render(PageBuilder().Text("a").Br().Br().Text("b").Build()).height(), 3 * kLine + 2);
  EXPECT_EQ(Render(PageBuilder().Text("a").Para().Text("b").Build()).height(),
            2 * kLine + kParagraphGap + 2);
  EXPECT_EQ(Render(PageBuilder().Text("a").Para().Para().Para().Text("b").Build()).height(),
            2 * kLine + kParagraphGap + 2);
  // A clear-break record ends the line as a line break does.
  EXPECT_EQ(Render(PageBuilder().Text("a").Tag(23, {1}).Text("b").Build()).height(), 2 * kLine + 2);
}

TEST(PageLayout, CharacterStyles) {
  // Superscript raises by 3 rows, subscript lowers by 3: the full stop
  // against the foot of the l before it.
  auto lowest = [](const Canvas& c, int x) {
    int y = -1;
    for (int row = 0; row < c.height(); ++row) {
      if (c.At(x, row) == kBlack) y = row;
    }
    return y;
  };
  const Canvas sup = Render(PageBuilder().Text("l").Tag(22).Text(".").End().Build());
  const Canvas sub = Render(PageBuilder().Text("l").Tag(21).Text(".").End().Build());
  EXPECT_EQ(lowest(sup, 0) - lowest(sup, 2), 3);
  EXPECT_EQ(lowest(sub, 2) - lowest(sub, 0), 3);
  // Fixed width uses its serifed i, strike and underline draw their lines.
  const Canvas fixed = Render(PageBuilder().Tag(20).Text("i").End().Build());
  EXPECT_EQ(Art(fixed, 0, 0, 6, 9).substr(8 * 7), ".###..\n");
  const Canvas struck = Render(PageBuilder().Tag(19).Text("..").End().Build());
  EXPECT_EQ(Art(struck, 0, 6, 4, 1), "####\n");
  const Canvas under = Render(PageBuilder().Tag(7).Text("..").End().Build());
  EXPECT_EQ(Art(under, 0, 9, 4, 1), "####\n");
}

TEST(PageLayout, BlockQuotesAndAddresses) {
  const Canvas q = Render(PageBuilder().Text("l").Tag(16).Text("l").End().Text("l").Build());
  EXPECT_EQ(FirstInk(q, 2), 0);
  EXPECT_EQ(FirstInk(q, kLine + kParagraphGap + 2), kQuoteIndent);
  EXPECT_EQ(FirstInk(q, 2 * (kLine + kParagraphGap) + 2), 0);
  // An address is italic: the top of the l leans right.
  const Canvas a = Render(PageBuilder().Tag(18).Text("l").End().Build());
  EXPECT_EQ(FirstInk(a, 2), 1);
  EXPECT_EQ(FirstInk(a, 8), 0);
}

}  // namespace
}  // namespace kelp::render
