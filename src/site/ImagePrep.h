// Prepares an image file so that the encoder library can take it: the
// library reads GIF and JPEG with the JFIF marker only, refuses an image
// wider than the content width (when the page gives no width) and one whose
// 2-bit device bitmap would reach 65481 bytes.
//
// PNG, SVG and WebP become a grey GIF and a JPEG without the JFIF marker
// a baseline JFIF JPEG; when fitting is on, an image too wide or too big is scaled
// down with its aspect ratio kept. Images that need nothing are passed on
// byte for byte.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kelp {

struct ImagePolicy {
  uint16_t contentWidth = 153;
  bool fit = true;  // false: --no-fit, only the format is converted
};

struct PreparedImage {
  std::vector<uint8_t> bytes;
  const char* contentType = "";  // "image/gif" or "image/jpeg"
  std::string change;            // what was done; empty when passed on
};

// Size of the 2-bit device bitmap of a w x h image (16-byte header, rows
// padded to an even number of bytes): what the converters allocate.
uint64_t DeviceBitmapSize(uint32_t width, uint32_t height);

// The largest size not above w x h, aspect ratio kept, whose width is at
// most contentWidth and whose device bitmap stays below 65481 bytes.
void FitSize(uint32_t width, uint32_t height, uint16_t contentWidth,
             uint32_t* outWidth, uint32_t* outHeight);

// False with a message when the bytes are no image we can read or write.
bool PrepareImage(std::span<const uint8_t> bytes, const ImagePolicy& policy,
                  PreparedImage* out, std::string* error);

}  // namespace kelp
