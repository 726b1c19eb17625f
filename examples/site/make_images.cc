// Draws the example site's images with kelp's own image code:
// images/logo.gif (a 120x40 banner) and images/photo.jpg (a 96x64 shaded
// scene, baseline JFIF). Build and run from the repository root after
// building the `kelpsite` library in build/DIR:
//   g++ -std=c++20 -Isrc examples/site/make_images.cc \
//       build/DIR/src/libkelpsite.a -lgif -ljpeg -lpng -o /tmp/make_images
//   /tmp/make_images examples/site/images
#include <cmath>
#include <cstdio>
#include <string>

#include "site/ImageCodecs.h"
#include "site/OutputFile.h"

namespace {

kelp::GreyImage Logo() {
  kelp::GreyImage g;
  g.width = 120;
  g.height = 40;
  g.pixels.assign(g.width * g.height, 255);
  auto set = [&](int x, int y, uint8_t v) {
    if (x >= 0 && y >= 0 && x < 120 && y < 40) g.pixels[y * 120 + x] = v;
  };
  // Frame.
  for (int x = 0; x < 120; ++x) { set(x, 0, 0); set(x, 39, 0); }
  for (int y = 0; y < 40; ++y) { set(0, y, 0); set(119, y, 0); }
  // A kelp frond: a wavy stem with leaves.
  for (int y = 4; y < 36; ++y) {
    const int x = 20 + static_cast<int>(4 * std::sin(y / 4.0));
    for (int d = -1; d <= 1; ++d) set(x + d, y, 40);
    if (y % 6 == 0) {
      for (int l = 1; l < 9; ++l) { set(x + l, y - l / 3, 90); set(x - l, y - l / 3, 90); }
    }
  }
  // The letters K E L P as 5x7 blocks scaled by 3.
  static const char* kGlyphs[4][7] = {
      {"X...X", "X..X.", "X.X..", "XX...", "X.X..", "X..X.", "X...X"},
      {"XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"},
      {"X....", "X....", "X....", "X....", "X....", "X....", "XXXXX"},
      {"XXXX.", "X...X", "X...X", "XXXX.", "X....", "X....", "X...."}};
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 7; ++r) {
      for (int k = 0; k < 5; ++k) {
        if (kGlyphs[c][r][k] != 'X') continue;
        for (int dy = 0; dy < 3; ++dy) {
          for (int dx = 0; dx < 3; ++dx) set(38 + c * 20 + k * 3 + dx, 9 + r * 3 + dy, 0);
        }
      }
    }
  }
  return g;
}

kelp::GreyImage Photo() {
  kelp::GreyImage g;
  g.width = 96;
  g.height = 64;
  g.pixels.resize(g.width * g.height);
  for (uint32_t y = 0; y < g.height; ++y) {
    for (uint32_t x = 0; x < g.width; ++x) {
      // Sky gradient, a sun, and a dark sea with waves.
      double v = 200 + 50.0 * y / 32;
      const double dx = x - 70.0, dy = y - 16.0;
      if (dx * dx + dy * dy < 100) v = 250;
      if (y > 36 + 2 * std::sin(x / 5.0)) v = 70 + 30 * std::sin((x + 3 * y) / 4.0);
      g.pixels[y * g.width + x] = static_cast<uint8_t>(std::fmin(255, std::fmax(0, v)));
    }
  }
  return g;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : ".";
  std::vector<uint8_t> gif, jpeg;
  std::string error;
  if (!kelp::EncodeGreyGif(Logo(), &gif, &error) ||
      !kelp::EncodeGreyJfif(Photo(), 85, &jpeg, &error) ||
      !kelp::WriteFileAtomically(dir + "/logo.gif", gif, &error) ||
      !kelp::WriteFileAtomically(dir + "/photo.jpg", jpeg, &error)) {
    std::fprintf(stderr, "make_images: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
