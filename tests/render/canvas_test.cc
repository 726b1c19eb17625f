/*
 * Tests Canvas growth, clipping and blitting. A canvas grows downward filled with its background
 * and never past kMaxHeight. Drawing and blits may use any coordinates, including INT_MIN and
 * INT_MAX, and are clipped. In Art's text, '#' is black, '.' the default background, '-' light
 * grey and '+' dark grey.
 */
#include "render/Canvas.h"

#include <gtest/gtest.h>

#include <climits>

#include "render/render_test_helpers.h"

namespace kelp::render {
namespace {

using testing::Art;

TEST(Canvas, GrowsDownwardWithItsBackground) {
  Canvas c(4, 1, kLightGrey);
  EXPECT_EQ(c.height(), 1);
  c.Set(1, 2, kBlack);
  EXPECT_EQ(c.height(), 3);
  EXPECT_EQ(Art(c), "----\n----\n-#--\n");
  c.EnsureHeight(2);  // never shrinks
  EXPECT_EQ(c.height(), 3);
  c.SetHeight(1);
  EXPECT_EQ(Art(c), "----\n");
  EXPECT_EQ(c.At(1, 2), kLightGrey);  // outside: the background
}

TEST(Canvas, ClipsEverythingOutside) {
  Canvas c(5, 3);
  c.FillRect(-2, -1, 4, 3, kBlack);       // top-left corner only
  c.FillRect(4, 1, 10, 1, kDarkGrey);     // runs off the right
  // Coordinates near INT_MAX must clip to nothing rather than wrap around into the canvas.
  c.FillRect(INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX, kBlack);  // nowhere
  c.FillRect(INT_MIN, 2, 3, 1, kBlack);   // nowhere
  c.FillRect(0, 0, 0, 5, kBlack);         // empty
  c.Set(-1, 0, kBlack);
  c.Set(5, 0, kBlack);
  EXPECT_EQ(Art(c), "##...\n##..+\n.....\n");
}

TEST(Canvas, TallDrawingsStopAtTheCap) {
  Canvas c(2);
  // Starting at row kMaxHeight - 1 with length 1000, only that first row fits. The canvas grows to
  // the cap and no further.
  c.VLine(0, Canvas::kMaxHeight - 1, 1000, kBlack);
  EXPECT_EQ(c.height(), Canvas::kMaxHeight);
  EXPECT_EQ(c.At(0, Canvas::kMaxHeight - 1), kBlack);
}

TEST(Canvas, FrameAndBlit) {
  Canvas frame(4, 3);
  frame.Frame(0, 0, 4, 3, kBlack);
  EXPECT_EQ(Art(frame), "####\n#..#\n####\n");

  Canvas c(5, 2);
  c.Blit(frame, 3, -1);  // clipped right and top
  EXPECT_EQ(Art(c), "...#.\n...##\n");
  // At x = -3 only the frame's right column remains, landing in column 0. Its rows 1 to 3 grow the
  // canvas from 2 rows to 4.
  c.Blit(frame, -3, 1);  // clipped left, grows the canvas
  EXPECT_EQ(Art(c), "...#.\n#..##\n#....\n#....\n");
  c.Blit(frame, INT_MIN, INT_MIN);
  c.Blit(frame, INT_MAX, 0);
  EXPECT_EQ(c.height(), 4);
}

}  // namespace
}  // namespace kelp::render
