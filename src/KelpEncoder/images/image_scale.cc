// Nearest-neighbour scaling of device bitmaps.
#include "images/ImageScale.h"

#include <cstring>

#include "frame/KelpMemory.h"
#include "kelpformat/KelpFormat.h"

namespace kelp::image_scale {

namespace {

// Copying through memcpy lets a header field sit at any alignment, and the word keeps host byte
// order.
uint16_t ReadWord(const unsigned char* at) {
  uint16_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

void WriteWord(unsigned char* at, uint16_t word) {
  std::memcpy(at, &word, sizeof word);
}

// A computed side: truncated towards zero, refused when it is 0 or does
// not fit in 16 bits.
bool ToSide(double value, uint16_t* side) {
  // The negated test also refuses NaN. For example, 0.4 is refused, and 65535.9 becomes 65535.
  if (!(value >= 1.0) || value >= 65536.0) return false;
  *side = static_cast<uint16_t>(value);
  return true;
}

}  // namespace

bool ReadShape(const unsigned char* bitmap, unsigned long size,
               BitmapShape* shape) {
  // The header must be complete before any of its fields are read. Checking that here also keeps
  // the subtraction at the end from wrapping.
  if (bitmap == nullptr || size < kHeaderSize) return false;
  shape->width = ReadWord(bitmap + format::kBitmapWidthAt);
  shape->height = ReadWord(bitmap + format::kBitmapHeightAt);
  shape->rowBytes = ReadWord(bitmap + format::kBitmapRowBytesAt);
  shape->bitsPerPixel = bitmap[format::kBitmapDepthAt];
  if (shape->width == 0 || shape->height == 0) return false;
  if (shape->bitsPerPixel != 1 && shape->bitsPerPixel != 2) return false;
  const unsigned long bits =
      static_cast<unsigned long>(shape->width) * shape->bitsPerPixel;
  // A row has to hold width × depth bits rounded up to bytes. For example, 13 pixels at 2 bits
  // make 26 bits, so at least 4 bytes.
  if (shape->rowBytes < (bits + 7) / 8) return false;
  return static_cast<unsigned long>(shape->rowBytes) * shape->height <=
         size - kHeaderSize;
}

bool TargetSize(uint16_t width, uint16_t height, uint16_t requestedWidth,
                uint16_t requestedHeight, uint16_t* targetWidth,
                uint16_t* targetHeight) {
  if (width == 0 || height == 0) return false;
  uint16_t w = requestedWidth;
  uint16_t h = requestedHeight;
  // If neither side is requested, the source size is kept. If only one side is requested, the
  // other follows the source proportions. If both are requested, they are used as given. For
  // example, 200×100 with a requested width of 50 gives 50/200×100 = 25 rows.
  if (w == 0 && h == 0) {
    w = width;
    h = height;
  } else if (h == 0) {
    if (!ToSide(static_cast<double>(w) / width * height, &h)) return false;
  } else if (w == 0) {
    if (!ToSide(static_cast<double>(h) / height * width, &w)) return false;
  }
  *targetWidth = w;
  *targetHeight = h;
  return true;
}

uint16_t ScaledRowBytes(uint16_t width, uint8_t bitsPerPixel) {
  const unsigned long bytes =
      (static_cast<unsigned long>(bitsPerPixel) * width + 15) / 8;
  // Adding 15 before dividing and then clearing bit 0 rounds the byte count up to an even number.
  // For example, 17 pixels at 1 bit give 32/8 = 4 bytes, and 9 pixels give 24/8 = 3, cleared to 2.
  return static_cast<uint16_t>(bytes & ~1ul);
}

unsigned long ScaledSize(uint16_t width, uint16_t height, uint8_t bitsPerPixel) {
  return kHeaderSize + static_cast<unsigned long>(height) * ScaledRowBytes(width, bitsPerPixel);
}

bool FitSize(double width, double height, uint16_t maxWidth, unsigned long maxSize,
             uint8_t bitsPerPixel, uint16_t* fitWidth, uint16_t* fitHeight) {
  // The side that is cut is set exactly, the other one in proportion.
  if (width > maxWidth) {
    // For example, 800×600 with maxWidth 160 becomes 160×120.
    height = height * maxWidth / width;
    width = maxWidth;
  }
  if (height > 65535.0) {
    width = width * 65535.0 / height;
    height = 65535.0;
  }
  const auto side = [](double value) {
    // A side below one pixel is kept at one. Larger sides are truncated.
    return value < 1.0 ? uint16_t{1} : static_cast<uint16_t>(value);
  };
  uint16_t w = side(width);
  uint16_t h = side(height);
  if (ScaledSize(w, h, bitsPerPixel) > maxSize) {
    // As many rows as the size allows; the narrower width needs no more
    // bytes per row.
    const unsigned long rowBytes = ScaledRowBytes(w, bitsPerPixel);
    if (maxSize < kHeaderSize || rowBytes == 0) return false;
    // For example, a maxSize of kHeaderSize + 1000 with 40-byte rows allows 25 rows.
    const unsigned long rows = (maxSize - kHeaderSize) / rowBytes;
    if (rows == 0) return false;
    // The width shrinks by the same ratio as the row count, so the proportions survive the cut.
    w = side(static_cast<double>(w) * static_cast<double>(rows) / h);
    h = static_cast<uint16_t>(rows);
  }
  *fitWidth = w;
  *fitHeight = h;
  return true;
}

unsigned char* ScaleBitmap(const unsigned char* source,
                           const BitmapShape& shape, uint16_t targetWidth,
                           uint16_t targetHeight, unsigned long* size) {
  const uint16_t rowBytes = ScaledRowBytes(targetWidth, shape.bitsPerPixel);
  const unsigned long total =
      kHeaderSize + static_cast<unsigned long>(targetHeight) * rowBytes;
  // The zeroed allocation matters because pixels are later OR-ed into place.
  auto* scaled = static_cast<unsigned char*>(KelpCalloc(total, 1));
  if (scaled == nullptr) return nullptr;
  // The source header is copied first so its other fields carry over. The three size words are
  // then overwritten.
  std::memcpy(scaled, source, kHeaderSize);
  WriteWord(scaled + format::kBitmapWidthAt, targetWidth);
  WriteWord(scaled + format::kBitmapHeightAt, targetHeight);
  WriteWord(scaled + format::kBitmapRowBytesAt, rowBytes);

  const unsigned bpp = shape.bitsPerPixel;
  const unsigned mask = bpp == 1 ? 1u : 3u;
  // Both target sides are divisors here, so both must be nonzero.
  const double xStep = static_cast<double>(shape.width) / targetWidth;
  const double yStep = static_cast<double>(shape.height) / targetHeight;
  for (unsigned y = 0; y < targetHeight; ++y) {
    unsigned sy = static_cast<unsigned>(y * yStep);
    // Rounding in the step can reach one past the last source row, so the index is clamped.
    if (sy >= shape.height) sy = shape.height - 1u;
    const unsigned char* from =
        source + kHeaderSize + static_cast<unsigned long>(sy) * shape.rowBytes;
    unsigned char* to =
        scaled + kHeaderSize + static_cast<unsigned long>(y) * rowBytes;
    for (unsigned x = 0; x < targetWidth; ++x) {
      unsigned sx = static_cast<unsigned>(x * xStep);
      if (sx >= shape.width) sx = shape.width - 1u;
      const unsigned fromBit = sx * bpp;
      const unsigned pixel =
          (from[fromBit / 8] >> (8 - fromBit % 8 - bpp)) & mask;
      const unsigned toBit = x * bpp;
      to[toBit / 8] |=
          static_cast<unsigned char>(pixel << (8 - toBit % 8 - bpp));
    }
  }
  *size = total;
  // The caller receives the allocation and its length through size.
  return scaled;
}

}  // namespace kelp::image_scale
