// PNG files of canvases, through libpng: written as 8-bit grey, each pixel
// enlarged to a `scale` x `scale` square; read back (any PNG, turned to
// 8-bit grey) for comparisons. Failures return false with a message.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "render/Canvas.h"

namespace kelp::render {

// Largest scale factor, and largest image written, in pixels.
inline constexpr int kMaxPngScale = 16;
inline constexpr uint64_t kMaxPngPixels = 256ull << 20;

// Requires 1 <= scale <= kMaxPngScale and a canvas at least 1x1.
bool EncodePng(const Canvas& canvas, int scale, std::vector<uint8_t>* out,
               std::string* error);
bool WritePng(const Canvas& canvas, int scale, const std::string& path,
              std::string* error);

// Decodes a PNG into a canvas of its size (colour turned to grey, alpha
// composed over white).
bool DecodePng(std::span<const uint8_t> bytes, Canvas* out, std::string* error);
bool ReadPng(const std::string& path, Canvas* out, std::string* error);

}  // namespace kelp::render
