// Image preparation policy: pass on, convert the format, or scale to fit.
#include "site/ImagePrep.h"

#include <algorithm>

#include "frame/KelpTypes.h"
#include "kelpformat/DeviceBitmap.h"
#include "site/ImageCodecs.h"

namespace kelp {
namespace {

constexpr uint64_t kBitmapLimit = kKelpMaxResourceSize;
constexpr int kJpegQuality = 90;

std::string Size(uint32_t w, uint32_t h) {
  return std::to_string(w) + "x" + std::to_string(h);
}

}  // namespace

// As device_bitmap::BitmapSize for 2 bits a pixel, in 64 bits: the size
// asked about may be far beyond what a bitmap can hold.
uint64_t DeviceBitmapSize(uint32_t width, uint32_t height) {
  const uint64_t rowBytes = (uint64_t{width} * 2 + 15) / 16 * 2;
  return device_bitmap::kHeaderSize + rowBytes * height;
}

void FitSize(uint32_t width, uint32_t height, uint16_t contentWidth,
             uint32_t* outWidth, uint32_t* outHeight) {
  uint64_t w = std::max<uint32_t>(width, 1);
  uint64_t h = std::max<uint32_t>(height, 1);
  const uint64_t maxWidth = std::max<uint16_t>(contentWidth, 1);
  auto heightFor = [&](uint64_t newWidth) {
    return std::max<uint64_t>(1, (h * newWidth + w / 2) / w);
  };
  uint64_t fw = std::min(w, maxWidth);
  uint64_t fh = fw == w ? h : heightFor(fw);
  // Narrow further until the bitmap fits; a very tall image ends as a
  // narrow strip, at least 1 pixel wide.
  while (DeviceBitmapSize(static_cast<uint32_t>(fw), static_cast<uint32_t>(std::min<uint64_t>(fh, UINT32_MAX))) >= kBitmapLimit) {
    if (fw > 1) {
      fw = std::max<uint64_t>(1, fw * 9 / 10);
      fh = heightFor(fw);
    } else {
      // A 1-pixel-wide column: the rows themselves must shrink.
      fh = (kBitmapLimit - 1 - 16) / 2;
    }
  }
  *outWidth = static_cast<uint32_t>(fw);
  *outHeight = static_cast<uint32_t>(fh);
}

bool PrepareImage(std::span<const uint8_t> bytes, const ImagePolicy& policy,
                  PreparedImage* out, std::string* error) {
  const ImageFormat format = SniffImage(bytes);
  if (format == ImageFormat::kUnknown) {
    *error = "not a GIF, JPEG, PNG, SVG or WebP image";
    return false;
  }
  uint32_t width = 0, height = 0;
  if (!ImageSize(bytes, format, &width, &height, error)) return false;
  uint32_t fitWidth = width, fitHeight = height;
  if (policy.fit) FitSize(width, height, policy.contentWidth, &fitWidth, &fitHeight);
  const bool scale = fitWidth != width || fitHeight != height;
  // Only GIF and JFIF JPEG go to the library as they are; the others become
  // GIF (drawings and screenshots) or JFIF (photographs).
  const bool asGif = format != ImageFormat::kJfif && format != ImageFormat::kJpeg;
  const bool convert = format != ImageFormat::kGif && format != ImageFormat::kJfif;
  out->contentType = asGif ? "image/gif" : "image/jpeg";
  out->change.clear();
  if (!scale && !convert) {
    out->bytes.assign(bytes.begin(), bytes.end());
    return true;
  }
  GreyImage grey;
  if (!DecodeGrey(bytes, format, &grey, error)) return false;
  if (scale) grey = ScaleGrey(grey, fitWidth, fitHeight);
  const bool ok = asGif ? EncodeGreyGif(grey, &out->bytes, error)
                        : EncodeGreyJfif(grey, kJpegQuality, &out->bytes, error);
  if (!ok) return false;
  out->change = std::string(FormatName(format)) + " " + Size(width, height) +
                " -> " + (asGif ? "GIF" : "JPEG") + " " +
                Size(grey.width, grey.height);
  return true;
}

}  // namespace kelp
