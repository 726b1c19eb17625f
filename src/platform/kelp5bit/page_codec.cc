// Public entry points for pages: pack when it pays, store otherwise, and
// check the header on the way back.
#include <cstdint>

#include "kelp5bit/Kelp5Bit.h"
#include "kelp5bit/LzDecoder.h"
#include "kelp5bit/LzEncoder.h"
#include "kelp5bit/StreamHeader.h"

using namespace kelp5bit;

unsigned long Kelp5BitMaxCompressBufsiz(unsigned long size) {
  return BoundWithHeader(size);
}

int Kelp5bitCompress(const unsigned char* src, unsigned long srcSize,
                     unsigned char* dst, unsigned long* dstSize) {
  if (dstSize == nullptr || dst == nullptr) return 0;
  if (src == nullptr && srcSize != 0) return 0;
  if (srcSize > kMaxOriginalSize) return 0;
  // On entry *dstSize is the room in dst; it is overwritten only once a result has been written.
  const unsigned long capacity = *dstSize;
  size_t packed = 0;
  // The token stream is written after kHeaderSize bytes, so the header can be filled in
  // afterwards.
  const PackResult result =
      PackWhenSmaller(src, srcSize, dst, capacity, kHeaderSize, PageCodes(),
                      kPageInitialRepeat, kPageSearchDepth, &packed);
  if (result == PackResult::kOk) {
    WriteHeader(dst, kModePagePacked, static_cast<uint32_t>(srcSize));
    *dstSize = kHeaderSize + packed;
    return 1;
  }
  // Only a failed allocation gives up; kNoRoom falls through to a stored copy of the input.
  if (result == PackResult::kNoMemory) return 0;
  return WriteStored(src, srcSize, dst, dstSize) ? 1 : 0;
}

int Kelp5bitDecompressedSize(const unsigned char* src, unsigned long srcSize,
                             unsigned long* size) {
  return ReadOriginalSize(src, srcSize, kModePagePacked, size) ? 1 : 0;
}

int Kelp5bitDecompress(const unsigned char* src, unsigned long srcSize,
                       unsigned char* dst, unsigned long* dstSize) {
  uint32_t original;
  // Checks the header against the page mode; only kPacked leaves token decoding to be done here.
  switch (OpenForUnpacking(src, srcSize, kModePagePacked, dst, dstSize, &original)) {
    case Opened::kFailed: return 0;
    case Opened::kDone: return 1;
    case Opened::kPacked: break;
  }
  BitReader in(src + kHeaderSize, srcSize - kHeaderSize);
  // A stream that decodes fully but has input left after its last token is still rejected.
  if (!UnpackLzTokens(in, dst, original, PageCodes(), kPageInitialRepeat) ||
      !in.AtCleanEnd()) {
    return 0;
  }
  *dstSize = original;
  return 1;
}
