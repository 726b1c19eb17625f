// The header every kelp5bit stream begins with: one mode byte, then the
// original (uncompressed) size as a 32-bit big-endian number.
#pragma once

#include <cstdint>

namespace kelp5bit {

inline constexpr unsigned long kHeaderSize = 5;
inline constexpr unsigned long kMaxOriginalSize = 0xFFFFFFFFul;

// Mode bytes. Pages and bitmaps share the stored mode; each has one packed
// mode of its own, so a stream handed to the wrong reader is refused.
inline constexpr uint8_t kModeStored = 0x00;
inline constexpr uint8_t kModePagePacked = 0x01;
inline constexpr uint8_t kModeBitmapPacked = 0x02;

// Writes the header at dst (which must have kHeaderSize bytes).
void WriteHeader(uint8_t* dst, uint8_t mode, uint32_t originalSize);

// Reads the header; returns false when fewer than kHeaderSize bytes are given.
bool ReadHeader(const uint8_t* src, unsigned long srcSize, uint8_t* mode,
                uint32_t* originalSize);

// The original size of a stream that is stored or packed in `packedMode`,
// read from its header into *size; false (nothing written) for a short
// header, another mode or a null size.
bool ReadOriginalSize(const uint8_t* src, unsigned long srcSize, uint8_t packedMode,
                      unsigned long* size);

// size + kHeaderSize without wrapping (saturates at the largest value).
unsigned long BoundWithHeader(unsigned long size);

// Writes a stored stream (header and the size bytes of src) when it fits in
// *dstSize; returns false otherwise. size must not exceed kMaxOriginalSize.
bool WriteStored(const uint8_t* src, unsigned long size, uint8_t* dst,
                 unsigned long* dstSize);

// Copies the payload of a stored stream whose header was read already:
// the payload must be exactly originalSize bytes and fit in *dstSize.
bool ReadStored(const uint8_t* src, unsigned long srcSize,
                uint32_t originalSize, uint8_t* dst, unsigned long* dstSize);

// How a stream to unpack begins.
enum class Opened {
  kFailed,  // no valid header, another mode, or too big for the output
  kDone,    // a stored stream, already copied to the output
  kPacked   // packed in the mode asked for; *originalSize fits the output
};

// Reads the header of a stream about to be unpacked into dst, which has
// *dstSize bytes (dst may be null only for an empty stream). A stored
// stream is copied out at once, setting *dstSize.
Opened OpenForUnpacking(const uint8_t* src, unsigned long srcSize, uint8_t packedMode,
                        uint8_t* dst, unsigned long* dstSize, uint32_t* originalSize);

}  // namespace kelp5bit
