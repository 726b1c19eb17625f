// Grey raster with clipped drawing.
#include "render/Canvas.h"

#include <algorithm>

namespace kelp::render {

// Negative widths become 0. maxHeight_ is the smaller of kMaxHeight and the number of rows that
// keeps width*height within kMaxPixels, using the clamped width_. The divisor is at least 1, so a
// zero-width canvas does not divide by zero.
Canvas::Canvas(int width, int height, uint8_t background)
    : width_(std::max(width, 0)),
      maxHeight_(static_cast<int>(std::min<long long>(
          kMaxHeight, kMaxPixels / std::max(width_, 1)))),
      background_(background) {
  EnsureHeight(height);
}

// Only grows the canvas, and never beyond maxHeight_. Rows are stored one after another with
// stride width_, so resizing appends whole rows, filled with the background.
void Canvas::EnsureHeight(int height) {
  height = std::min(height, maxHeight_);
  if (height <= height_) return;
  pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height),
                 background_);
  height_ = height;
}

// Unlike EnsureHeight, this can also shrink the canvas, cutting rows off the bottom. Growing goes
// through EnsureHeight so that new rows get the background and not zeros.
void Canvas::SetHeight(int height) {
  height = std::clamp(height, 0, maxHeight_);
  if (height > height_) {
    EnsureHeight(height);
    return;
  }
  pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height));
  height_ = height;
}

// Points outside the canvas read as the background. This includes rows below the current height
// that have not been grown yet, which matches what growing would fill them with.
uint8_t Canvas::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return background_;
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) +
                 static_cast<size_t>(x)];
}

void Canvas::Set(int x, int y, uint8_t grey) { FillRect(x, y, 1, 1, grey); }

// Clips to the width and to maxHeight_ rather than to the current height, then grows the canvas
// down to the clipped bottom, so drawing below the page extends it. Example: x=-3, w=5 on a width
// of 10 fills columns 0..1.
void Canvas::FillRect(int x, int y, int w, int h, uint8_t grey) {
  if (w <= 0 || h <= 0) return;
  // Work in 64 bits so that no sum of coordinates can overflow.
  const long long x0 = std::max<long long>(x, 0);
  const long long y0 = std::max<long long>(y, 0);
  const long long x1 = std::min<long long>(static_cast<long long>(x) + w, width_);
  const long long y1 = std::min<long long>(static_cast<long long>(y) + h, maxHeight_);
  if (x0 >= x1 || y0 >= y1) return;
  EnsureHeight(static_cast<int>(y1));
  for (long long row = y0; row < y1; ++row) {
    uint8_t* p = pixels_.data() + row * width_;
    std::fill(p + x0, p + x1, grey);
  }
}

// Four one-pixel lines. With h or w equal to 1, the opposite edges fall on the same pixels.
void Canvas::Frame(int x, int y, int w, int h, uint8_t grey) {
  if (w <= 0 || h <= 0) return;
  HLine(x, y, w, grey);
  HLine(x, y + h - 1, w, grey);
  VLine(x, y, h, grey);
  VLine(x + w - 1, y, h, grey);
}

// Rows above 0 are skipped and rows at or past maxHeight_ end the copy. The column range is the
// same for every row, so if no columns overlap the copy stops at once. The canvas grows one row at
// a time as rows land.
void Canvas::Blit(const Canvas& source, int x, int y) {
  for (int row = 0; row < source.height(); ++row) {
    const long long ty = static_cast<long long>(y) + row;
    if (ty < 0) continue;
    if (ty >= maxHeight_) break;
    const long long x0 = std::max<long long>(0, -static_cast<long long>(x));
    const long long x1 =
        std::min<long long>(source.width(), static_cast<long long>(width_) - x);
    if (x0 >= x1) return;
    EnsureHeight(static_cast<int>(ty) + 1);
    const uint8_t* from = source.pixels_.data() +
                          static_cast<size_t>(row) * static_cast<size_t>(source.width());
    // x0 moves a negative x back to column 0. Example: x=-2 gives x0=2, so source column 2 lands
    // in column 0.
    uint8_t* to = pixels_.data() + ty * width_ + (x + x0);
    std::copy(from + x0, from + x1, to);
  }
}

}  // namespace kelp::render
