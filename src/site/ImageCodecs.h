// Image decoding, scaling and encoding for the `kelp` host, on top of
// libpng, libjpeg(-turbo), giflib, librsvg (SVG) and libwebp. Images are handled as grey rasters:
// the device shows 2-bit grey, and its converters turn colour into grey
// with the same weights (Rec. 601 luma).
//
// Every function checks its input and reports failure with a message; no
// decoder error ends the process, and no raster larger than
// kMaxDecodePixels is allocated.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kelp {

enum class ImageFormat {
  kUnknown,
  kGif,
  kJfif,  // JPEG with the JFIF marker at bytes 6..9, as the library wants
  kJpeg,  // any other JPEG (Exif, Adobe, bare)
  kPng,
  kSvg,
  kWebp
};

inline constexpr uint64_t kMaxDecodePixels = 64ull << 20;

// Recognises the format from the first bytes.
ImageFormat SniffImage(std::span<const uint8_t> bytes);
const char* FormatName(ImageFormat format);

// Grey raster, one byte per pixel, 0 black to 255 white, rows top down.
struct GreyImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;
};

// Width and height without decoding the pixels (GIF: its first image).
bool ImageSize(std::span<const uint8_t> bytes, ImageFormat format,
               uint32_t* width, uint32_t* height, std::string* error);

// Decodes to grey. Transparent pixels become white (as on the device).
bool DecodeGrey(std::span<const uint8_t> bytes, ImageFormat format,
                GreyImage* out, std::string* error);

// Area-averaging resize (nearest when enlarging). Requires width, height > 0.
GreyImage ScaleGrey(const GreyImage& in, uint32_t width, uint32_t height);

// A GIF with a 256-level grey palette.
bool EncodeGreyGif(const GreyImage& image, std::vector<uint8_t>* out,
                   std::string* error);
// A baseline greyscale JPEG with the JFIF marker.
bool EncodeGreyJfif(const GreyImage& image, int quality,
                    std::vector<uint8_t>* out, std::string* error);
// An 8-bit greyscale PNG file.
bool WriteGreyPng(const GreyImage& image, const std::string& path,
                  std::string* error);

// Per-format pieces (png_codec.cc, jpeg_codec.cc, gif_codec.cc).
bool PngSize(std::span<const uint8_t> bytes, uint32_t* w, uint32_t* h,
             std::string* error);
bool PngDecodeGrey(std::span<const uint8_t> bytes, GreyImage* out,
                   std::string* error);
bool JpegSize(std::span<const uint8_t> bytes, uint32_t* w, uint32_t* h,
              std::string* error);
bool JpegDecodeGrey(std::span<const uint8_t> bytes, GreyImage* out,
                    std::string* error);
bool GifSize(std::span<const uint8_t> bytes, uint32_t* w, uint32_t* h,
             std::string* error);
bool GifDecodeGrey(std::span<const uint8_t> bytes, GreyImage* out,
                   std::string* error);
bool SvgSize(std::span<const uint8_t> bytes, uint32_t* w, uint32_t* h,
             std::string* error);
bool SvgDecodeGrey(std::span<const uint8_t> bytes, GreyImage* out,
                   std::string* error);
bool WebpSize(std::span<const uint8_t> bytes, uint32_t* w, uint32_t* h,
              std::string* error);
bool WebpDecodeGrey(std::span<const uint8_t> bytes, GreyImage* out,
                    std::string* error);

}  // namespace kelp
