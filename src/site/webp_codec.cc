// WebP through libwebp's simple decoding interface.
#include <webp/decode.h>

#include <algorithm>
#include <memory>

#include "site/ImageCodecs.h"

namespace kelp {

bool WebpSize(std::span<const uint8_t> bytes, uint32_t* w, uint32_t* h,
              std::string* error) {
  int width = 0, height = 0;
  // WebPGetInfo reads only the header. A zero or negative size is refused as well, so the unsigned
  // casts below never see a negative value.
  if (!WebPGetInfo(bytes.data(), bytes.size(), &width, &height) || width <= 0 ||
      height <= 0) {
    *error = "WebP: not a WebP image libwebp can read";
    return false;
  }
  *w = static_cast<uint32_t>(width);
  *h = static_cast<uint32_t>(height);
  return true;
}

bool WebpDecodeGrey(std::span<const uint8_t> bytes, GreyImage* out,
                    std::string* error) {
  uint32_t w = 0, h = 0;
  if (!WebpSize(bytes, &w, &h, error)) return false;
  // The product is taken in 64 bits so that w times h cannot wrap before it is compared with the
  // limit.
  if (uint64_t{w} * h > kMaxDecodePixels) {
    *error = "WebP of " + std::to_string(w) + "x" + std::to_string(h) +
             " pixels is too large to convert";
    return false;
  }
  int width = 0, height = 0;
  std::unique_ptr<uint8_t, void (*)(void*)> rgba(
      WebPDecodeRGBA(bytes.data(), bytes.size(), &width, &height), &WebPFree);
  // Checking the decoded size against the header's size keeps the loop, which steps four bytes for
  // each of w*h pixels, inside the buffer.
  if (rgba == nullptr || static_cast<uint32_t>(width) != w ||
      static_cast<uint32_t>(height) != h) {
    *error = "WebP: cannot be decoded";
    return false;
  }
  out->width = w;
  out->height = h;
  out->pixels.resize(static_cast<size_t>(w) * h);
  const uint8_t* p = rgba.get();
  for (size_t i = 0; i < out->pixels.size(); ++i, p += 4) {
    // Straight alpha over white.
    const uint32_t luma = (299u * p[0] + 587u * p[1] + 114u * p[2] + 500) / 1000;
    // Alpha weights the luma and the rest of the pixel is white, with +127 rounding the division:
    // luma 0 at alpha 128 gives (0 + 32385 + 127) / 255 = 127.
    out->pixels[i] = static_cast<uint8_t>((luma * p[3] + 255u * (255u - p[3]) + 127) / 255);
  }
  return true;
}

}  // namespace kelp
