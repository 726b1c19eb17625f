// Form controls as drawn on the device.
#include <gtest/gtest.h>

#include "render/PageLayout.h"
#include "render/render_test_helpers.h"

namespace kelp::render {
namespace {

using testing::Art;
using testing::InkBounds;
using testing::PageBuilder;
using testing::Render;

constexpr int kLine = kFontHeight + kLineGap;

TEST(Forms, TextFieldsSizedByTheirSize) {
  // "l", then SIZE=4 VALUE="ab": a frame 4 x 5 + 6 = 26 wide after a
  // margin of 2, the value inside.
  const Canvas c = Render(PageBuilder().Text("l").Tag(34, {0, 4, 0, 80, 0x02}).Str("ab").Build());
  // The top edge spans columns 4 to 29: the 2-column advance of "l", the 2-column margin, then 4 x
  // 5 + 6 = 26 columns.
  EXPECT_EQ(Art(c, 0, 0, 31, 1), "....##########################.\n");
  EXPECT_EQ(Art(c, 0, 8, 31, 2), "#...#...###.#..#.............#.\n"
                                 "#...#..#..#.#..#.............#.\n");
  EXPECT_EQ(Art(c, 0, 14, 31, 1), "....##########################.\n");
  EXPECT_EQ(c.height(), 15 + kLineGap + 2);
  // SIZE=0 still leaves a usable field; a huge SIZE is cut to the line.
  EXPECT_EQ(InkBounds(Render(PageBuilder().Tag(34, {0, 0, 0, 80, 0}).Build())).right, 2 + 15);
  // With both size bytes at 0xFF the field is cut to the line, so its ink ends at column 57 of the
  // default render width.
  EXPECT_EQ(InkBounds(Render(PageBuilder().Tag(34, {0xFF, 0xFF, 0, 80, 0}).Build())).right, 57);
}

TEST(Forms, PasswordsShowStars) {
  const Canvas c = Render(PageBuilder().Tag(35, {0, 2, 0, 80, 0x02}).Str("ab").Build());
  // SIZE=2 gives 2 x 5 + 6 = 16 columns. The window from column 2 therefore holds both edges and
  // the two stars.
  EXPECT_EQ(Art(c, 2, 5, 16, 5),
            "#....#.....#...#\n"
            "#..#.#.#.#.#.#.#\n"
            "#...###...###..#\n"
            "#..#.#.#.#.#.#.#\n"
            "#....#.....#...#\n");
}

TEST(Forms, RadioButtonsAndCheckBoxes) {
  // Each button takes a 13-column cell. The one whose flag byte carries 0x04 is drawn filled, and
  // the same bit checks the check box below.
  const Canvas radio = Render(PageBuilder().Tag(36, {0, 0, 0x04}).Tag(36, {0, 1, 0}).Build());
  EXPECT_EQ(Art(radio, 0, 0, 26, 9),
            ".....###..........###.....\n"
            "...##...##......##...##...\n"
            "...#.###.#......#.....#...\n"
            "..#.#####.#....#.......#..\n"
            "..#.#####.#....#.......#..\n"
            "..#.#####.#....#.......#..\n"
            "...#.###.#......#.....#...\n"
            "...##...##......##...##...\n"
            ".....###..........###.....\n");
  const Canvas check = Render(PageBuilder().Tag(37, {0x04}).Tag(37, {0x00}).Build());
  EXPECT_EQ(Art(check, 0, 0, 26, 9),
            "..#########....#########..\n"
            "..#.......#....#.......#..\n"
            "..#.....#.#....#.......#..\n"
            "..#....##.#....#.......#..\n"
            "..#.#.##..#....#.......#..\n"
            "..#.###...#....#.......#..\n"
            "..#..#....#....#.......#..\n"
            "..#.......#....#.......#..\n"
            "..#########....#########..\n");
  // On device pages the text after the button is its label.
  const Canvas labelled = Render(PageBuilder().Tag(37, {0x08}).Text("l").End().Text("l").Build());
  // Both "l" glyphs appear on row 2, at columns 13 and 15, right after the 13-column check box
  // cell.
  EXPECT_EQ(Art(labelled, 13, 2, 5, 1), "#.#..\n");
}

TEST(Forms, ButtonsWithRoundCorners) {
  const Canvas c = Render(PageBuilder().Tag(38, {0}).Tag(39, {0x01}).Str("C").Build(), 80);
  // SUBMIT without a value says "Submit"; RESET says its value.
  Canvas submit(80, 15);
  DrawText(submit, 5, 11, "Submit", TextStyle());
  EXPECT_EQ(Art(c, 5, 4, 30, 7), Art(submit, 5, 4, 30, 7));
  // Rows 0 and 1 show the rounded corners: each top edge starts one column inside its side edges.
  // Submit spans columns 2 to 36 and the reset button columns 41 to 53.
  EXPECT_EQ(Art(c, 0, 0, 56, 2),
            "...#################################......###########...\n"
            "..#.................................#....#...........#..\n");
  const Canvas reset = Render(PageBuilder().Tag(39, {0}).Build(), 80);
  Canvas label(80, 15);
  DrawText(label, 5, 11, "Reset", TextStyle());
  // Only the label's own width is compared, so the button's right edge stays out of the
  // comparison.
  const int w = TextWidth("Reset", TextStyle());
  EXPECT_EQ(Art(reset, 5, 4, w, 7), Art(label, 5, 4, w, 7));
}

TEST(Forms, HiddenFieldsDrawNothing) {
  const Canvas c = Render(PageBuilder().Text("l").Tag(40, {0x03}).Str("n").Str("v").Text("l").Build());
  // Row 2 shows the second "l" at column 2, right after the first, so the hidden field takes no
  // width. The page is one line plus 2 rows tall.
  EXPECT_EQ(Art(c, 0, 2, 4, 1), "#.#.\n");
  EXPECT_EQ(c.height(), kLine + 2);
}

TEST(Forms, PopUpsShowTheChosenOption) {
  const Canvas c = Render(PageBuilder()
                              .Tag(42, {0, 0, 0})
                              .Tag(43).Text("a").End()
                              .Tag(44, {0x01}).Text("b").End()
                              .End()
                              .Build());
  // The pop-up shows "b", the option flagged 0x01, with the down arrow drawn to its right.
  EXPECT_EQ(Art(c, 2, 4, 20, 5),
            "#..#...............#\n"
            "#..#...............#\n"
            "#..###......#####..#\n"
            "#..#..#......###...#\n"
            "#..#..#.......#....#\n");
  // Without a chosen option, the first shows.
  const Canvas first = Render(PageBuilder()
                                  .Tag(42, {0, 0, 0})
                                  .Tag(43).Text("a").End()
                                  .Tag(44, {0x02}).Str("v").Text("b").End()
                                  .End()
                                  .Build());
  // Columns 5 to 9 show the "a" of the first option, even though the second carries 0x02 and a
  // value string.
  EXPECT_EQ(Art(first, 5, 6, 5, 5), ".##..\n...#.\n.###.\n#..#.\n.###.\n");
}

TEST(Forms, ListBoxesShowTheirRowsWithTheChosenInverted) {
  // SIZE=2 with three options: two rows, the second chosen, an arrow for
  // the rest.
  const Canvas c = Render(PageBuilder()
                              .Tag(42, {0, 0, 1})
                              .Tag(43).Text("a").End()
                              .Tag(44, {0x01}).Text("b").End()
                              .Tag(43).Text("c").End()
                              .End()
                              .Build());
  // Two list rows plus 3 border rows, so with kLine = 12 the last ink row is 2 x 12 + 3 - 1 = 26.
  const int h = 2 * kLine + 3;
  EXPECT_EQ(InkBounds(c).bottom, h - 1);
  EXPECT_EQ(c.At(5, 9), kBlack);    // "a" on white
  EXPECT_EQ(c.At(5, 17), kWhite);   // "b" in white on black
  EXPECT_EQ(c.At(4, 17), kBlack);
  EXPECT_EQ(c.At(15, 17), kWhite);  // the selection leaves the arrow's column
  // The arrow that signals the unshown third option sits in columns 14 to 18, ending three rows
  // above the bottom edge.
  EXPECT_EQ(Art(c, 14, h - 6, 5, 3), "#####\n.###.\n..#..\n");
  // MULTIPLE without a size shows four rows.
  const Canvas multi = Render(PageBuilder().Tag(42, {2, 0, 0}).Tag(43).Text("a").End().End().Build());
  // Four rows give a last ink row of 4 x 12 + 3 - 1 = 50.
  EXPECT_EQ(InkBounds(multi).bottom, 4 * kLine + 3 - 1);
}

TEST(Forms, TextAreasClipTheirText) {
  // ROWS=1 COLS=4: "a" shows, the "b" on the second line is cut.
  const Canvas c = Render(PageBuilder().Tag(41, {0, 1, 0, 4, 0}).Text("a").Br().Text("b").End().Build());
  // COLS=4 gives 4 x 5 + 6 = 26 columns after the 2-column margin, so the right edge is column 27.
  // ROWS=1 gives one line plus 4 rows, ending at row 15.
  EXPECT_EQ(InkBounds(c).right, 2 + 25);
  EXPECT_EQ(InkBounds(c).bottom, kLine + 4 - 1);
  EXPECT_EQ(Art(c, 5, 6, 4, 5), ".##.\n...#\n.###\n#..#\n.###\n");
  // ROWS=0 and COLS=0 take 2 and 20.
  const Canvas d = Render(PageBuilder().Tag(41, {0, 0, 0, 0, 0}).End().Build(), 150);
  // The defaults give 20 x 5 + 6 = 106 columns, ending at column 107 of the 150-wide render, and 2
  // x 12 + 4 = 28 rows.
  EXPECT_EQ(InkBounds(d).right, 2 + 20 * 5 + 6 - 1);
  EXPECT_EQ(InkBounds(d).bottom, 2 * kLine + 4 - 1);
}

TEST(Forms, DateAndTimePickers) {
  auto label = [](const std::vector<uint8_t>& page, const std::string& text) {
    const Canvas c = Render(page, 100);
    Canvas expected(100, 15);
    DrawText(expected, 5, 11, text, TextStyle());
    const int w = TextWidth(text, TextStyle());
    // Compares only the label's width over rows 2 to 12 with the same text drawn alone at x = 5
    // and baseline 11, so the control's frame is ignored.
    return Art(c, 5, 2, w, 11) == Art(expected, 5, 2, w, 11);
  };
  EXPECT_TRUE(label(PageBuilder().Tag(45, {0, 0, 0, 0, 0}).Build(), "Select date"));
  EXPECT_TRUE(label(PageBuilder().Tag(46, {0, 0, 0, 0, 0}).Build(), "Select time"));
  // 1 March 2000 and 13:05.
  const uint32_t date = 35124u * 86400u;
  EXPECT_TRUE(label(PageBuilder().Tag(45, {0, uint8_t(date >> 24), uint8_t(date >> 16),
                                          uint8_t(date >> 8), uint8_t(date)}).Build(),
                    "3/1/2000"));
  // 0xB81C is 47132 seconds, which is 13:05:32, and the label shows only hours and minutes.
  EXPECT_TRUE(label(PageBuilder().Tag(46, {1, 0, 0, 0xB8, 0x1C}).Str("t").Build(), "13:05"));
}

}  // namespace
}  // namespace kelp::render
