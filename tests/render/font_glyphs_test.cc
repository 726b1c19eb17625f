// The glyph tables: every glyph fits its declared width and cell.
#include <gtest/gtest.h>

#include "render/Font.h"

namespace kelp::render {
namespace {

TEST(Font, EveryAsciiGlyphFitsItsCell) {
  for (int ch = 32; ch < 127; ++ch) {
    const Glyph g = kAsciiGlyphs[ch - 32];
    EXPECT_GE(g.width, 1) << ch;
    EXPECT_LE(g.width, 8) << ch;
    bool ink = false;
    for (uint8_t row : g.rows) {
      EXPECT_LT(row, 1u << g.width) << "glyph " << ch << " has bits past its width";
      ink = ink || row != 0;
    }
    EXPECT_EQ(ink, ch != ' ') << ch;
    // ASCII keeps rows 0 and 1 free for the accents of capitals.
    EXPECT_EQ(g.rows[0] | g.rows[1], 0) << ch;
  }
  for (const SpecialGlyph& s : kSpecialGlyphs) {
    for (uint8_t row : s.glyph.rows) EXPECT_LT(row, 1u << s.glyph.width) << int(s.code);
  }
}

TEST(Font, SpecialGlyphsAreOutsideAsciiAndInOrder) {
  int previous = 127;
  for (const SpecialGlyph& s : kSpecialGlyphs) {
    EXPECT_GT(s.code, previous);
    previous = s.code;
    EXPECT_EQ(GlyphFor(s.code).rows, s.glyph.rows);
  }
}

}  // namespace
}  // namespace kelp::render
