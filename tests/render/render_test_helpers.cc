/*
 * Implements the renderer's test helpers. PageBuilder appends markup bytes in call order, and
 * Build closes the stream with the end-of-page record. MakeBitmap packs rows of digits into a
 * device bitmap, and Render wraps RenderPage with the title bar off. Art, FromArt, InkRows and
 * InkBounds turn canvases into strings and measurements. Tests usually chain PageBuilder calls,
 * pass Build's bytes to Render, and then check the canvas through Art or the ink measures.
 */
#include "render/render_test_helpers.h"

#include <gtest/gtest.h>

namespace kelp::render::testing {

// The title comes first, ended by a zero byte, so every page starts with a title field. An empty
// title gives the single byte 0x00.
PageBuilder::PageBuilder(std::string_view title) {
  bytes_.assign(title.begin(), title.end());
  bytes_.push_back(0x00);
}

PageBuilder& PageBuilder::Text(std::string_view text) {
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  return *this;
}
PageBuilder& PageBuilder::Para() { return Bytes({0x0C}); }
PageBuilder& PageBuilder::Br() { return Bytes({0x0D}); }
PageBuilder& PageBuilder::End() { return Bytes({0x00}); }

// A tag is the byte 0x01, then its code, then any data bytes given. For example, Tag(4, {5})
// appends 01 04 05.
PageBuilder& PageBuilder::Tag(uint8_t code, std::initializer_list<uint8_t> data) {
  bytes_.push_back(0x01);
  bytes_.push_back(code);
  return Bytes(data);
}

PageBuilder& PageBuilder::Bytes(std::initializer_list<uint8_t> data) {
  bytes_.insert(bytes_.end(), data.begin(), data.end());
  return *this;
}

PageBuilder& PageBuilder::Bytes(const std::vector<uint8_t>& data) {
  bytes_.insert(bytes_.end(), data.begin(), data.end());
  return *this;
}

// Str zero-terminates the text for strings inside tag data. Text alone adds no terminator.
PageBuilder& PageBuilder::Str(std::string_view text) {
  Text(text);
  return Bytes({0x00});
}

// Build is const and works on a copy, so the builder can be built again or extended. The
// end-of-page record is 0x01 then 113, the same form Tag(113) would write.
std::vector<uint8_t> PageBuilder::Build() const {
  std::vector<uint8_t> out = bytes_;
  out.push_back(0x01);
  out.push_back(113);
  return out;
}

std::vector<uint8_t> MakeBitmap(const std::vector<std::string>& rows,
                                uint8_t bitsPerPixel) {
  const uint16_t height = static_cast<uint16_t>(rows.size());
  // Width is taken from the first row's length, and both sizes are cut to 16 bits.
  const uint16_t width = rows.empty() ? 0 : static_cast<uint16_t>(rows[0].size());
  // Rows are padded to whole 16-bit words. At 2 bits per pixel, a 3-pixel row needs 6 bits, and (6
  // + 15) / 16 * 2 = 2 bytes.
  const uint16_t rowBytes = static_cast<uint16_t>((width * bitsPerPixel + 15) / 16 * 2);
  // The 16-byte header holds width, height and row bytes, each big-endian. Two zero bytes, the
  // bits per pixel and further fixed bytes follow as written.
  std::vector<uint8_t> out = {
      static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width),
      static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height),
      static_cast<uint8_t>(rowBytes >> 8), static_cast<uint8_t>(rowBytes),
      0, 0, bitsPerPixel, 1, 0, 1, 0, 0, 0, 0};
  for (const std::string& row : rows) {
    std::vector<uint8_t> bytes(rowBytes, 0);
    for (size_t x = 0; x < row.size(); ++x) {
      // Each digit is its pixel's value. At 2 bits per pixel, only '0' to '3' fit.
      const unsigned v = static_cast<unsigned>(row[x] - '0');
      const size_t bit = x * bitsPerPixel;
      // Pixels fill each byte from the high bits down. At 2 bits per pixel, x = 1 starts at bit 2
      // and shifts left by 8 - 2 - 2 = 4, so {"123"} gives the byte 0x6C.
      bytes[bit / 8] = static_cast<uint8_t>(bytes[bit / 8] | v << (8 - bitsPerPixel - bit % 8));
    }
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

Canvas Render(const std::vector<uint8_t>& page, int width,
              std::vector<std::string>* warnings) {
  RenderOptions options;
  options.width = width;
  options.titleBar = false;
  Canvas canvas(width);
  std::string error;
  // A caller that passes no warnings list gets this local one, so RenderPage always receives a
  // non-null list.
  std::vector<std::string> ignored;
  // ASSERT cannot be used in a function that returns a value. A failure is therefore recorded with
  // EXPECT, and the canvas is returned either way.
  EXPECT_TRUE(RenderPage(page, nullptr, options, &canvas,
                         warnings != nullptr ? warnings : &ignored, &error))
      << error;
  return canvas;
}

std::string Art(const Canvas& canvas, int x, int y, int w, int h) {
  // A negative w or h runs from x or y to the right or bottom edge.
  if (w < 0) w = canvas.width() - x;
  if (h < 0) h = canvas.height() - y;
  std::string out;
  for (int row = y; row < y + h; ++row) {
    for (int col = x; col < x + w; ++col) {
      switch (canvas.At(col, row)) {
        case kBlack:
          out += '#';
          break;
        case kDarkGrey:
          out += '+';
          break;
        case kLightGrey:
          out += '-';
          break;
        case kWhite:
          out += '.';
          break;
        // '?' marks any level outside the four greys, so a stray value shows in the art rather
        // than passing as white.
        default:
          out += '?';
      }
    }
    out += '\n';
  }
  return out;
}

Canvas FromArt(std::string_view art) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  // The text is split on '\n', and a final newline adds no empty line, so "#.\n" gives one row.
  while (start < art.size()) {
    size_t end = art.find('\n', start);
    if (end == std::string_view::npos) end = art.size();
    lines.push_back(art.substr(start, end - start));
    start = end + 1;
  }
  // Canvas width comes from the first line's length and height from the line count.
  const int w = lines.empty() ? 0 : static_cast<int>(lines[0].size());
  Canvas c(w, static_cast<int>(lines.size()));
  for (size_t y = 0; y < lines.size(); ++y) {
    for (size_t x = 0; x < lines[y].size(); ++x) {
      const char ch = lines[y][x];
      // Any character other than '#', '+' and '-' becomes white, '.' included.
      const uint8_t g = ch == '#' ? kBlack : ch == '+' ? kDarkGrey : ch == '-' ? kLightGrey : kWhite;
      c.Set(static_cast<int>(x), static_cast<int>(y), g);
    }
  }
  return c;
}

int InkRows(const Canvas& canvas) {
  int n = 0;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      // A row counts once: the inner loop stops at its first pixel that differs from the
      // background.
      if (canvas.At(x, y) != canvas.background()) {
        ++n;
        break;
      }
    }
  }
  return n;
}

InkBox InkBounds(const Canvas& canvas) {
  // All four bounds start at -1. top is set at the first ink row and bottom at every later one,
  // while left and right widen to the extremes. With no ink, all four stay -1.
  InkBox b;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      if (canvas.At(x, y) == canvas.background()) continue;
      if (b.top < 0) b.top = y;
      b.bottom = y;
      if (b.left < 0 || x < b.left) b.left = x;
      if (x > b.right) b.right = x;
    }
  }
  return b;
}

}  // namespace kelp::render::testing
