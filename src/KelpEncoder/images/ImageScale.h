// Nearest-neighbour scaling of a device bitmap (16-byte header in the host's
// byte order, then rows of 1- or 2-bit pixels, most significant bits first),
// used by EncodeImage to bring an image to the size a page asks for.
#pragma once

#include <cstdint>

#include "kelpformat/KelpFormat.h"

namespace kelp::image_scale {

inline constexpr unsigned long kHeaderSize = format::kBitmapHeaderSize;
// The pixel depth EncodeImage asks the converters for (their last
// argument): the deepest bitmap there is.
inline constexpr uint8_t kConverterDepth = 2;

// The header fields the scaler reads and writes (host byte order).
struct BitmapShape {
  uint16_t width;
  uint16_t height;
  uint16_t rowBytes;
  uint8_t bitsPerPixel;
};

// Reads the shape of a host-order bitmap of `size` bytes. False when the
// header does not describe a bitmap that fits in those bytes: a zero side,
// a depth other than 1 or 2, rows too short for the width, or rows beyond
// the end.
bool ReadShape(const unsigned char* bitmap, unsigned long size,
               BitmapShape* shape);

// The size to scale to. requestedWidth/requestedHeight 0 mean not given:
// one side given keeps the aspect ratio (w = h / H * W or h = w / W * H in
// double precision, truncated); both given are used as they are. Returns
// false when a side comes out as 0 or above 65535.
bool TargetSize(uint16_t width, uint16_t height, uint16_t requestedWidth,
                uint16_t requestedHeight, uint16_t* targetWidth,
                uint16_t* targetHeight);

// Rows of `width` pixels at `bitsPerPixel` bits, padded to an even count.
uint16_t ScaledRowBytes(uint16_t width, uint8_t bitsPerPixel);

// Bytes of a bitmap of width x height pixels as ScaleBitmap makes it:
// the header, then the padded rows.
unsigned long ScaledSize(uint16_t width, uint16_t height, uint8_t bitsPerPixel);

// The size an image of width x height pixels (positive, possibly beyond 16
// bits) is shrunk to, in proportion, so that its width is at most maxWidth,
// each side fits 16 bits and its bitmap at bitsPerPixel holds at most
// maxSize bytes; a size within all limits stays (truncated). A side never
// becomes 0. False when not even one row fits in maxSize.
bool FitSize(double width, double height, uint16_t maxWidth, unsigned long maxSize,
             uint8_t bitsPerPixel, uint16_t* fitWidth, uint16_t* fitHeight);

// Makes a new bitmap of targetWidth x targetHeight from a valid source
// (ReadShape true): the source header with width, height and rowBytes
// replaced, then the rows; destination pixel (x, y) is source pixel
// (trunc(x * W / w), trunc(y * H / h)). Returns the new bitmap (KelpCalloc,
// owned by the caller) with its size in *size, or null when memory runs
// out.
unsigned char* ScaleBitmap(const unsigned char* source,
                           const BitmapShape& shape, uint16_t targetWidth,
                           uint16_t targetHeight, unsigned long* size);

}  // namespace kelp::image_scale
