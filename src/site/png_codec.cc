// PNG through libpng's simplified interface (no longjmp in our code).
#include <png.h>

#include <cstring>

#include "site/ImageCodecs.h"

namespace kelp {

namespace {

// Reads the header of the PNG in `bytes` into `image`; false with libpng's
// message.
bool BeginRead(std::span<const uint8_t> bytes, png_image* image, std::string* error) {
  // The simplified API needs a zeroed png_image with version set before any begin call.
  std::memset(image, 0, sizeof *image);
  image->version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(image, bytes.data(), bytes.size()) == 0) {
    *error = std::string("PNG: ") + image->message;
    return false;
  }
  return true;
}

}  // namespace

// Only the header is read; the image's resources are then released.
bool PngSize(std::span<const uint8_t> bytes, uint32_t* w, uint32_t* h,
             std::string* error) {
  png_image image;
  if (!BeginRead(bytes, &image, error)) return false;
  *w = image.width;
  *h = image.height;
  png_image_free(&image);
  return true;
}

bool PngDecodeGrey(std::span<const uint8_t> bytes, GreyImage* out,
                   std::string* error) {
  png_image image;
  if (!BeginRead(bytes, &image, error)) return false;
  // The product is taken in 64 bits, and empty images are rejected along with oversized ones.
  if (image.width == 0 || image.height == 0 ||
      uint64_t{image.width} * image.height > kMaxDecodePixels) {
    png_image_free(&image);
    *error = "PNG of " + std::to_string(image.width) + "x" +
             std::to_string(image.height) + " pixels is too large to convert";
    return false;
  }
  // Set after the header is read, so that on finish libpng converts any colour type to one 8-bit
  // grey channel. PNG_IMAGE_SIZE then gives width x height bytes.
  image.format = PNG_FORMAT_GRAY;
  out->width = image.width;
  out->height = image.height;
  out->pixels.assign(PNG_IMAGE_SIZE(image), 0);
  // Transparent parts are composed over white, as the device shows them.
  png_color white = {255, 255, 255};
  // A row stride of 0 means rows are packed width bytes apart. The null colormap is unused for a
  // grey format.
  if (png_image_finish_read(&image, &white, out->pixels.data(), 0, nullptr) ==
      0) {
    *error = std::string("PNG: ") + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

bool WriteGreyPng(const GreyImage& grey, const std::string& path,
                  std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = grey.width;
  image.height = grey.height;
  image.format = PNG_FORMAT_GRAY;
  // Writes 8-bit grey rows, packed width bytes apart (stride 0), straight to the file at path.
  if (png_image_write_to_file(&image, path.c_str(), 0, grey.pixels.data(), 0,
                              nullptr) == 0) {
    *error = "cannot write " + path + ": " + image.message;
    return false;
  }
  return true;
}

}  // namespace kelp
