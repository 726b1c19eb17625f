#include "render/Flow.h"

#include <gtest/gtest.h>

#include "render/render_test_helpers.h"

namespace kelp::render {
namespace {

using testing::Art;
using testing::InkBounds;

// One text line is kFontHeight + kLineGap = 12 rows.
constexpr int kLine = kFontHeight + kLineGap;

// Left edges of the ink of each text line.
std::vector<int> LineStarts(const Canvas& c, int lines) {
  std::vector<int> out;
  for (int l = 0; l < lines; ++l) {
    int left = -1;
    for (int y = l * kLine; y < (l + 1) * kLine; ++y) {
      for (int x = 0; x < c.width(); ++x) {
        if (c.At(x, y) != kWhite && (left < 0 || x < left)) left = x;
      }
    }
    out.push_back(left);
  }
  return out;
}

TEST(Flow, WrapsAtSpaces) {
  Canvas c(30);
  Flow f(&c, 30);
  // "aaa" is 15 wide, a space 3: "aaa aaa" (33) does not fit in 30.
  f.Text("aaa aaa  aaa", TextStyle());
  EXPECT_EQ(f.Finish(), 3 * kLine);
  EXPECT_EQ(LineStarts(c, 3), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(f.usedWidth(), 15);  // "aaa" with the spacing after each letter
}

TEST(Flow, SplitsWordsWiderThanALine) {
  Canvas c(12);
  Flow f(&c, 12);
  f.Text("aaaaa", TextStyle());  // 25 wide: 2 + 2 + 1 letters
  EXPECT_EQ(f.Finish(), 3 * kLine);

  Flow measure(nullptr, 12);
  measure.SetSplitLongWords(false);
  measure.Text("aaaaa b", TextStyle());
  EXPECT_EQ(measure.Finish(), 2 * kLine);
  EXPECT_EQ(measure.usedWidth(), 25);
}

TEST(Flow, StylesThatTouchMakeOneWord) {
  Flow f(nullptr, 30);
  TextStyle bold;
  bold.bold = true;
  f.Text("aa ", TextStyle());
  f.Text("bb", TextStyle());
  f.Text("bb", bold);  // "bbbb" does not fit after "aa ": it moves whole
  EXPECT_EQ(f.Finish(), 2 * kLine);
}

TEST(Flow, AlignsBetweenTheMargins) {
  Canvas c(40);
  Flow f(&c, 40);
  f.SetMargins(4, 6);
  f.Text("a", TextStyle());  // 5 wide, ink in 4 columns
  f.EndLine();
  f.SetAlign(Align::kCenter);
  f.Text("a", TextStyle());
  f.EndLine();
  f.SetAlign(Align::kRight);
  f.Text("a", TextStyle());
  f.Finish();
  // Room is 30: centred at 4 + 12, right at 4 + 25.
  EXPECT_EQ(LineStarts(c, 3), (std::vector<int>{4, 16, 29}));
}

TEST(Flow, GapsCollapseAndVanishAtTheTop) {
  Flow f(nullptr, 50);
  f.Gap(5);
  f.Text("a", TextStyle());
  f.Gap(3);
  f.Gap(5);
  f.Gap(2);
  f.Text("a", TextStyle());
  f.Gap(9);  // after the last line: not part of the height
  EXPECT_EQ(f.Finish(), kLine + 5 + kLine);
}

TEST(Flow, LineBreaksOnEmptyLinesLeaveBlankLines) {
  Flow f(nullptr, 50);
  f.Text("a", TextStyle());
  f.LineBreak(TextStyle());  // ends "a"
  f.LineBreak(TextStyle());  // a blank line
  f.Text("b", TextStyle());
  EXPECT_EQ(f.Finish(), 3 * kLine);
}

TEST(Flow, SpacesAtWrapsAndLineEndsAreDropped) {
  Canvas c(20);
  Flow f(&c, 20);
  TextStyle u;
  u.underline = true;
  f.Text("aa   ", u);  // trailing spaces: no underline past "aa"
  f.EndLine();
  f.Text("aa  aa", u);  // wraps; the second line starts at the left edge
  f.Finish();
  EXPECT_EQ(Art(c, 0, 9, 20, 1), "##########..........\n");
  EXPECT_EQ(LineStarts(c, 3)[2], 0);
}

TEST(Flow, BoxesSitOnTheBaselineOrMiddleOrTop) {
  Canvas c(60);
  Flow f(&c, 60);
  f.Text("a", TextStyle());
  f.Box(4, 20, 0, [](Canvas& cv, int x, int y) { cv.FillRect(x, y, 4, 20, kBlack); });
  EXPECT_EQ(f.Finish(), 20 + kFontDescent + kLineGap);
  EXPECT_EQ(InkBounds(c).top, 0);

  Flow m(nullptr, 60);
  m.Text("a", TextStyle());
  m.Box(4, 20, 0, nullptr, VAlign::kMiddle);  // 13 above the baseline, 7 below
  EXPECT_EQ(m.Finish(), 13 + 7 + kLineGap);

  Flow t(nullptr, 60);
  t.Text("a", TextStyle());
  t.Box(4, 20, 0, nullptr, VAlign::kTop);  // hangs from the top of the text
  EXPECT_EQ(t.Finish(), 20 + kLineGap);
}

TEST(Flow, MarkersGoInFrontOfTheNextLine) {
  Canvas c(30);
  Flow f(&c, 30);
  f.SetMargins(10, 0);
  f.Marker(kFontAscent, [](Canvas& cv, int x, int baseline) {
    cv.Set(x - 5, baseline - 1, kBlack);
  });
  f.EndLine();  // nothing on the line yet: the marker waits
  f.Text("a", TextStyle());
  f.FlushMarker();
  EXPECT_EQ(c.At(5, kFontAscent - 1), kBlack);
  // A marker with nothing after it gets a line of its own.
  f.Marker(kFontAscent, [](Canvas& cv, int x, int baseline) {
    cv.Set(x - 5, baseline - 1, kBlack);
  });
  EXPECT_EQ(f.Finish(), 2 * kLine);
  EXPECT_EQ(c.At(5, kLine + kFontAscent - 1), kBlack);
}

TEST(Flow, BlocksTakeRowsOfTheirOwn) {
  Canvas c(20);
  Flow f(&c, 20);
  f.Text("a", TextStyle());
  f.Block(6, 3, [](Canvas& cv, int x, int y) { cv.FillRect(x, y, 6, 3, kBlack); },
          Align::kRight);
  f.Text("a", TextStyle());
  EXPECT_EQ(f.Finish(), kLine + 3 + kLine);
  EXPECT_EQ(Art(c, 12, kLine, 8, 3), "..######\n..######\n..######\n");
}

}  // namespace
}  // namespace kelp::render
