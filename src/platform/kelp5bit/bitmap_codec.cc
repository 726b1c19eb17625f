// Public entry points for device bitmaps.
#include <cstdint>

#include "kelp5bit/Kelp5Bit.h"
#include "kelp5bit/stream_header.h"

using namespace kelp5bit;

namespace {

constexpr unsigned long kBitmapHeaderSize = 16;

}  // namespace

unsigned long Kelp5bitTernImgMaxCompressSize(unsigned short rowBytes,
                                             unsigned short height) {
  return kHeaderSize + kBitmapHeaderSize +
         static_cast<unsigned long>(rowBytes) * height;
}

int Kelp5BitRawTernToCompressedBits(const unsigned char* bitmap,
                                    unsigned long size, unsigned char* dst,
                                    unsigned long* dstSize) {
  if (bitmap == nullptr || dst == nullptr || dstSize == nullptr) return 0;
  if (size < kBitmapHeaderSize) return 0;
  const unsigned long height = (static_cast<unsigned long>(bitmap[2]) << 8) | bitmap[3];
  const unsigned long rowBytes = (static_cast<unsigned long>(bitmap[4]) << 8) | bitmap[5];
  if (size - kBitmapHeaderSize < height * rowBytes) return 0;
  return WriteStored(bitmap, size, dst, dstSize) ? 1 : 0;
}

int Kelp5BitCompressedBitsSize(const unsigned char* src, unsigned long srcSize,
                               unsigned long* size) {
  uint8_t mode;
  uint32_t original;
  if (size == nullptr || !ReadHeader(src, srcSize, &mode, &original)) return 0;
  if (mode != kModeStored && mode != kModeBitmapPacked) return 0;
  *size = original;
  return 1;
}

int Kelp5BitCompressedBitsToRawTern(const unsigned char* src,
                                    unsigned long srcSize, unsigned char* dst,
                                    unsigned long* dstSize) {
  uint8_t mode;
  uint32_t original;
  if (dstSize == nullptr || !ReadHeader(src, srcSize, &mode, &original)) {
    return 0;
  }
  if (dst == nullptr && original != 0) return 0;
  if (mode == kModeStored) {
    return ReadStored(src, srcSize, original, dst, dstSize) ? 1 : 0;
  }
  return 0;
}
