// A grey raster to draw a page into: one byte per pixel, 0 black to 255
// white, a fixed width and a height that grows as drawing reaches further
// down. Every drawing call clips to the width and to non-negative rows, so
// callers may draw partly (or wholly) outside; nothing is ever written
// outside the pixel buffer.
#pragma once

#include <cstdint>
#include <vector>

namespace kelp::render {

// The four grey levels of the device's screen.
inline constexpr uint8_t kBlack = 0;
inline constexpr uint8_t kDarkGrey = 85;
inline constexpr uint8_t kLightGrey = 170;
inline constexpr uint8_t kWhite = 255;

class Canvas {
 public:
  // A canvas `width` pixels wide and `height` high, filled with
  // `background`, which is also the colour of rows added later.
  explicit Canvas(int width, int height = 0, uint8_t background = kWhite);

  int width() const { return width_; }
  int height() const { return height_; }
  uint8_t background() const { return background_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }

  // Grows the canvas to at least `height` rows (never shrinks). Heights
  // are capped at maxHeight(); rows past the cap are clipped when drawn.
  void EnsureHeight(int height);
  // Cuts the canvas to exactly `height` rows (grows it when it is shorter).
  void SetHeight(int height);

  // The pixel at (x, y), or the background outside the canvas.
  uint8_t At(int x, int y) const;
  void Set(int x, int y, uint8_t grey);
  void FillRect(int x, int y, int w, int h, uint8_t grey);
  void HLine(int x, int y, int w, uint8_t grey) { FillRect(x, y, w, 1, grey); }
  void VLine(int x, int y, int h, uint8_t grey) { FillRect(x, y, 1, h, grey); }
  // A one-pixel frame around the rectangle (x, y, w, h), inside it.
  void Frame(int x, int y, int w, int h, uint8_t grey);
  // Copies `source` with its top-left corner at (x, y), clipped.
  void Blit(const Canvas& source, int x, int y);

  // Tallest canvas: far beyond any page a device could hold.
  static constexpr int kMaxHeight = 1 << 16;
  // Largest canvas: kMaxHeight rows of the device's 160-pixel screen, so
  // that a wide layout gets fewer rows and memory stays bounded.
  static constexpr long long kMaxPixels = 160LL * kMaxHeight;
  // Rows this canvas may grow to: kMaxHeight, or fewer for a canvas wider
  // than the device's screen.
  int maxHeight() const { return maxHeight_; }

 private:
  int width_;
  int height_ = 0;
  int maxHeight_;
  uint8_t background_;
  std::vector<uint8_t> pixels_;
};

}  // namespace kelp::render
