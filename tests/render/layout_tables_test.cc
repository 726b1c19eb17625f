// Tables: the grid, spans, widths, borders, captions and flattening.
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

// A cell (TD, no attributes) holding `text`.
PageBuilder& Cell(PageBuilder& b, std::string_view text, uint8_t code = 50) {
  return b.Tag(code, {0}).Text(text).End();
}

// Builds a table of rows of plain TD cells.
std::vector<uint8_t> Grid(std::initializer_list<uint8_t> table,
                          const std::vector<std::vector<std::string>>& rows) {
  PageBuilder b;
  b.Tag(47, table);
  for (const auto& row : rows) {
    b.Tag(48, {0});
    for (const std::string& text : row) Cell(b, text);
    b.End();
  }
  b.End();
  return b.Build();
}

// Columns of the vertical lines crossing row y.
std::vector<int> Lines(const Canvas& c, int y) {
  std::vector<int> out;
  for (int x = 0; x < c.width(); ++x) {
    if (c.At(x, y) == kBlack && c.At(x, y + 1) == kBlack) out.push_back(x);
  }
  return out;
}

TEST(Tables, BorderedGrid) {
  const Canvas c = Render(Grid({0x04, 1}, {{".", ".."}, {"..", "."}}), 30);
  // Columns 6 wide (".." is 4, a pixel of padding each side), rows 14
  // high (a text line and the padding), one-pixel lines.
  std::string expected = "###############\n";
  const std::string blank = "#......#......#\n";
  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i < 9; ++i) expected += blank;
    expected += row == 0 ? "#.#....#.#.#..#\n" : "#.#.#..#.#....#\n";
    for (int i = 0; i < 4; ++i) expected += blank;
    expected += "###############\n";
  }
  EXPECT_EQ(Art(c, 0, 0, 15, 31), expected);
  EXPECT_EQ(c.height(), 31 + 2);
}

TEST(Tables, SpacingWithoutBorderAndColumnSpans) {
  PageBuilder b;
  b.Tag(47, {0});
  b.Tag(48, {0}).Tag(50, {0x04, 2}).Text("....").End().End();
  b.Tag(48, {0});
  Cell(b, ".");
  Cell(b, ".");
  b.End().End();
  const Canvas c = Render(b.Build());
  // Two columns 4 wide with 2 pixels between them; the spanning cell
  // covers both; no lines.
  EXPECT_EQ(Art(c, 0, 9, 10, 1), ".#.#.#.#..\n");
  EXPECT_EQ(Art(c, 0, 14 + 2 + 9, 10, 1), ".#.....#..\n");
  EXPECT_EQ(testing::InkRows(c), 2);
}

TEST(Tables, RowSpansAndVerticalAlignment) {
  PageBuilder b;
  b.Tag(47, {0x04, 1});
  b.Tag(48, {0}).Tag(50, {0x0A, 2, 2}).Text(".").End();  // VALIGN=bottom ROWSPAN=2
  Cell(b, ".").End();
  b.Tag(48, {0});
  Cell(b, ".");
  b.End().End();
  const Canvas c = Render(b.Build());
  EXPECT_EQ(Lines(c, 5), (std::vector<int>{0, 5, 10}));
  EXPECT_EQ(Art(c, 0, 15, 11, 1), "#....######\n");  // the span crosses the row line
  EXPECT_EQ(c.At(2, 25), kBlack);   // the spanning cell's text at the bottom
  EXPECT_EQ(c.At(7, 10), kBlack);
  EXPECT_EQ(c.At(7, 25), kBlack);
}

TEST(Tables, WidthAlignmentAndHeaders) {
  PageBuilder b;
  b.Tag(47, {0x07, 1, 0, 30, 1});  // ALIGN=center WIDTH=30 BORDER=1
  b.Tag(48, {0});
  Cell(b, ".", 51);
  Cell(b, ".");
  b.End().End();
  const Canvas c = Render(b.Build(), 40);
  EXPECT_EQ(InkBounds(c).left, 5);
  EXPECT_EQ(InkBounds(c).right, 34);
  // The header cell: bold and centred; the data cell at its left.
  EXPECT_EQ(Art(c, 5, 10, 30, 1), "#......##.......#.#..........#\n");
}

TEST(Tables, TooWideContentIsFittedToTheLine) {
  PageBuilder b;
  b.Tag(47, {0x04, 1});
  b.Tag(48, {0});
  Cell(b, "aaaa aaaa aaaa");
  Cell(b, "bbbbbbbbbb");
  b.End().End();
  const Canvas c = Render(b.Build(), 40);
  EXPECT_EQ(InkBounds(c).right, 39);
  EXPECT_EQ(Lines(c, 2), (std::vector<int>{0, 19, 39}));
}

TEST(Tables, CaptionsAboveAndBelow) {
  PageBuilder b;
  b.Tag(47, {0x04, 1});
  b.Tag(49, {1}).Text("l").End();
  b.Tag(48, {0});
  Cell(b, "....");
  b.End();
  b.Tag(49, {0}).Text("l").End();
  b.End();
  const Canvas c = Render(b.Build());
  // Table 12 wide; the captions are centred on it.
  EXPECT_EQ(c.At(5, 2), kBlack);
  EXPECT_EQ(Art(c, 0, kLine, 13, 1), "############.\n");
  EXPECT_EQ(Art(c, 0, kLine + 15, 13, 1), "############.\n");
  EXPECT_EQ(c.At(5, kLine + 16 + 2), kBlack);
}

TEST(Tables, NestedTablesAreFlattened) {
  PageBuilder b;
  b.Tag(47, {0x04, 1});
  b.Tag(48, {0});
  b.Tag(50, {0}).Text("l").Tag(47, {0}).Tag(48, {0});
  Cell(b, "l");
  Cell(b, "l");
  b.End().Tag(48, {0});
  Cell(b, "l");
  b.End().End().End();
  b.End().End();
  const Canvas c = Render(b.Build());
  // One cell, three lines: "l", "l l", "l".
  EXPECT_EQ(Art(c, 0, 1 + 1 + 2, 11, 1), "#.#.......#\n");
  EXPECT_EQ(Art(c, 0, 1 + 1 + kLine + 2, 11, 1), "#.#....#..#\n");
  EXPECT_EQ(Art(c, 0, 1 + 1 + 2 * kLine + 2, 11, 1), "#.#.......#\n");
}

TEST(Tables, TablesWiderThanTheGridLimitBecomeLines) {
  std::vector<std::string> row(40, "l");
  const Canvas c = Render(Grid({0x04, 1}, {row}), 60);
  // No grid: the cells' text starts on the first line, without a frame.
  EXPECT_EQ(InkBounds(c).top, 2);
  EXPECT_EQ(Art(c, 0, 2, 11, 1), "#....#....#\n");
}

TEST(Tables, CellsOutsideRowsAndEmptyTables) {
  // A cell straight in the table gets a row of its own; an empty table
  // takes no room.
  PageBuilder b;
  b.Tag(47, {0x04, 1});
  Cell(b, "l");
  b.End();
  b.Tag(47, {0}).End();
  const Canvas c = Render(b.Build());
  EXPECT_EQ(c.At(2, 4), kBlack);
  EXPECT_EQ(Lines(c, 2), (std::vector<int>{0, 5}));
}

}  // namespace
}  // namespace kelp::render
