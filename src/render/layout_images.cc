// Horizontal rules and images: embedded bitmaps, bitmap resources looked up
// in the KLB, and ALT text where there is no bitmap.
#include <algorithm>
#include <memory>

#include "kelpformat/KelpFormat.h"
#include "klb/Quote.h"
#include "render/PageLayout.h"

namespace kelp::render {
namespace {

using format::kImage;

// Image alignment codes.
enum : uint32_t {
  // Only these four values are matched by name; any other value, including the 5 used when no
  // alignment is given, places the image inline on the baseline.
  kImageLeft = 0,
  kImageRight = 2,
  kImageTop = 3,
  kImageMiddle = 4,
};

// Draws only the part of the bitmap that falls on the canvas, so that the
// cost is bounded by the canvas, not by the bitmap.
void DrawBitmap(Canvas& c, const klb::Bitmap& b, int x, int y) {
  // firstRow skips bitmap rows above the canvas when y is negative, and endRow stops at the
  // canvas's maximum height or the bitmap's height. Working in long long keeps the subtraction
  // from overflowing for far-off positions. E.g. y = -3 on a canvas of maxHeight 100 with a 10-row
  // bitmap draws rows 3 to 9.
  const int firstRow = static_cast<int>(std::max<long long>(0, -static_cast<long long>(y)));
  const int endRow = static_cast<int>(std::clamp<long long>(
      static_cast<long long>(c.maxHeight()) - y, 0, b.height));
  const int firstCol = static_cast<int>(std::max<long long>(0, -static_cast<long long>(x)));
  const int endCol = static_cast<int>(std::clamp<long long>(
      static_cast<long long>(c.width()) - x, 0, b.width));
  for (int row = firstRow; row < endRow; ++row) {
    for (int col = firstCol; col < endCol; ++col) {
      const uint8_t v = b.Pixel(static_cast<uint16_t>(col), static_cast<uint16_t>(row));
      // Pixel value 0 is left undrawn and shows the background; other values are mapped by
      // GreyForPixel at the bitmap's depth.
      if (v != 0) c.Set(x + col, y + row, GreyForPixel(v, b.bitsPerPixel));
    }
  }
}

}  // namespace

// With no flags the rule is a centred, shaded, 1-pixel line across the whole line width. Any set
// flag switches to reading alignment, shading, size and width from the item.
void PageLayout::Rule(const klb::Item& item, Flow& flow, const Running& run) {
  const uint32_t flags = item.Number("flags");
  Align align = Align::kCenter;
  bool shaded = true;
  int size = 1;
  int width = flow.LineWidth();
  if (flags != 0) {
    // Bits 1 and 2 give the alignment: 0 left, 2 right, 1 or 3 centre.
    const uint32_t a = (flags >> 1) & 3;
    if (a == 0) align = Align::kLeft;
    if (a == 2) align = Align::kRight;
    // Bit 0x08 turns shading off, which gives a solid bar in the text ink.
    shaded = (flags & 0x08) == 0;
    size = static_cast<int>(std::min<uint32_t>(item.Number("size"), 32));
    // With bit 0x10, width is a percent of the line, capped at 100; otherwise it is in pixels,
    // capped at the line width. E.g. 50 percent of a 300-pixel line gives 150.
    if ((flags & 0x10) != 0) {
      const int percent = static_cast<int>(std::min<uint32_t>(item.Number("percent"), 100));
      width = flow.LineWidth() * percent / 100;
    } else {
      width = static_cast<int>(std::min<uint32_t>(item.Number("width"),
                                                  static_cast<uint32_t>(flow.LineWidth())));
    }
  }
  // A size or width of 0 from the item still draws one pixel.
  size = std::max(size, 1);
  width = std::max(width, 1);
  const uint8_t ink = Ink(run.textGrey);
  flow.Gap(3);
  flow.Block(width, size,
             [width, size, shaded, ink](Canvas& c, int x, int y) {
               if (!shaded) {
                 c.FillRect(x, y, width, size, ink);
               } else if (size == 1) {
                 c.HLine(x, y, width, kDarkGrey);
               } else {
                 // Engraved: dark top and left, light bottom and right.
                 c.FillRect(x, y, width, size, kLightGrey);
                 // For rules over 2 pixels thick, clearing the inside leaves a light outline one
                 // pixel wide. A rule of size 2 stays a solid light bar under the dark top edge.
                 if (size > 2) c.FillRect(x + 1, y + 1, width - 2, size - 2, c.background());
                 c.HLine(x, y, width, kDarkGrey);
                 // The dark left edge stops one pixel short, so the bottom-left pixel stays light.
                 c.VLine(x, y, size - 1, kDarkGrey);
               }
             },
             align);
  flow.Gap(3);
}

// Returns the bitmap of resource index, decoding it once and caching the result in resources_,
// whether it succeeds or not. The entry is created before any check, so later calls take the
// cached entry's ok flag and don't warn again. Unpacked sizes are charged against a budget shared
// through unpacked_.
const klb::Bitmap* PageLayout::ResourceBitmap(uint32_t index) {
  auto found = resources_.find(index);
  if (found != resources_.end()) return found->second.ok ? &found->second.bitmap : nullptr;
  Resource& r = resources_[index];
  if (file_ == nullptr || index >= file_->resources.size()) {
    Warn("image resource " + std::to_string(index) + " is not in the file");
    return nullptr;
  }
  const klb::KlbResource& res = file_->resources[index];
  // The budget depends on the file's data size. A resource that would exceed it is refused before
  // any bytes are unpacked, and its size is not charged.
  if (*unpacked_ + res.uncompressedSize > klb::UnpackBudget(file_->data.size())) {
    Warn("image " + klb::SafeText(res.name) + " left out: the file's images unpack to more than " +
         std::to_string(klb::kKlbMaxUnpackRatio) + " times its data");
    return nullptr;
  }
  *unpacked_ += res.uncompressedSize;
  std::string error;
  if (!klb::ResourceBytes(*file_, index, &r.bytes, &error)) {
    Warn("image " + klb::SafeText(res.name) + ": " + error);
    return nullptr;
  }
  if (res.kind == klb::kKindBitmap) {
    r.ok = klb::ParseWholeBitmap(r.bytes, &r.bitmap, &error);
  } else if (!klb::DecodePage(r.bytes, &r.page, &error, klb::kMaxShownItems)) {
    r.ok = false;
  } else {
    // An image wrapped as a page: its first embedded bitmap.
    for (const klb::Item& item : r.page.items) {
      // Only the first image tag carrying its own bitmap is used.
      if (item.kind == klb::ItemKind::kTag && item.code == kImage && item.hasBitmap) {
        r.bitmap = item.bitmap;
        r.ok = true;
        break;
      }
    }
    if (!r.ok) error = "the page holds no image";
  }
  if (!r.ok) Warn("image " + klb::SafeText(res.name) + ": " + error);
  return r.ok ? &r.bitmap : nullptr;
}

// Uses the embedded bitmap first, then a file resource when flag 0x80 is set; with neither, it
// draws the ALT text or a placeholder. Border, hspace and vspace are stored minus one and read
// only when their flags are set, capped at 8, 32 and 32.
void PageLayout::Image(const klb::Item& item, Flow& flow, const Running& run,
                       const Inline& in) {
  const uint32_t flags = item.Number("flags");
  const klb::Bitmap* bitmap = nullptr;
  if (item.hasBitmap) {
    bitmap = &item.bitmap;
  } else if ((flags & 0x80) != 0) {
    bitmap = ResourceBitmap(item.Number("internal"));
  }
  const int border = (flags & 0x04) != 0 ? static_cast<int>(std::min<uint32_t>(item.Number("border-1") + 1, 8)) : 0;
  const int hspace = (flags & 0x08) != 0 ? static_cast<int>(std::min<uint32_t>(item.Number("hspace-1") + 1, 32)) : 0;
  const int vspace = (flags & 0x10) != 0 ? static_cast<int>(std::min<uint32_t>(item.Number("vspace-1") + 1, 32)) : 0;
  // Without the alignment flag the value is 5, which none of the named codes match, so the image
  // sits on the baseline.
  const uint32_t align = (flags & 0x02) != 0 ? item.Number("align") : 5;
  const uint8_t frame = Ink(in.link ? run.linkGrey : run.textGrey);

  if (bitmap == nullptr) {
    // No bitmap: the ALT text in a frame, or a small empty frame.
    const klb::TagField* alt = item.Find("alt");
    TextStyle style = Style(run, in);
    style.underline = false;
    if (alt != nullptr && !alt->text.empty()) {
      const std::string text(alt->text);
      const int w = TextWidth(text, style) + 5;
      // Text wider than the line is handed to the flow in brackets, with the style left
      // unmodified, so that it can wrap.
      if (w > flow.LineWidth()) {  // too long for a frame: wrap it as text
        flow.Text("[" + text + "]", Style(run, in));
        return;
      }
      flow.Box(w, style.ascent() + 2, style.descent() + 2,
               [text, style, w](Canvas& c, int x, int y) {
                 c.Frame(x, y, w - 1, style.ascent() + style.descent() + 4, kLightGrey);
                 DrawText(c, x + 2, y + 2 + style.ascent(), text, style);
               });
      return;
    }
    // The placeholder is an 11 x 11 light frame with a cross inside it, running from (2,2) to
    // (8,8) and from (8,2) to (2,8).
    flow.Box(12, 11, 0, [](Canvas& c, int x, int y) {
      c.Frame(x, y, 11, 11, kLightGrey);
      for (int i = 2; i < 9; ++i) {
        c.Set(x + i, y + i, kLightGrey);
        c.Set(x + 10 - i, y + i, kLightGrey);
      }
    });
    return;
  }

  const klb::Bitmap b = *bitmap;  // its bytes outlive the layout
  // Border and spacing are added on both sides: a 20 x 10 bitmap with border 2 and hspace 3 is 20
  // + 2 * 5 = 30 pixels wide.
  const int w = b.width + 2 * (border + hspace);
  const int h = b.height + 2 * (border + vspace);
  Drawer draw = [b, border, hspace, vspace, frame](Canvas& c, int x, int y) {
    const int fx = x + hspace;
    const int fy = y + vspace;
    // Each border ring is one pixel wide and steps one pixel inward, so the innermost ring lies
    // right around the bitmap at fx + border.
    for (int i = 0; i < border; ++i) {
      c.Frame(fx + i, fy + i, b.width + 2 * (border - i), b.height + 2 * (border - i), frame);
    }
    DrawBitmap(c, b, fx + border, fy + border);
  };
  // Left and right images become blocks aligned to that side; all others stay inline as boxes with
  // no descent.
  if (align == kImageLeft || align == kImageRight) {
    flow.Block(w, h, std::move(draw), align == kImageLeft ? Align::kLeft : Align::kRight);
    return;
  }
  VAlign valign = VAlign::kBaseline;
  if (align == kImageTop) valign = VAlign::kTop;
  if (align == kImageMiddle) valign = VAlign::kMiddle;
  flow.Box(w, h, 0, std::move(draw), valign);
}

}  // namespace kelp::render
