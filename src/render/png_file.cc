// PNG writing and reading with libpng's simplified interface.
#include "render/PngFile.h"

#include <png.h>

#include "site/OutputFile.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace kelp::render {
namespace {

// The scaled grey pixels of `canvas`, or false when the size is out of
// bounds.
bool ScaledPixels(const Canvas& canvas, int scale, std::vector<uint8_t>* out,
                  png_image* image, std::string* error) {
  // A scale of 1 writes canvas pixels as they are; larger scales blow each pixel up into a scale
  // by scale square.
  if (scale < 1 || scale > kMaxPngScale) {
    *error = "scale must be 1 to " + std::to_string(kMaxPngScale);
    return false;
  }
  if (canvas.width() < 1 || canvas.height() < 1) {
    *error = "nothing to write: the image is empty";
    return false;
  }
  // Sizes are multiplied in 64 bits so that the limit check itself cannot overflow. Example: a 600
  // by 2000 canvas at scale 2 gives 1200 by 4000, which is 4,800,000 pixels compared with
  // kMaxPngPixels.
  const uint64_t w = static_cast<uint64_t>(canvas.width()) * scale;
  const uint64_t h = static_cast<uint64_t>(canvas.height()) * scale;
  if (w * h > kMaxPngPixels) {
    *error = "image of " + std::to_string(w) + "x" + std::to_string(h) +
             " pixels is too large to write";
    return false;
  }
  out->assign(w * h, 0);
  for (uint64_t y = 0; y < h; ++y) {
    uint8_t* row = out->data() + y * w;
    for (uint64_t x = 0; x < w; ++x) {
      // Integer division maps each output pixel back to the canvas pixel it came from, which gives
      // nearest-neighbour scaling.
      row[x] = canvas.At(static_cast<int>(x / scale), static_cast<int>(y / scale));
    }
  }
  // The png_image struct must be zeroed and given its version before libpng uses it. The grey
  // format means one byte per pixel, matching the buffer filled above.
  std::memset(image, 0, sizeof(*image));
  image->version = PNG_IMAGE_VERSION;
  image->width = static_cast<png_uint_32>(w);
  image->height = static_cast<png_uint_32>(h);
  image->format = PNG_FORMAT_GRAY;
  return true;
}

std::string PngMessage(const png_image& image) {
  return image.message[0] != '\0' ? std::string(image.message) : "libpng failed";
}

}  // namespace

// Encodes in two passes. A first call with no buffer asks libpng for the size, the second writes
// into a buffer of that size, and the vector is then trimmed to the bytes actually written.
bool EncodePng(const Canvas& canvas, int scale, std::vector<uint8_t>* out,
               std::string* error) {
  std::vector<uint8_t> pixels;
  png_image image;
  if (!ScaledPixels(canvas, scale, &pixels, &image, error)) return false;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0,
                                 nullptr)) {
    *error = PngMessage(image);
    png_image_free(&image);
    return false;
  }
  out->assign(size, 0);
  if (!png_image_write_to_memory(&image, out->data(), &size, 0, pixels.data(),
                                 0, nullptr)) {
    *error = PngMessage(image);
    png_image_free(&image);
    return false;
  }
  out->resize(size);
  return true;
}

bool WritePng(const Canvas& canvas, int scale, const std::string& path,
              std::string* error) {
  std::vector<uint8_t> bytes;
  if (!EncodePng(canvas, scale, &bytes, error)) return false;
  // As KLB files are written: the old image stays until the new one is whole.
  return kelp::WriteFileAtomically(path, bytes, error);
}

// Reads the header first, so oversized images are rejected before any pixel memory is allocated.
bool DecodePng(std::span<const uint8_t> bytes, Canvas* out, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    *error = PngMessage(image);
    return false;
  }
  // Width times height is checked in 64 bits, and the height has its own cap from Canvas.
  if (static_cast<uint64_t>(image.width) * image.height > kMaxPngPixels ||
      image.height > static_cast<png_uint_32>(Canvas::kMaxHeight)) {
    *error = "PNG too large";
    png_image_free(&image);
    return false;
  }
  // Asking for grey output makes libpng convert colour images. Transparent pixels are composited
  // onto the white background.
  image.format = PNG_FORMAT_GRAY;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  png_color white = {255, 255, 255};
  if (!png_image_finish_read(&image, &white, pixels.data(), 0, nullptr)) {
    *error = PngMessage(image);
    png_image_free(&image);
    return false;
  }
  const int w = static_cast<int>(image.width);
  const int h = static_cast<int>(image.height);
  Canvas c(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) c.Set(x, y, pixels[static_cast<size_t>(y) * w + x]);
  }
  *out = std::move(c);
  return true;
}

bool ReadPng(const std::string& path, Canvas* out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  // The whole file is read into memory and decoded there; a short or broken file is reported by
  // DecodePng.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  return DecodePng(bytes, out, error);
}

}  // namespace kelp::render
