// Public entry points for device bitmaps: the 16-byte header is kept as it
// is and the bytes after it are packed as tokens with the bitmap codes,
// whose repeat distance starts at the row width; the whole bitmap is stored
// when packing does not pay.
#include <cstdint>
#include <cstring>

#include "kelp5bit/Kelp5Bit.h"
#include "kelp5bit/LzDecoder.h"
#include "kelp5bit/LzEncoder.h"
#include "kelp5bit/StreamHeader.h"
#include "kelpformat/KelpFormat.h"

using namespace kelp5bit;

namespace {

constexpr unsigned long kBitmapHeaderSize = kelp::format::kBitmapHeaderSize;

// The big-endian 16-bit header field at `at`.
uint32_t HeaderWord(const uint8_t* bitmap, uint32_t at) {
  return (uint32_t{bitmap[at]} << 8) | bitmap[at + 1];
}

// Checks that the rows the big-endian header describes fit in size bytes,
// and returns the starting repeat distance: the row width, or 1 for rows of
// no bytes.
bool CheckGeometry(const uint8_t* bitmap, unsigned long size,
                   uint32_t* initialRepeat) {
  if (size < kBitmapHeaderSize) return false;
  const uint32_t height = HeaderWord(bitmap, kelp::format::kBitmapHeightAt);
  const uint32_t rowBytes = HeaderWord(bitmap, kelp::format::kBitmapRowBytesAt);
  if (size - kBitmapHeaderSize < uint64_t{height} * rowBytes) return false;
  *initialRepeat = rowBytes > 0 ? rowBytes : 1;
  return true;
}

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
  if (size > kMaxOriginalSize) return 0;
  uint32_t initialRepeat;
  if (!CheckGeometry(bitmap, size, &initialRepeat)) return 0;
  const unsigned long capacity = *dstSize;
  const unsigned long fixed = kHeaderSize + kBitmapHeaderSize;
  const unsigned long body = size - kBitmapHeaderSize;
  size_t packed = 0;
  const PackResult result =
      PackWhenSmaller(bitmap + kBitmapHeaderSize, body, dst, capacity, fixed, BitmapCodes(),
                      initialRepeat, kBitmapSearchDepth, &packed);
  if (result == PackResult::kOk) {
    WriteHeader(dst, kModeBitmapPacked, static_cast<uint32_t>(size));
    std::memcpy(dst + kHeaderSize, bitmap, kBitmapHeaderSize);
    *dstSize = fixed + packed;
    return 1;
  }
  if (result == PackResult::kNoMemory) return 0;
  return WriteStored(bitmap, size, dst, dstSize) ? 1 : 0;
}

int Kelp5BitCompressedBitsSize(const unsigned char* src, unsigned long srcSize,
                               unsigned long* size) {
  return ReadOriginalSize(src, srcSize, kModeBitmapPacked, size) ? 1 : 0;
}

int Kelp5BitCompressedBitsToRawTern(const unsigned char* src,
                                    unsigned long srcSize, unsigned char* dst,
                                    unsigned long* dstSize) {
  uint32_t original;
  switch (OpenForUnpacking(src, srcSize, kModeBitmapPacked, dst, dstSize, &original)) {
    case Opened::kFailed: return 0;
    case Opened::kDone: return 1;
    case Opened::kPacked: break;
  }
  if (srcSize - kHeaderSize < kBitmapHeaderSize) return 0;
  const uint8_t* header = src + kHeaderSize;
  uint32_t initialRepeat;
  if (!CheckGeometry(header, original, &initialRepeat)) return 0;
  std::memcpy(dst, header, kBitmapHeaderSize);
  BitReader in(header + kBitmapHeaderSize,
               srcSize - kHeaderSize - kBitmapHeaderSize);
  if (!UnpackLzTokens(in, dst + kBitmapHeaderSize, original - kBitmapHeaderSize,
                      BitmapCodes(), initialRepeat) ||
      !in.AtCleanEnd()) {
    return 0;
  }
  *dstSize = original;
  return 1;
}
