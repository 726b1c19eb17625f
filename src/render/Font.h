// The preview font: a proportional bitmap font 11 pixels high drawn by this
// program (capitals 7 pixels, x-height 5, descenders 2), with bold, italic,
// underline, strike-through, a fixed-width form, raised and lowered text,
// a double-size form for large text, and any of the device's grey levels.
//
// Bytes are Latin-1 with the Windows-1252 additions at 128..159: printable
// ASCII has glyphs of its own; accented letters are composed from their
// base letter and an accent; a few symbols have glyphs of their own; the
// rest falls back to a similar ASCII character or, failing that, to a box.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "render/Canvas.h"

namespace kelp::render {

struct Glyph {
  uint8_t width = 0;               // columns used, 0..8
  std::array<uint8_t, 11> rows{};  // bit (width - 1 - c) is column c
};

struct SpecialGlyph {
  uint8_t code;
  Glyph glyph;
};

inline constexpr int kSpecialGlyphCount = 29;
extern const Glyph kAsciiGlyphs[95];
extern const SpecialGlyph kSpecialGlyphs[kSpecialGlyphCount];

// Cell metrics of the normal size: rows above the baseline, below it, and
// the gap between lines.
inline constexpr int kFontAscent = 9;
inline constexpr int kFontDescent = 2;
inline constexpr int kFontHeight = kFontAscent + kFontDescent;
inline constexpr int kLineGap = 1;
// Width of a fixed-width character cell, and the spacing between glyphs.
inline constexpr int kFixedAdvance = 6;

struct TextStyle {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  bool fixed = false;
  bool large = false;  // double size
  int shift = 0;       // baseline shift in pixels, up when positive
  uint8_t grey = kBlack;

  bool operator==(const TextStyle&) const = default;
  int scale() const { return large ? 2 : 1; }
  // Extent above and below the baseline, the shift included.
  int ascent() const { return kFontAscent * scale() + shift; }
  int descent() const { return kFontDescent * scale() - shift; }
};

// The glyph drawn for `byte` (see above for the fallbacks).
Glyph GlyphFor(uint8_t byte);

// Pixels the pen moves for one byte, and for a run of bytes.
int Advance(uint8_t byte, const TextStyle& style);
int TextWidth(std::string_view text, const TextStyle& style);

// Draws `text` with its baseline at `baseline`, starting at x; draws the
// underline and strike-through when the style asks. Returns the width.
int DrawText(Canvas& canvas, int x, int baseline, std::string_view text,
             const TextStyle& style);
// Draws only the underline and strike-through of a run `width` wide (used
// for the spaces between decorated words).
void DrawDecorations(Canvas& canvas, int x, int baseline, int width,
                     const TextStyle& style);

}  // namespace kelp::render
