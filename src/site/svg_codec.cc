// SVG through librsvg, drawn with cairo onto a white raster. The drawing
// is made at the image's own size, at most kSvgMaxSide pixels on its longer
// side (a vector image has no pixels of its own: larger would only cost
// time before it is scaled down for the device). An SVG without a size of
// its own takes the size of its view box.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "site/ImageCodecs.h"

namespace kelp {
namespace {

constexpr double kSvgMaxSide = 1024;

struct HandleFree {
  void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
using Handle = std::unique_ptr<RsvgHandle, HandleFree>;

Handle Open(std::span<const uint8_t> bytes, std::string* error) {
  GError* gerror = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(bytes.data(), bytes.size(), &gerror);
  if (handle == nullptr) {
    *error = std::string("SVG: ") + (gerror != nullptr ? gerror->message : "cannot be read");
    if (gerror != nullptr) g_error_free(gerror);
  }
  return Handle(handle);
}

// The size the SVG is drawn at, in whole pixels, at least 1x1.
bool DrawSize(RsvgHandle* handle, double* w, double* h, std::string* error) {
  double width = 0, height = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) {
    gboolean hasViewBox = FALSE;
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr,
                                         nullptr, &hasViewBox, &viewBox);
    if (!hasViewBox) {
      *error = "SVG without a size or a view box";
      return false;
    }
    width = viewBox.width;
    height = viewBox.height;
  }
  if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) {
    *error = "SVG of no size";
    return false;
  }
  const double scale = std::min(1.0, kSvgMaxSide / std::max(width, height));
  *w = std::max(1.0, std::round(width * scale));
  *h = std::max(1.0, std::round(height * scale));
  return true;
}

}  // namespace

bool SvgSize(std::span<const uint8_t> bytes, uint32_t* w, uint32_t* h,
             std::string* error) {
  const Handle handle = Open(bytes, error);
  double width = 0, height = 0;
  if (handle == nullptr || !DrawSize(handle.get(), &width, &height, error)) {
    return false;
  }
  *w = static_cast<uint32_t>(width);
  *h = static_cast<uint32_t>(height);
  return true;
}

bool SvgDecodeGrey(std::span<const uint8_t> bytes, GreyImage* out,
                   std::string* error) {
  const Handle handle = Open(bytes, error);
  double width = 0, height = 0;
  if (handle == nullptr || !DrawSize(handle.get(), &width, &height, error)) {
    return false;
  }
  const int w = static_cast<int>(width);
  const int h = static_cast<int>(height);
  std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h),
      &cairo_surface_destroy);
  std::unique_ptr<cairo_t, void (*)(cairo_t*)> cr(cairo_create(surface.get()),
                                                  &cairo_destroy);
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
    *error = "SVG: cannot make a drawing surface";
    return false;
  }
  const RsvgRectangle viewport{0, 0, width, height};
  GError* gerror = nullptr;
  if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &gerror)) {
    *error = std::string("SVG: ") + (gerror != nullptr ? gerror->message : "cannot be drawn");
    if (gerror != nullptr) g_error_free(gerror);
    return false;
  }
  cairo_surface_flush(surface.get());
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  out->width = static_cast<uint32_t>(w);
  out->height = static_cast<uint32_t>(h);
  out->pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      // Premultiplied ARGB over white: colour plus the white not covered.
      const uint32_t p = row[x];
      const uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      const uint32_t luma = (299 * r + 587 * g + 114 * b + 500) / 1000;
      out->pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
          static_cast<uint8_t>(std::min<uint32_t>(255, luma + (255 - a)));
    }
  }
  return true;
}

}  // namespace kelp
