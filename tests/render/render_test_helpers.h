// Helpers for the renderer's tests: a builder of markup streams byte by
// byte, rendering to a canvas, and canvases shown as ASCII art
// ('#' black, '+' dark grey, '-' light grey, '.' white, '?' anything else).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "render/Canvas.h"
#include "render/Renderer.h"

namespace kelp::render::testing {

// Builds a page: the title, items, and the end-of-page record.
class PageBuilder {
 public:
  explicit PageBuilder(std::string_view title = "");
  PageBuilder& Text(std::string_view text);
  PageBuilder& Para();  // 0x0C
  PageBuilder& Br();    // 0x0D
  PageBuilder& End();   // 0x00
  // 0x01, code, data bytes.
  PageBuilder& Tag(uint8_t code, std::initializer_list<uint8_t> data = {});
  // Raw bytes, and a zero-terminated string, inside tag data.
  PageBuilder& Bytes(std::initializer_list<uint8_t> data);
  PageBuilder& Bytes(const std::vector<uint8_t>& data);
  PageBuilder& Str(std::string_view text);
  std::vector<uint8_t> Build() const;

 private:
  std::vector<uint8_t> bytes_;
};

// A device bitmap (big-endian header) from rows of pixel values given as
// digits '0'..'3'.
std::vector<uint8_t> MakeBitmap(const std::vector<std::string>& rows,
                                uint8_t bitsPerPixel = 2);

// Renders `page` without a title bar; fails the test on an error.
Canvas Render(const std::vector<uint8_t>& page, int width = 60,
              std::vector<std::string>* warnings = nullptr);

// Rows [y, y + h) and columns [x, x + w) as art, one line per row, each
// ended by '\n'. w and h of -1 mean to the edge.
std::string Art(const Canvas& canvas, int x = 0, int y = 0, int w = -1,
                int h = -1);
// The canvas made from art (the inverse of Art).
Canvas FromArt(std::string_view art);
// Rows that hold any pixel other than the background.
int InkRows(const Canvas& canvas);
// First and last row and column holding ink; -1 when none.
struct InkBox {
  int left = -1, top = -1, right = -1, bottom = -1;
};
InkBox InkBounds(const Canvas& canvas);

}  // namespace kelp::render::testing
