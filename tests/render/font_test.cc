#include "render/Font.h"

#include <gtest/gtest.h>

#include "render/render_test_helpers.h"

namespace kelp::render {
namespace {

using testing::Art;

std::string Draw(std::string_view text, const TextStyle& style, int width = 0) {
  if (width == 0) width = TextWidth(text, style);
  Canvas c(width, style.ascent() + style.descent());
  DrawText(c, 0, style.ascent(), text, style);
  return Art(c);
}

TEST(Font, DrawsPlainText) {
  EXPECT_EQ(Draw("Hi", TextStyle()),
            "........\n"
            "........\n"
            "#...#.#.\n"
            "#...#...\n"
            "#...#.#.\n"
            "#####.#.\n"
            "#...#.#.\n"
            "#...#.#.\n"
            "#...#.#.\n"
            "........\n"
            "........\n");
}

TEST(Font, BoldThickensWithoutClosingGaps) {
  TextStyle bold;
  bold.bold = true;
  EXPECT_EQ(Advance('m', bold), Advance('m', TextStyle()) + 1);
  // The strokes of m stay apart.
  EXPECT_EQ(Draw("m", bold, 6).substr(4 * 7),
            "##.##.\n"
            "#.#.##\n"
            "#.#.##\n"
            "#.#.##\n"
            "#.#.##\n"
            "......\n"
            "......\n");
}

TEST(Font, ItalicLeansTheUpperRows) {
  TextStyle italic;
  italic.italic = true;
  const std::string art = Draw("l", italic, 3);
  EXPECT_EQ(art, "...\n...\n.#.\n.#.\n.#.\n.#.\n#..\n#..\n#..\n...\n...\n");
}

TEST(Font, UnderlineAndStrikeRows) {
  TextStyle s;
  s.underline = true;
  s.strike = true;
  const std::string art = Draw("-", s);
  // Row 6 holds the hyphen and the strike, row 9 the underline.
  EXPECT_EQ(art,
            ".....\n.....\n.....\n.....\n.....\n.....\n"
            "#####\n.....\n.....\n#####\n.....\n");
}

TEST(Font, FixedWidthCentresGlyphsInEqualCells) {
  TextStyle fixed;
  fixed.fixed = true;
  EXPECT_EQ(TextWidth("il", fixed), 2 * kFixedAdvance);
  EXPECT_EQ(TextWidth("mm", fixed), 2 * kFixedAdvance);
  EXPECT_EQ(Draw("il", fixed),
            "............\n"
            "............\n"
            "..#....##...\n"
            "........#...\n"
            ".##.....#...\n"
            "..#.....#...\n"
            "..#.....#...\n"
            "..#.....#...\n"
            ".###...###..\n"
            "............\n"
            "............\n");
}

TEST(Font, LargeDoublesEverything) {
  TextStyle large;
  large.large = true;
  EXPECT_EQ(large.ascent(), 2 * kFontAscent);
  EXPECT_EQ(TextWidth("Hi", large), 2 * TextWidth("Hi", TextStyle()));
  Canvas c(4, 22);
  DrawText(c, 0, 18, "i", large);
  EXPECT_EQ(Art(c, 0, 4, 4, 4), "##..\n##..\n....\n....\n");
}

TEST(Font, ShiftRaisesAndLowers) {
  TextStyle up;
  up.shift = 3;
  EXPECT_EQ(up.ascent(), kFontAscent + 3);
  EXPECT_EQ(up.descent(), kFontDescent - 3);
  Canvas c(2, 14);
  DrawText(c, 0, 12, ".", up);  // the full stop sits on row 8 above the baseline
  EXPECT_EQ(c.At(0, 12 - 1 - 3), kBlack);
}

TEST(Font, GreyLevels) {
  TextStyle grey;
  grey.grey = kDarkGrey;
  EXPECT_EQ(Draw(".", grey).substr(8 * 3, 2), "+.");
}

TEST(Font, Latin1LettersAreComposed) {
  // e acute: the e, with the accent on rows 2 and 3.
  const Glyph e = GlyphFor('e');
  const Glyph eAcute = GlyphFor(0xE9);
  EXPECT_EQ(eAcute.width, e.width);
  for (int r = 4; r < 11; ++r) EXPECT_EQ(eAcute.rows[r], e.rows[r]) << r;
  EXPECT_EQ(eAcute.rows[2], 0b0010);
  EXPECT_EQ(eAcute.rows[3], 0b0100);
  // i grave loses its dot; the glyph widens to the accent's two columns.
  EXPECT_EQ(GlyphFor(0xEC).width, 2);
  EXPECT_EQ(GlyphFor(0xEC).rows[2], 0b10);
  EXPECT_EQ(GlyphFor(0xEC).rows[3], 0b01);
  EXPECT_EQ(GlyphFor(0xEC).rows[4], 0b10);
  // Capitals take their accents on rows 0 and 1.
  const Glyph aUml = GlyphFor(0xC4);
  EXPECT_EQ(aUml.rows[0], 0b01010);
  for (int r = 2; r < 11; ++r) EXPECT_EQ(aUml.rows[r], GlyphFor('A').rows[r]);
  // Cedilla hangs below.
  EXPECT_NE(GlyphFor(0xE7).rows[9], 0);
  // n tilde is widened to the tilde's four columns.
  EXPECT_EQ(GlyphFor(0xF1).width, 4);
}

TEST(Font, FallbacksAndBoxes) {
  EXPECT_EQ(GlyphFor(0xA0).rows, GlyphFor(' ').rows);   // no-break space
  EXPECT_EQ(GlyphFor(0x93).rows, GlyphFor('"').rows);   // curly quote
  EXPECT_EQ(GlyphFor(0xB7).rows[6], 1);                  // middle dot
  const Glyph box = GlyphFor(0x81);                      // unassigned
  EXPECT_EQ(box.rows[2], 0b1111);
  EXPECT_EQ(box.rows[5], 0b1001);
  EXPECT_EQ(GlyphFor(0x7F).rows, box.rows);
  EXPECT_EQ(GlyphFor(0x02).rows, box.rows);
  // Of the bytes the device keeps as text, only these few have no form of
  // their own: the currency sign and three quarters.
  for (int b = 0x80; b <= 0xFF; ++b) {
    const bool text = (b >= 0x82 && b <= 0x8C) || (b >= 0x91 && b <= 0x9C) || b >= 0x9F;
    if (!text || b == 0xA4 || b == 0xBE) continue;
    EXPECT_NE(GlyphFor(static_cast<uint8_t>(b)).rows, box.rows) << std::hex << b;
  }
}

}  // namespace
}  // namespace kelp::render
