// The device bitmap as both converters (gifconv, jpegconv) write it: size
// rules, the 16-byte header and the grey-to-device conversion with error
// diffusion. docs/device-bitmap.md describes the format.
//
// Header-only so that each converter library stays self-contained; nothing
// here keeps state between calls or allocates except DeviceDitherer, which
// owns two small error rows.
//
// Pixel convention: the value of a pixel is its ink, 0 white up to
// (1 << depth) - 1 black; pixels are packed most significant bits first and
// every row is padded to an even number of bytes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "kelpformat/KelpFormat.h"

namespace kelp::device_bitmap {

inline constexpr uint32_t kHeaderSize = format::kBitmapHeaderSize;
// Largest side and pixel count the converters accept. A larger image fails
// before anything is decoded; the largest bitmap is therefore about 1 MiB
// at 2 bits per pixel and the largest decoding raster 4 MiB.
inline constexpr uint32_t kMaxSide = 8192;
inline constexpr uint64_t kMaxPixels = 4u * 1024u * 1024u;
// Format version written in header byte 9.
inline constexpr uint8_t kFormatVersion = 1;
// Source format written in header word 10.
inline constexpr uint16_t kSourceGif = 1;
inline constexpr uint16_t kSourceJpeg = 2;

// True for the pixel depths the converters write (1 and 2 bits).
inline bool IsSupportedDepth(int depth) { return depth == 1 || depth == 2; }

// Bytes of one row of `width` pixels at `depth` bits, padded to even.
inline uint32_t RowBytes(uint32_t width, int depth) {
  return static_cast<uint32_t>(
      ((static_cast<uint64_t>(width) * static_cast<uint64_t>(depth) + 15) /
       16) *
      2);
}

// True when an image of width x height pixels is within the limits above.
inline bool DimensionsAccepted(uint32_t width, uint32_t height) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
         static_cast<uint64_t>(width) * height <= kMaxPixels;
}

// Size of the whole bitmap (header and rows). Requires DimensionsAccepted
// and a supported depth.
inline unsigned long BitmapSize(uint32_t width, uint32_t height, int depth) {
  return kHeaderSize +
         static_cast<unsigned long>(RowBytes(width, depth)) * height;
}

// Writes the 16-byte header in the host's byte order.
inline void WriteHeader(unsigned char* out, uint16_t width, uint16_t height,
                        int depth, uint16_t source) {
  std::memset(out, 0, kHeaderSize);  // flags none defined, reserved words 0
  const auto word = [out](uint32_t at, uint16_t value) {
    std::memcpy(out + at, &value, sizeof value);
  };
  word(format::kBitmapWidthAt, width);
  word(format::kBitmapHeightAt, height);
  word(format::kBitmapRowBytesAt,
       static_cast<uint16_t>(RowBytes(width, depth)));
  word(format::kBitmapSourceAt, source);
  out[format::kBitmapDepthAt] = static_cast<unsigned char>(depth);
  out[format::kBitmapVersionAt] = kFormatVersion;
}

// Luma of an sRGB colour (Rec. 601 weights), 0 black to 255 white.
inline uint8_t Luma(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<uint8_t>((299u * red + 587u * green + 114u * blue + 500u) /
                              1000u);
}

// Turns rows of grey (0 black .. 255 white) into device rows with
// Floyd-Steinberg error diffusion, scanning rows alternately left to right
// and right to left. Grey within kSnap of pure white or pure black is
// written as exactly white or black and absorbs the error that reached it,
// so flat areas and line art stay free of stray dots while photographs keep
// their tones.
class DeviceDitherer {
 public:
  static constexpr int kSnap = 4;

  DeviceDitherer() = default;
  DeviceDitherer(const DeviceDitherer&) = delete;
  DeviceDitherer& operator=(const DeviceDitherer&) = delete;
  ~DeviceDitherer() { Release(); }

  // Prepares for rows of `width` pixels at `depth` bits. False when the
  // depth is not supported or memory runs out.
  bool Init(uint32_t width, int depth) {
    Release();
    if (!IsSupportedDepth(depth) || width == 0 || width > kMaxSide) {
      return false;
    }
    width_ = width;
    depth_ = depth;
    maxLevel_ = (1 << depth) - 1;
    const size_t cells = static_cast<size_t>(width) + 2;
    current_ = static_cast<int32_t*>(std::calloc(cells, sizeof(int32_t)));
    next_ = static_cast<int32_t*>(std::calloc(cells, sizeof(int32_t)));
    if (current_ == nullptr || next_ == nullptr) {
      Release();
      return false;
    }
    row_ = 0;
    return true;
  }

  // Converts one row of `width` grey bytes into RowBytes(width, depth)
  // bytes at out (padding bits zero).
  void Row(const uint8_t* grey, unsigned char* out) {
    std::memset(out, 0, RowBytes(width_, depth_));
    const bool leftToRight = (row_ % 2) == 0;
    const int step = leftToRight ? 1 : -1;
    // Error values are in 1/256 of a grey step of the source; cells are
    // offset by one so that the neighbours of the edge pixels exist.
    const int32_t levelSpan = (255 * 256) / maxLevel_;
    for (uint32_t i = 0; i < width_; ++i) {
      const uint32_t x = leftToRight ? i : width_ - 1 - i;
      const int32_t ink = 255 - grey[x];
      int level;
      if (ink <= kSnap) {
        level = 0;
      } else if (ink >= 255 - kSnap) {
        level = maxLevel_;
      } else {
        const int32_t value = ink * 256 + current_[x + 1];
        if (value <= 0) {
          level = 0;
        } else {
          level = (value + levelSpan / 2) / levelSpan;
          if (level > maxLevel_) level = maxLevel_;
        }
        int32_t error = value - level * levelSpan;
        // A run of clipped values must not pile up error without bound.
        if (error > levelSpan) error = levelSpan;
        if (error < -levelSpan) error = -levelSpan;
        const int32_t ahead = error * 7 / 16;
        const int32_t behindBelow = error * 3 / 16;
        const int32_t below = error * 5 / 16;
        const int32_t aheadBelow = error - ahead - behindBelow - below;
        const uint32_t cell = x + 1;
        current_[cell + step] += ahead;
        next_[cell - step] += behindBelow;
        next_[cell] += below;
        next_[cell + step] += aheadBelow;
      }
      const uint32_t bit = x * static_cast<uint32_t>(depth_);
      out[bit / 8] |= static_cast<unsigned char>(
          level << (8 - static_cast<int>(bit % 8) - depth_));
    }
    int32_t* done = current_;
    current_ = next_;
    next_ = done;
    std::memset(next_, 0, (static_cast<size_t>(width_) + 2) * sizeof(int32_t));
    ++row_;
  }

  void Release() {
    std::free(current_);
    std::free(next_);
    current_ = nullptr;
    next_ = nullptr;
  }

 private:
  uint32_t width_ = 0;
  int depth_ = 2;
  int maxLevel_ = 3;
  uint32_t row_ = 0;
  int32_t* current_ = nullptr;
  int32_t* next_ = nullptr;
};

}  // namespace kelp::device_bitmap
