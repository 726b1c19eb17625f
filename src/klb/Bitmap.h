// The device bitmap: a 16-byte big-endian header (width, height, rowBytes,
// a converter word, bitsPerPixel, a converter byte, three converter words)
// followed by `height` rows of `rowBytes` bytes, pixels packed most
// significant bit first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "kelpformat/KelpFormat.h"

namespace kelp::klb {

inline constexpr size_t kBitmapHeaderSize = format::kBitmapHeaderSize;

struct Bitmap {
  uint16_t width = 0;
  uint16_t height = 0;
  uint16_t rowBytes = 0;
  uint8_t bitsPerPixel = 0;
  // Header and rows, pointing into the bytes it was parsed from.
  std::span<const uint8_t> bytes;

  size_t size() const { return bytes.size(); }
  // Pixel value 0..(2^bitsPerPixel - 1); requires x < width, y < height.
  uint8_t Pixel(uint16_t x, uint16_t y) const;
};

// Parses the bitmap that starts at `in[0]`: reads the header, checks that
// bitsPerPixel is 1 or 2 and that a row of rowBytes bytes holds `width`
// pixels, and takes 16 + height * rowBytes bytes. Bytes after the bitmap are
// left alone (*consumed tells how many were taken). On failure returns false
// with a message in *error; never reads past `in`.
bool ParseBitmap(std::span<const uint8_t> in, Bitmap* out, size_t* consumed,
                 std::string* error);

// As ParseBitmap, but the bitmap must fill `in` exactly (a bitmap resource).
bool ParseWholeBitmap(std::span<const uint8_t> in, Bitmap* out,
                      std::string* error);

}  // namespace kelp::klb
