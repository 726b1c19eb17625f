// Lists: bullets, numbers in every style, START, item TYPE and VALUE,
// nesting and definition lists.
#include <gtest/gtest.h>

#include "render/PageLayout.h"
#include "render/render_test_helpers.h"

namespace kelp::render {
namespace {

using testing::Art;
using testing::PageBuilder;
using testing::Render;

// Distance from the top of one text line to the next. Line i starts at top + i * kLine.
constexpr int kLine = kFontHeight + kLineGap;

// The marker area (left of the list indent) of text line `line`, whose
// first line starts at `top`.
std::string MarkerArt(const Canvas& c, int line, int top = 0) {
  return Art(c, 0, top + line * kLine, kListIndent, kFontHeight);
}

// What a number marker should look like: its text right-aligned 3 pixels
// before the indent.
std::string ExpectedNumber(std::string_view text) {
  // Draws the marker on a canvas of its own so the test compares pixels, not strings. The baseline
  // is kFontAscent, and the left edge is chosen so the text ends 3 columns before kListIndent.
  Canvas c(kListIndent, kFontHeight);
  DrawText(c, kListIndent - 3 - TextWidth(text, TextStyle()), kFontAscent, text,
           TextStyle());
  return Art(c);
}

TEST(Lists, BulletsByStyle) {
  // Each bullet style is paired with its 5x5 shape.
  const std::pair<uint8_t, const char*> bullets[] = {
      {0, ".###.\n#####\n#####\n#####\n.###.\n"},
      {1, ".....\n.####\n.####\n.####\n.####\n"},
      {2, ".###.\n#...#\n#...#\n#...#\n.###.\n"},
  };
  for (const auto& [style, art] : bullets) {
    const Canvas c = Render(PageBuilder().Tag(27, {style}).Tag(30).Text("a").End().Build());
    // The bullet's box begins 9 columns left of the indent and 4 rows down.
    EXPECT_EQ(Art(c, kListIndent - 9, 4, 5, 5), art) << int(style);
    EXPECT_EQ(c.At(kListIndent, 7), kBlack) << "text at the indent";
  }
}

TEST(Lists, NumbersCountFromTheStart) {
  // OL START=3: 3. and 4.
  const Canvas c = Render(PageBuilder()
                              .Tag(26, {3, 0, 2}).Tag(30).Text("a").Tag(30).Text("b").End()
                              .Build());
  // START=3 numbers the first item 3, and the second counts on to 4.
  EXPECT_EQ(MarkerArt(c, 0), ExpectedNumber("3."));
  EXPECT_EQ(MarkerArt(c, 1), ExpectedNumber("4."));
}

TEST(Lists, NumberingStyles) {
  // Styles 4 to 7 give lower letters, upper letters, lower roman and upper roman, checked on three
  // items each.
  const std::pair<uint8_t, std::vector<const char*>> styles[] = {
      {4, {"a.", "b.", "c."}},
      {5, {"A.", "B.", "C."}},
      {6, {"i.", "ii.", "iii."}},
      {7, {"I.", "II.", "III."}},
  };
  for (const auto& [style, markers] : styles) {
    const Canvas c = Render(PageBuilder()
                                .Tag(26, {style, 0, 0})
                                .Tag(30).Text("x").Tag(30).Text("x").Tag(30).Text("x")
                                .End()
                                .Build());
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(MarkerArt(c, i), ExpectedNumber(markers[i])) << int(style) << " " << i;
    }
  }
}

TEST(Lists, ItemValueAndTypeCarryOn) {
  // <ol><li>x<li value=7>x<li>x<li type=A>x<li type=1 value=2>x</ol>
  const Canvas c = Render(PageBuilder()
                              .Tag(26, {3, 0, 0})
                              .Tag(30).Text("x")
                              .Tag(29, {2, 0, 6}).Text("x")
                              .Tag(30).Text("x")
                              .Tag(29, {1, 5}).Text("x")
                              .Tag(29, {3, 3, 0, 1}).Text("x")
                              .End()
                              .Build());
  // VALUE=7 sets item two, and item three goes on from it to 8. TYPE=A on item four keeps counting
  // (9 shows as I). TYPE=1 VALUE=2 sets both at once.
  EXPECT_EQ(MarkerArt(c, 0), ExpectedNumber("1."));
  EXPECT_EQ(MarkerArt(c, 1), ExpectedNumber("7."));
  EXPECT_EQ(MarkerArt(c, 2), ExpectedNumber("8."));
  EXPECT_EQ(MarkerArt(c, 3), ExpectedNumber("I."));  // letter 9
  EXPECT_EQ(MarkerArt(c, 4), ExpectedNumber("2."));
}

TEST(Lists, EmptyItemsKeepTheirBullets) {
  const Canvas c = Render(PageBuilder().Tag(27, {0}).Tag(30).Tag(30).Text("a").End().Build());
  // An empty item still takes a line and a bullet, so the next bullet sits one kLine lower.
  EXPECT_EQ(Art(c, kListIndent - 9, 4, 5, 1), ".###.\n");
  EXPECT_EQ(Art(c, kListIndent - 9, kLine + 4, 5, 1), ".###.\n");
}

TEST(Lists, NestedListsIndentFurther) {
  const Canvas c = Render(PageBuilder()
                              .Tag(27, {0}).Tag(30).Text("l")
                              .Tag(27, {2}).Tag(30).Text("l").End()
                              .Tag(30).Text("l")
                              .End()
                              .Text("l")
                              .Build());
  // Outer items start at one indent and inner items at two, with the inner list's hollow bullet.
  // After the inner list ends, the outer item returns to one indent. Text after the outer list
  // goes back to column 0 below a paragraph gap.
  EXPECT_EQ(c.At(kListIndent, 4), kBlack);
  EXPECT_EQ(c.At(2 * kListIndent, kLine + 4), kBlack);
  EXPECT_EQ(Art(c, 2 * kListIndent - 9, kLine + 4, 5, 2), ".###.\n#...#\n");
  EXPECT_EQ(c.At(kListIndent, 2 * kLine + 4), kBlack);
  EXPECT_EQ(c.At(0, 3 * kLine + kParagraphGap + 4), kBlack);
}

TEST(Lists, DefinitionsIndentUnderTheirTerms) {
  const Canvas c = Render(PageBuilder()
                              .Tag(28).Tag(31).Text("l").Tag(32).Text("l")
                              .Tag(30).Text("l").Tag(32).Text("l").End()
                              .Text("l")
                              .Build());
  // Terms, and the plain item inside the definition list, start at column 0. Definitions start at
  // kDefinitionIndent.
  const int lefts[] = {0, kDefinitionIndent, 0, kDefinitionIndent};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(c.At(lefts[i], i * kLine + 4), kBlack) << i;
  EXPECT_EQ(c.At(0, 4 * kLine + kParagraphGap + 4), kBlack);
}

TEST(Lists, ItemsOutsideAListOnlyBreakTheLine) {
  const Canvas c = Render(PageBuilder().Text("a").Tag(30).Text("b").Tag(32).Text("c").Build());
  // Outside a list, each item or definition record only starts a new line, adding no indent and no
  // paragraph gap: three lines in all.
  EXPECT_EQ(c.height(), 3 * kLine + 2);
}

}  // namespace
}  // namespace kelp::render
