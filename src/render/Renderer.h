// Preview of a page as the device shows it: lays a decoded Kelp markup
// page out for the screen's content width, as tall as the page needs, and
// draws it in the device's four grey levels.
//
// The page is read with klb::DecodePage; nothing here trusts the bytes
// further than the reader checked them. Bitmap resources that image records
// name by index are looked up in the KLB file when one is given.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "klb/KlbFile.h"
#include "render/Canvas.h"

namespace kelp::render {

inline constexpr int kMinRenderWidth = 16;
inline constexpr int kMaxRenderWidth = 4096;
// Height of the title bar drawn above the page.
inline constexpr int kTitleBarHeight = 13;

struct RenderOptions {
  int width = 153;        // content width in pixels, kMinRenderWidth..kMaxRenderWidth
  bool titleBar = true;   // the page title in a bar on top (when it has one)
  // Bytes unpacked so far for the file's image resources, shared by the
  // calls that render one file (null: this call only). An image whose
  // resource would take the count past klb::UnpackBudget of the file's data
  // block is left out with a warning.
  uint64_t* unpacked = nullptr;
};

// Renders the page `page` (an uncompressed markup stream). `file` may be
// null; it supplies the bitmap resources of image records. Problems that do
// not stop the rendering (a missing image resource, a damaged bitmap) are
// added to `warnings`. Returns false with `error` when the page does not
// decode or the options are out of range.
bool RenderPage(std::span<const uint8_t> page, const klb::KlbFile* file,
                const RenderOptions& options, Canvas* out,
                std::vector<std::string>* warnings, std::string* error);

// Renders resource `index` of `file`: a page, or a bitmap resource shown as
// a page holding that one image.
bool RenderResource(const klb::KlbFile& file, size_t index,
                    const RenderOptions& options, Canvas* out,
                    std::vector<std::string>* warnings, std::string* error);

}  // namespace kelp::render
