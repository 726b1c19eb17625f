/*
 * Writes and reads the stream header (a mode byte, then the original size as four big-endian
 * bytes) and handles the stored mode, whose payload is the input copied unchanged after the
 * header. OpenForUnpacking reads the header, finishes a stored stream at once and returns kPacked
 * for the caller to decode; ReadOriginalSize only reports the size.
 */
#include "kelp5bit/StreamHeader.h"

#include <cstring>

namespace kelp5bit {

void WriteHeader(uint8_t* dst, uint8_t mode, uint32_t originalSize) {
  dst[0] = mode;
  // Most significant byte first: a size of 0x01020304 is written as 01 02 03 04.
  dst[1] = static_cast<uint8_t>(originalSize >> 24);
  dst[2] = static_cast<uint8_t>(originalSize >> 16);
  dst[3] = static_cast<uint8_t>(originalSize >> 8);
  dst[4] = static_cast<uint8_t>(originalSize);
}

bool ReadHeader(const uint8_t* src, unsigned long srcSize, uint8_t* mode,
                uint32_t* originalSize) {
  if (src == nullptr || srcSize < kHeaderSize) return false;
  *mode = src[0];
  *originalSize = (uint32_t{src[1]} << 24) | (uint32_t{src[2]} << 16) |
                  (uint32_t{src[3]} << 8) | uint32_t{src[4]};
  return true;
}

unsigned long BoundWithHeader(unsigned long size) {
  const unsigned long largest = ~0ul;
  // Saturates at the largest unsigned long instead of wrapping around.
  return size > largest - kHeaderSize ? largest : size + kHeaderSize;
}

bool WriteStored(const uint8_t* src, unsigned long size, uint8_t* dst,
                 unsigned long* dstSize) {
  // Checks the room by subtraction so that size + kHeaderSize is never computed and cannot
  // overflow.
  if (size > kMaxOriginalSize || *dstSize < kHeaderSize ||
      *dstSize - kHeaderSize < size) {
    return false;
  }
  WriteHeader(dst, kModeStored, static_cast<uint32_t>(size));
  if (size > 0) std::memcpy(dst + kHeaderSize, src, size);
  *dstSize = size + kHeaderSize;
  return true;
}

bool ReadStored(const uint8_t* src, unsigned long srcSize,
                uint32_t originalSize, uint8_t* dst, unsigned long* dstSize) {
  // Relies on srcSize being at least kHeaderSize, which ReadHeader has checked; the payload must
  // be exactly the original size, so trailing bytes fail.
  if (srcSize - kHeaderSize != originalSize || *dstSize < originalSize) {
    return false;
  }
  if (originalSize > 0) std::memcpy(dst, src + kHeaderSize, originalSize);
  *dstSize = originalSize;
  return true;
}

bool ReadOriginalSize(const uint8_t* src, unsigned long srcSize, uint8_t packedMode,
                      unsigned long* size) {
  uint8_t mode;
  uint32_t original;
  if (size == nullptr || !ReadHeader(src, srcSize, &mode, &original)) return false;
  if (mode != kModeStored && mode != packedMode) return false;
  *size = original;
  return true;
}

Opened OpenForUnpacking(const uint8_t* src, unsigned long srcSize, uint8_t packedMode,
                        uint8_t* dst, unsigned long* dstSize, uint32_t* originalSize) {
  uint8_t mode;
  if (dstSize == nullptr || !ReadHeader(src, srcSize, &mode, originalSize)) {
    return Opened::kFailed;
  }
  // A null destination is accepted only when the original is empty.
  if (dst == nullptr && *originalSize != 0) return Opened::kFailed;
  if (mode == kModeStored) {
    return ReadStored(src, srcSize, *originalSize, dst, dstSize) ? Opened::kDone
                                                                  : Opened::kFailed;
  }
  // On kPacked, *dstSize is left unchanged and has already been checked to hold the original size.
  if (mode != packedMode || *originalSize > *dstSize) return Opened::kFailed;
  return Opened::kPacked;
}

}  // namespace kelp5bit
