// Device bitmap header parsing.
#include "klb/Bitmap.h"

#include "kelpformat/KelpFormat.h"

namespace kelp::klb {

// Pixels are packed most significant bit first, and row y starts rowBytes*y bytes after the
// header. Example: at 2 bits per pixel, x=5 starts at bit 10, so it is in byte 1 with shift
// 8-2-2=4 and mask 3. Nothing is bounds-checked, so x and y must lie inside a bitmap that
// ParseBitmap accepted.
uint8_t Bitmap::Pixel(uint16_t x, uint16_t y) const {
  const size_t bit = static_cast<size_t>(x) * bitsPerPixel;
  const uint8_t byte =
      bytes[kBitmapHeaderSize + static_cast<size_t>(y) * rowBytes + bit / 8];
  const unsigned shift = 8 - (bit % 8) - bitsPerPixel;
  return static_cast<uint8_t>((byte >> shift) & ((1u << bitsPerPixel) - 1));
}

// The header is read first, then the depth, the row width and the presence of every row are
// checked in that order. Only after all of these pass are *out and *consumed written, so a failure
// leaves them untouched.
bool ParseBitmap(std::span<const uint8_t> in, Bitmap* out, size_t* consumed,
                 std::string* error) {
  if (in.size() < kBitmapHeaderSize) {
    *error = "bitmap header cut short (" + std::to_string(in.size()) + " of " +
             std::to_string(kBitmapHeaderSize) + " bytes)";
    return false;
  }
  const auto word = [in](uint32_t at) {
    return static_cast<uint16_t>(in[at] << 8 | in[at + 1]);
  };
  Bitmap b;
  b.width = word(format::kBitmapWidthAt);
  b.height = word(format::kBitmapHeightAt);
  b.rowBytes = word(format::kBitmapRowBytesAt);
  b.bitsPerPixel = in[format::kBitmapDepthAt];
  if (b.bitsPerPixel != 1 && b.bitsPerPixel != 2) {
    *error = "bitmap has " + std::to_string(b.bitsPerPixel) +
             " bits per pixel (1 or 2 expected)";
    return false;
  }
  // Example: a width of 153 at 2 bits needs 306 bits. A rowBytes of 38 (304 bits) is refused, and
  // 39 (312 bits) is accepted.
  const size_t rowBits = static_cast<size_t>(b.rowBytes) * 8;
  if (rowBits < static_cast<size_t>(b.width) * b.bitsPerPixel) {
    *error = "bitmap rows of " + std::to_string(b.rowBytes) +
             " bytes cannot hold " + std::to_string(b.width) + " pixels";
    return false;
  }
  const size_t size =
      kBitmapHeaderSize + static_cast<size_t>(b.height) * b.rowBytes;
  if (in.size() < size) {
    *error = "bitmap of " + std::to_string(b.width) + "x" +
             std::to_string(b.height) + " needs " + std::to_string(size) +
             " bytes, only " + std::to_string(in.size()) + " left";
    return false;
  }
  // The span holds exactly the header plus the rows. Any bytes after them are left to the caller,
  // which learns the span's length from *consumed.
  b.bytes = in.first(size);
  *out = b;
  *consumed = size;
  return true;
}

bool ParseWholeBitmap(std::span<const uint8_t> in, Bitmap* out,
                      std::string* error) {
  size_t consumed = 0;
  if (!ParseBitmap(in, out, &consumed, error)) return false;
  // *out has already been filled by ParseBitmap when stray bytes make this return false.
  if (consumed != in.size()) {
    *error = "bitmap of " + std::to_string(consumed) + " bytes followed by " +
             std::to_string(in.size() - consumed) + " stray bytes";
    return false;
  }
  return true;
}

}  // namespace kelp::klb
