// Public entry points for device bitmaps: the 16-byte header is kept as it
// is, the rows are row-coded when that pays, the whole bitmap is stored
// otherwise.
#include <cstdint>
#include <cstring>

#include "kelp5bit/Kelp5Bit.h"
#include "kelp5bit/bitmap_rows.h"
#include "kelp5bit/stream_header.h"

using namespace kelp5bit;

namespace {

constexpr unsigned long kBitmapHeaderSize = 16;

struct Geometry {
  unsigned long rowBytes;
  unsigned long height;
  unsigned long trailing;  // bytes after the last row
};

// Reads the big-endian row width and height and checks that the rows fit in
// size bytes.
bool ReadGeometry(const uint8_t* bitmap, unsigned long size, Geometry* g) {
  if (size < kBitmapHeaderSize) return false;
  g->height = (static_cast<unsigned long>(bitmap[2]) << 8) | bitmap[3];
  g->rowBytes = (static_cast<unsigned long>(bitmap[4]) << 8) | bitmap[5];
  const uint64_t rows = uint64_t{g->height} * g->rowBytes;
  if (size - kBitmapHeaderSize < rows) return false;
  g->trailing = size - kBitmapHeaderSize - rows;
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
  Geometry g;
  if (!ReadGeometry(bitmap, size, &g)) return 0;
  const unsigned long capacity = *dstSize;
  const unsigned long fixed = kHeaderSize + kBitmapHeaderSize;
  // The packed form is kept only when smaller than the stored one.
  if (capacity > fixed && size > kBitmapHeaderSize + 1) {
    const unsigned long room = capacity - fixed < size - kBitmapHeaderSize - 1
                                   ? capacity - fixed
                                   : size - kBitmapHeaderSize - 1;
    BitWriter out(dst + fixed, room);
    PackBitmapRows(bitmap + kBitmapHeaderSize, g.rowBytes, g.height, out);
    const uint8_t* tail = bitmap + kBitmapHeaderSize + g.rowBytes * g.height;
    for (unsigned long k = 0; k < g.trailing && !out.Overflowed(); ++k) {
      out.Put(tail[k], 8);
    }
    size_t packed = 0;
    if (out.Finish(&packed)) {
      WriteHeader(dst, kModeBitmapPacked, static_cast<uint32_t>(size));
      std::memcpy(dst + kHeaderSize, bitmap, kBitmapHeaderSize);
      *dstSize = fixed + packed;
      return 1;
    }
  }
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
  if (mode != kModeBitmapPacked || original > *dstSize) return 0;
  if (srcSize - kHeaderSize < kBitmapHeaderSize) return 0;
  const uint8_t* header = src + kHeaderSize;
  Geometry g;
  if (!ReadGeometry(header, original, &g)) return 0;
  std::memcpy(dst, header, kBitmapHeaderSize);
  BitReader in(header + kBitmapHeaderSize,
               srcSize - kHeaderSize - kBitmapHeaderSize);
  if (!UnpackBitmapRows(in, dst + kBitmapHeaderSize, g.rowBytes, g.height)) {
    return 0;
  }
  uint8_t* tail = dst + kBitmapHeaderSize + g.rowBytes * g.height;
  for (unsigned long k = 0; k < g.trailing; ++k) {
    tail[k] = static_cast<uint8_t>(in.Get(8));
  }
  if (!in.AtCleanEnd()) return 0;
  *dstSize = original;
  return 1;
}
