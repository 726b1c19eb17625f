// Format recognition, dispatch to the codecs, and resizing.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "site/ImageCodecs.h"

namespace kelp {
namespace {

// Folds only ASCII capitals in p, so word must be lowercase; "JFIF" and "jfif" both match. p must
// have four readable bytes.
bool EqualNoCase4(const uint8_t* p, const char* word) {
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>(p[i]);
    const char l = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    if (l != word[i]) return false;
  }
  return true;
}

// An SVG document: "<svg" among its first bytes, after at most an XML
// declaration, comments and a document type.
bool LooksLikeSvg(std::span<const uint8_t> b) {
  // Only the first 4096 bytes are searched, so a document whose "<svg" comes later is not
  // recognised.
  const std::string_view head(reinterpret_cast<const char*>(b.data()),
                              std::min<size_t>(b.size(), 4096));
  // Skips whitespace and the bytes of a UTF-8 byte order mark, taken as a set, so any mix of them
  // is skipped.
  const size_t start = head.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  // The first remaining byte must open a tag, but "<svg" may sit anywhere in the head, not only as
  // the first tag.
  return start != std::string_view::npos && head[start] == '<' &&
         head.find("<svg") != std::string_view::npos;
}

}  // namespace

// Signatures are tried in a fixed order and the first match wins; the SVG test is the only text
// test and comes last.
ImageFormat SniffImage(std::span<const uint8_t> b) {
  static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // OR with 0x20 folds ASCII capitals, so "GIF" and "gif" both match; the version that follows is
  // not checked.
  if (b.size() >= 3 && (b[0] | 0x20) == 'g' && (b[1] | 0x20) == 'i' &&
      (b[2] | 0x20) == 'f') {
    return ImageFormat::kGif;
  }
  if (b.size() >= 8 && std::memcmp(b.data(), kPng, 8) == 0) {
    return ImageFormat::kPng;
  }
  // FF D8 FF starts a JPEG. "JFIF" in any case at bytes 6 to 9 marks a JFIF file, which
  // PrepareImage passes on unconverted. Any other JPEG is re-encoded.
  if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) {
    return b.size() >= 10 && EqualNoCase4(b.data() + 6, "jfif")
               ? ImageFormat::kJfif
               : ImageFormat::kJpeg;
  }
  // A RIFF container at offset 0 whose form type at offset 8 is "WEBP".
  if (b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 &&
      std::memcmp(b.data() + 8, "WEBP", 4) == 0) {
    return ImageFormat::kWebp;
  }
  if (LooksLikeSvg(b)) return ImageFormat::kSvg;
  return ImageFormat::kUnknown;
}

const char* FormatName(ImageFormat format) {
  switch (format) {
    case ImageFormat::kGif: return "GIF";
    case ImageFormat::kJfif: return "JPEG";
    case ImageFormat::kJpeg: return "JPEG (without JFIF marker)";
    case ImageFormat::kPng: return "PNG";
    case ImageFormat::kSvg: return "SVG";
    case ImageFormat::kWebp: return "WebP";
    case ImageFormat::kUnknown: break;
  }
  return "unknown format";
}

bool ImageSize(std::span<const uint8_t> bytes, ImageFormat format,
               uint32_t* width, uint32_t* height, std::string* error) {
  // kUnknown and any value not listed fall through to the error below.
  switch (format) {
    case ImageFormat::kGif: return GifSize(bytes, width, height, error);
    case ImageFormat::kJfif:
    case ImageFormat::kJpeg: return JpegSize(bytes, width, height, error);
    case ImageFormat::kPng: return PngSize(bytes, width, height, error);
    case ImageFormat::kSvg: return SvgSize(bytes, width, height, error);
    case ImageFormat::kWebp: return WebpSize(bytes, width, height, error);
    case ImageFormat::kUnknown: break;
  }
  *error = "not a GIF, JPEG, PNG, SVG or WebP image";
  return false;
}

bool DecodeGrey(std::span<const uint8_t> bytes, ImageFormat format,
                GreyImage* out, std::string* error) {
  switch (format) {
    case ImageFormat::kGif: return GifDecodeGrey(bytes, out, error);
    case ImageFormat::kJfif:
    case ImageFormat::kJpeg: return JpegDecodeGrey(bytes, out, error);
    case ImageFormat::kPng: return PngDecodeGrey(bytes, out, error);
    case ImageFormat::kSvg: return SvgDecodeGrey(bytes, out, error);
    case ImageFormat::kWebp: return WebpDecodeGrey(bytes, out, error);
    case ImageFormat::kUnknown: break;
  }
  *error = "not a GIF, JPEG, PNG, SVG or WebP image";
  return false;
}

// Box-filter resize: each output pixel averages the block of source pixels it covers. Example: 10
// source columns to 4 gives the spans 0..2, 2..5, 5..7 and 7..10. width, height and in's
// dimensions must be nonzero, and in.pixels must hold in.width*in.height bytes.
GreyImage ScaleGrey(const GreyImage& in, uint32_t width, uint32_t height) {
  GreyImage out;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<size_t>(width) * height);
  for (uint32_t y = 0; y < height; ++y) {
    // The products are 64-bit, so y*in.height cannot overflow.
    const uint64_t y0 = uint64_t{y} * in.height / height;
    uint64_t y1 = uint64_t{y + 1} * in.height / height;
    // When enlarging, a span can be empty and is widened to one source pixel, so pixels are
    // repeated. Example: 2 columns to 5 gives x=0 the span 0..0, which becomes 0..1.
    if (y1 <= y0) y1 = y0 + 1;
    for (uint32_t x = 0; x < width; ++x) {
      const uint64_t x0 = uint64_t{x} * in.width / width;
      uint64_t x1 = uint64_t{x + 1} * in.width / width;
      if (x1 <= x0) x1 = x0 + 1;
      uint64_t sum = 0;
      for (uint64_t sy = y0; sy < y1; ++sy) {
        const uint8_t* row = in.pixels.data() + sy * in.width;
        for (uint64_t sx = x0; sx < x1; ++sx) sum += row[sx];
      }
      const uint64_t n = (y1 - y0) * (x1 - x0);
      // Adding n/2 rounds to the nearest value; a sum of 5 over n=2 gives 3.
      out.pixels[static_cast<size_t>(y) * width + x] =
          static_cast<uint8_t>((sum + n / 2) / n);
    }
  }
  return out;
}

}  // namespace kelp
