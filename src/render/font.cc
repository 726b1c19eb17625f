// Glyph lookup, Latin-1 composition, measuring and drawing of text.
#include <algorithm>

#include "render/Font.h"

namespace kelp::render {
namespace {

// These values index kAccents, so the order of both must match.
enum Accent : uint8_t {
  kNoAccent,
  kGrave,
  kAcute,
  kCircumflex,
  kTilde,
  kDiaeresis,
  kRing,
  kCedilla
};

struct AccentArt {
  uint8_t width;
  uint8_t height;
  uint8_t rows[2];  // as glyph rows
};

// By Accent value.
constexpr AccentArt kAccents[] = {
    {0, 0, {0, 0}},
    {2, 2, {0b10, 0b01}},          // grave
    {2, 2, {0b01, 0b10}},          // acute
    {3, 2, {0b010, 0b101}},        // circumflex
    {4, 2, {0b0101, 0b1010}},      // tilde
    {3, 1, {0b101, 0}},            // diaeresis
    {2, 2, {0b11, 0b11}},          // ring
    {2, 2, {0b01, 0b11}},          // cedilla, below the baseline
};

// What a byte outside printable ASCII is drawn as when it has no glyph of
// its own: an ASCII base character and an accent, or 0 for the box.
struct Fallback {
  uint8_t code;
  char base;
  Accent accent;
};

// Each base must be printable ASCII, because Compose indexes kAsciiGlyphs with base - 32.
// kSpecialGlyphs entries for the same code replace these.
constexpr Fallback kFallbacks[] = {
    {0x09, ' ', kNoAccent},
    {0x0A, ' ', kNoAccent},
    {0x82, ',', kNoAccent},
    {0x83, 'f', kNoAccent},
    {0x84, '"', kNoAccent},
    {0x88, '^', kNoAccent},
    {0x89, '%', kNoAccent},
    {0x8A, 'S', kNoAccent},
    {0x8B, '<', kNoAccent},
    {0x8C, 'O', kNoAccent},
    {0x8E, 'Z', kNoAccent},
    {0x91, '\'', kNoAccent},
    {0x92, '\'', kNoAccent},
    {0x93, '"', kNoAccent},
    {0x94, '"', kNoAccent},
    {0x96, '-', kNoAccent},
    {0x98, '~', kNoAccent},
    {0x9A, 's', kNoAccent},
    {0x9B, '>', kNoAccent},
    {0x9C, 'o', kNoAccent},
    {0x9E, 'z', kNoAccent},
    {0x9F, 'Y', kDiaeresis},
    {0xA0, ' ', kNoAccent},
    {0xA2, 'c', kNoAccent},
    {0xA5, 'Y', kNoAccent},
    {0xA6, '|', kNoAccent},
    {0xA8, ' ', kDiaeresis},
    {0xAA, 'a', kNoAccent},
    {0xAD, '-', kNoAccent},
    {0xAF, '-', kNoAccent},
    {0xB2, '2', kNoAccent},
    {0xB3, '3', kNoAccent},
    {0xB4, '\'', kNoAccent},
    {0xB5, 'u', kNoAccent},
    {0xB8, ',', kNoAccent},
    {0xB9, '1', kNoAccent},
    {0xBA, 'o', kNoAccent},
    {0xC0, 'A', kGrave},
    {0xC1, 'A', kAcute},
    {0xC2, 'A', kCircumflex},
    {0xC3, 'A', kTilde},
    {0xC4, 'A', kDiaeresis},
    {0xC5, 'A', kRing},
    {0xC7, 'C', kCedilla},
    {0xC8, 'E', kGrave},
    {0xC9, 'E', kAcute},
    {0xCA, 'E', kCircumflex},
    {0xCB, 'E', kDiaeresis},
    {0xCC, 'I', kGrave},
    {0xCD, 'I', kAcute},
    {0xCE, 'I', kCircumflex},
    {0xCF, 'I', kDiaeresis},
    {0xD0, 'D', kNoAccent},
    {0xD1, 'N', kTilde},
    {0xD2, 'O', kGrave},
    {0xD3, 'O', kAcute},
    {0xD4, 'O', kCircumflex},
    {0xD5, 'O', kTilde},
    {0xD6, 'O', kDiaeresis},
    {0xD9, 'U', kGrave},
    {0xDA, 'U', kAcute},
    {0xDB, 'U', kCircumflex},
    {0xDC, 'U', kDiaeresis},
    {0xDD, 'Y', kAcute},
    {0xDE, 'P', kNoAccent},
    {0xE0, 'a', kGrave},
    {0xE1, 'a', kAcute},
    {0xE2, 'a', kCircumflex},
    {0xE3, 'a', kTilde},
    {0xE4, 'a', kDiaeresis},
    {0xE5, 'a', kRing},
    {0xE7, 'c', kCedilla},
    {0xE8, 'e', kGrave},
    {0xE9, 'e', kAcute},
    {0xEA, 'e', kCircumflex},
    {0xEB, 'e', kDiaeresis},
    {0xEC, 'i', kGrave},
    {0xED, 'i', kAcute},
    {0xEE, 'i', kCircumflex},
    {0xEF, 'i', kDiaeresis},
    {0xF0, 'd', kNoAccent},
    {0xF1, 'n', kTilde},
    {0xF2, 'o', kGrave},
    {0xF3, 'o', kAcute},
    {0xF4, 'o', kCircumflex},
    {0xF5, 'o', kTilde},
    {0xF6, 'o', kDiaeresis},
    {0xF9, 'u', kGrave},
    {0xFA, 'u', kAcute},
    {0xFB, 'u', kCircumflex},
    {0xFC, 'u', kDiaeresis},
    {0xFD, 'y', kAcute},
    {0xFE, 'p', kNoAccent},
    {0xFF, 'y', kDiaeresis},
};

// A hollow box for bytes without any glyph.
constexpr Glyph kBox = {4, {0, 0, 0b1111, 0b1001, 0b1001, 0b1001, 0b1001,
                            0b1001, 0b1111, 0, 0}};

// A narrower letter is widened and centred. Example: a 1-column letter under a 3-column circumflex
// gives pad 1 and shifts the rows left by 1, so the letter takes the middle column. shift centres
// the accent: a 5-wide glyph with a 3-wide accent gives shift 1, which puts the accent in columns
// 1..3.
Glyph Compose(char base, Accent accent) {
  Glyph g = kAsciiGlyphs[static_cast<uint8_t>(base) - 32];
  if (accent == kNoAccent) return g;
  const AccentArt& a = kAccents[accent];
  // Widen the glyph when the accent is wider, centring the letter.
  if (a.width > g.width) {
    const int pad = (a.width - g.width) / 2;
    for (uint8_t& row : g.rows) row = static_cast<uint8_t>(row << (a.width - g.width - pad));
    g.width = a.width;
  }
  const int shift = (g.width - a.width + 1) / 2;  // from the right edge
  const bool lower = base >= 'a' && base <= 'z';
  int top;
  // The cedilla goes in rows 9..10, the descender rows below the baseline. Capitals sit in rows
  // 2..8, so their accents take rows 0..1. Lower-case letters start at row 4, so their accents
  // take rows 2..3.
  if (accent == kCedilla) {
    top = 9;
  } else if (lower) {
    // Lower-case accents sit on rows 2..3; the dot of i goes.
    g.rows[2] = g.rows[3] = 0;
    top = 2;
  } else {
    top = 0;
  }
  for (int r = 0; r < a.height; ++r) {
    g.rows[top + r] = static_cast<uint8_t>(g.rows[top + r] | (a.rows[r] << shift));
  }
  return g;
}

// Later steps overwrite earlier ones: box, then ASCII, then fallbacks, then specials. Control
// bytes other than tab and newline, and DEL, stay boxes unless they are listed.
std::array<Glyph, 256> MakeGlyphTable() {
  std::array<Glyph, 256> table;
  table.fill(kBox);
  for (int c = 32; c < 127; ++c) table[c] = kAsciiGlyphs[c - 32];
  for (const Fallback& f : kFallbacks) table[f.code] = Compose(f.base, f.accent);
  for (const SpecialGlyph& s : kSpecialGlyphs) table[s.code] = s.glyph;
  return table;
}

// Built once on first use; the initialisation of a function-local static is thread-safe.
const std::array<Glyph, 256>& GlyphTable() {
  static const std::array<Glyph, 256> table = MakeGlyphTable();
  return table;
}

// Bold smears each pixel one column to the right, except where that would
// close a one-pixel gap (so m, w and e stay open).
void DrawGlyph(Canvas& canvas, int x, int top, const Glyph& g,
               const TextStyle& style) {
  // Each glyph pixel becomes an s x s block. Bold example: row 101 at width 3 does not smear
  // column 0, because column 2 is set, so the gap stays open. Column 2 smears into column 3, which
  // the extra bold advance leaves room for.
  const int s = style.scale();
  for (int r = 0; r < 11; ++r) {
    const unsigned bits = g.rows[r];
    if (bits == 0) continue;
    auto set = [&](int c) {
      return c >= 0 && c < g.width && (bits >> (g.width - 1 - c) & 1u) != 0;
    };
    // Italic leans the upper rows one step to the right.
    const int lean = style.italic && r <= 5 ? s : 0;
    for (int c = 0; c < g.width; ++c) {
      if (!set(c)) continue;
      const bool smear = style.bold && !set(c + 2);
      canvas.FillRect(x + c * s + lean, top + r * s, smear ? 2 * s : s, s,
                      style.grey);
    }
  }
}

// Fixed-width forms of the narrowest letters, with serifs, so that they
// fill their cell.
constexpr Glyph kFixedI = {3, {0, 0, 0b010, 0, 0b110, 0b010, 0b010, 0b010,
                               0b111, 0, 0}};
constexpr Glyph kFixedL = {3, {0, 0, 0b110, 0b010, 0b010, 0b010, 0b010, 0b010,
                               0b111, 0, 0}};

// Only i and l get special fixed forms; every other byte uses its normal glyph, centred in the
// cell by DrawText.
const Glyph& FixedGlyph(uint8_t byte) {
  if (byte == 'i') return kFixedI;
  if (byte == 'l') return kFixedL;
  return GlyphTable()[byte];
}

}  // namespace

Glyph GlyphFor(uint8_t byte) { return GlyphTable()[byte]; }

// A proportional glyph takes its width plus one spacing column, and a fixed one takes the cell.
// Bold adds one scaled column. Example: a 5-wide glyph, large and bold, gives (5+1)*2+2 = 14.
int Advance(uint8_t byte, const TextStyle& style) {
  const int s = style.scale();
  const int bold = style.bold ? s : 0;
  if (style.fixed) return kFixedAdvance * s + bold;
  return (GlyphTable()[byte].width + 1) * s + bold;
}

int TextWidth(std::string_view text, const TextStyle& style) {
  int w = 0;
  for (char c : text) w += Advance(static_cast<uint8_t>(c), style);
  return w;
}

void DrawDecorations(Canvas& canvas, int x, int baseline, int width,
                     const TextStyle& style) {
  const int s = style.scale();
  // top is glyph row 0 for the shifted baseline; a positive shift raises it. The underline is at
  // glyph row 9, the first descender row, and the strike-through is at row 6.
  const int top = baseline - style.shift - kFontAscent * s;
  if (style.underline) canvas.FillRect(x, top + 9 * s, width, s, style.grey);
  if (style.strike) canvas.FillRect(x, top + 6 * s, width, s, style.grey);
}

int DrawText(Canvas& canvas, int x, int baseline, std::string_view text,
             const TextStyle& style) {
  const int s = style.scale();
  const int top = baseline - style.shift - kFontAscent * s;
  int pen = x;
  for (char ch : text) {
    const uint8_t byte = static_cast<uint8_t>(ch);
    const Glyph& g = style.fixed ? FixedGlyph(byte) : GlyphTable()[byte];
    int gx = pen;
    // Offset by (5 - width)/2 scaled columns: a 3-wide glyph gets 1. Glyphs wider than 5 get 0
    // through the max.
    if (style.fixed) gx += std::max(0, (kFixedAdvance - 1 - g.width) / 2) * s;
    DrawGlyph(canvas, gx, top, g, style);
    pen += Advance(byte, style);
  }
  // The decorations span the whole advance, including the spacing column after the last glyph, so
  // they meet the decorations of the spaces that follow.
  DrawDecorations(canvas, x, baseline, pen - x, style);
  return pen - x;
}

}  // namespace kelp::render
