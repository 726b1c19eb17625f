// Page rendering: decoding, background, title bar and the page's flow.
#include "render/Renderer.h"

#include <algorithm>
#include <iterator>

#include "kelpformat/KelpFormat.h"
#include "klb/Bitmap.h"
#include "klb/StreamReader.h"
#include "render/PageLayout.h"
#include "render/PageTree.h"

namespace kelp::render {
namespace {

using format::kBackgroundColor;
constexpr int kBottomMargin = 2;

// The page's background: its first background record.
uint8_t BackgroundOf(const klb::Page& page) {
  for (const klb::Item& item : page.items) {
    if (item.kind == klb::ItemKind::kTag && item.code == kBackgroundColor) {
      return GreyForColour(item.Number("red"), item.Number("green"),
                           item.Number("blue"));
    }
  }
  // A page with no background record is white.
  return kWhite;
}

// The title in bold white on a black bar, cut with "..." when too long.
void DrawTitleBar(Canvas& canvas, std::string_view title) {
  canvas.FillRect(0, 0, canvas.width(), kTitleBarHeight, kBlack);
  TextStyle style;
  style.bold = true;
  style.grey = kWhite;
  // The text starts 3 pixels in and keeps 3 pixels clear on the right, hence the width minus 6.
  const int room = canvas.width() - 6;
  std::string text(title);
  // Characters are dropped from the end until the rest plus "..." fits. A title too long even for
  // that is left as just "...".
  if (TextWidth(text, style) > room) {
    const int dots = TextWidth("...", style);
    while (!text.empty() && TextWidth(text, style) + dots > room) text.pop_back();
    text += "...";
  }
  DrawText(canvas, 3, 2 + kFontAscent, text, style);
}

// Only the width is checked; the other options are passed on unchecked.
bool CheckOptions(const RenderOptions& options, std::string* error) {
  if (options.width < kMinRenderWidth || options.width > kMaxRenderWidth) {
    *error = "width must be " + std::to_string(kMinRenderWidth) + " to " +
             std::to_string(kMaxRenderWidth) + " pixels";
    return false;
  }
  return true;
}

// The background grey is found first so that the canvas, the layout's Ink contrast and the flow
// all agree on it. The element tree is then walked from its root with a fresh Running and Inline.
void RenderDecoded(const klb::Page& page, const klb::KlbFile* file,
                   const RenderOptions& options, Canvas* out,
                   std::vector<std::string>* warnings) {
  const uint8_t background = BackgroundOf(page);
  Canvas canvas(options.width, 0, background);
  int top = 0;
  if (options.titleBar && !page.title.empty()) {
    DrawTitleBar(canvas, page.title);
    // Page content starts 3 pixels below the bar.
    top = kTitleBarHeight + 3;
  }
  const Node tree = BuildTree(page);
  PageLayout layout(file, warnings, options.unpacked);
  layout.SetBackground(background);
  Flow flow(&canvas, options.width, top);
  Running run;
  layout.Children(tree, flow, run, Inline());
  // Finish gives where the content ends. The canvas is cut to that plus kBottomMargin, and to at
  // least 1 pixel so that an empty page still yields an image. Content past the canvas's maximum
  // height only raises a warning.
  const int bottom = flow.Finish();
  if (bottom + kBottomMargin > canvas.maxHeight() && warnings != nullptr) {
    warnings->push_back("the page is longer than " + std::to_string(canvas.maxHeight()) +
                        " pixels; the image shows the first " +
                        std::to_string(canvas.maxHeight()));
  }
  canvas.SetHeight(std::max(bottom + kBottomMargin, 1));
  *out = std::move(canvas);
}

}  // namespace

// Options are checked before any decoding. A page with more than kMaxShownItems records still
// renders, but with only its first records and a warning.
bool RenderPage(std::span<const uint8_t> page, const klb::KlbFile* file,
                const RenderOptions& options, Canvas* out,
                std::vector<std::string>* warnings, std::string* error) {
  if (!CheckOptions(options, error)) return false;
  klb::Page decoded;
  if (!klb::DecodePage(page, &decoded, error, klb::kMaxShownItems)) return false;
  if (decoded.cut && warnings != nullptr) {
    warnings->push_back("the page holds more than " +
                        std::to_string(klb::kMaxShownItems) +
                        " records; the image shows the first " +
                        std::to_string(klb::kMaxShownItems));
  }
  RenderDecoded(decoded, file, options, out, warnings);
  return true;
}

// Page resources are rendered as they are. A bitmap resource is wrapped in a small page so that
// the same layout path draws it.
bool RenderResource(const klb::KlbFile& file, size_t index,
                    const RenderOptions& options, Canvas* out,
                    std::vector<std::string>* warnings, std::string* error) {
  if (!CheckOptions(options, error)) return false;
  if (index >= file.resources.size()) {
    *error = "no resource " + std::to_string(index);
    return false;
  }
  std::vector<uint8_t> bytes;
  if (!klb::ResourceBytes(file, index, &bytes, error)) return false;
  if (file.resources[index].kind != klb::kKindBitmap) {
    return RenderPage(bytes, &file, options, out, warnings, error);
  }
  // A bitmap resource: shown as a page that holds just this image.
  klb::Bitmap bitmap;
  // The bitmap is parsed whole first, so a broken image fails here with its own error rather than
  // inside page decoding.
  if (!klb::ParseWholeBitmap(bytes, &bitmap, error)) return false;
  // The wrapper is the fixed page head, then the bitmap bytes, then the page end record.
  std::vector<uint8_t> page(std::begin(format::kImagePageHead),
                            std::end(format::kImagePageHead));
  page.insert(page.end(), bytes.begin(), bytes.end());
  page.insert(page.end(), std::begin(format::kPageEnd), std::end(format::kPageEnd));
  return RenderPage(page, &file, options, out, warnings, error);
}

}  // namespace kelp::render
