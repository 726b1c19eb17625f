// Lays the element tree of a page out into a Flow: the walk over the tree
// and what each record means on the screen. Internal to the renderer; the
// public entry points are in Renderer.h.
//
// Two kinds of state travel with the walk:
// - Running: what stateful records set (text, link colour, font size,
//   alignment); it stays in force until the next such record, across
//   element ends, exactly as the device reads the stream.
// - Inline: what the open elements imply (bold, italic, link, heading, ...);
//   it is passed down the tree by value.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "klb/Bitmap.h"
#include "klb/KlbFile.h"
#include "klb/StreamReader.h"
#include "render/Flow.h"
#include "render/PageTree.h"

namespace kelp::render {

// Layout constants, in pixels.
inline constexpr int kParagraphGap = 5;
inline constexpr int kHeadingGap = 5;
inline constexpr int kListIndent = 14;
inline constexpr int kDefinitionIndent = 12;
inline constexpr int kQuoteIndent = 10;
inline constexpr int kQuoteRightIndent = 4;
// Font sizes (1 to 7, 3 normal) drawn at double size: BIG and above, so
// that BIG text stands apart from normal and SMALL text.
inline constexpr int kLargeFontSize = 4;
// Deepest nesting that indents further.
inline constexpr int kMaxIndentLevels = 6;

struct Running {
  uint8_t textGrey = kBlack;
  uint8_t linkGrey = kBlack;
  int fontSize = 3;  // 1..7, 3 normal
  Align align = Align::kLeft;
};

struct Inline {
  int bold = 0;
  int italic = 0;
  int underline = 0;
  int strike = 0;
  int fixed = 0;
  int raise = 0;  // superscript levels minus subscript levels
  bool link = false;
  bool large = false;
};

// The device's grey for a colour (Rec. 601 luma, to the nearest of the
// four levels).
uint8_t GreyForColour(uint32_t red, uint32_t green, uint32_t blue);
// The grey of a device bitmap pixel: 0 white up to the largest value black.
uint8_t GreyForPixel(uint8_t value, uint8_t bitsPerPixel);

// Roman numerals (upper case; 1..3999, else decimal digits) and letters
// (a..z, aa.., upper case; 0 gives "0") for list numbers.
std::string RomanNumeral(uint32_t n);
std::string LetterNumeral(uint32_t n);

// The value of a date picker (seconds since 1 January 1904, every fourth
// year a leap year) as "M/D/YYYY", and of a time picker (seconds since
// midnight) as "H:MM".
std::string DeviceDateText(uint32_t seconds);
std::string DeviceTimeText(uint32_t seconds);

class PageLayout {
 public:
  // `file` (may be null) supplies bitmap resources; problems worth telling
  // the user (a missing resource, a damaged bitmap) go to `warnings`.
  // `unpacked` (may be null) counts the bytes of image resources unpacked
  // for this file so far, against klb::UnpackBudget of its data block.
  PageLayout(const klb::KlbFile* file, std::vector<std::string>* warnings,
             uint64_t* unpacked = nullptr);

  // The page's background grey, for canvases made while laying out.
  void SetBackground(uint8_t grey) { background_ = grey; }
  uint8_t background() const { return background_; }

  void Children(const Node& node, Flow& flow, Running& run, const Inline& in);
  void One(const Node& node, Flow& flow, Running& run, const Inline& in);

  TextStyle Style(const Running& run, const Inline& in) const;
  // `grey` as ink on the page's background: kept when it stands two of the
  // four levels apart from it, or one level on a white or black page; else
  // black on a light background and white on a dark one, so that text never
  // fades into the page (a grey on a grey next to it is too faint to read).
  uint8_t Ink(uint8_t grey) const;

 private:
  struct ListLevel {
    bool ordered = false;
    bool definition = false;
    uint8_t style = 0;   // list style byte, 0..7
    uint32_t next = 1;   // number of the next item
    int baseMargin = 0;  // left margin of the list's terms
  };

  void Element(const Node& node, Flow& flow, Running& run, Inline in);
  void Leaf(const klb::Item& item, Flow& flow, Running& run, const Inline& in);
  void Block(const Node& node, Flow& flow, Running& run, const Inline& in,
             int gap, int left, int right);

  // Lists (layout_lists.cc).
  void List(const Node& node, Flow& flow, Running& run, const Inline& in);
  void ListItem(const klb::Item& item, Flow& flow, const Running& run,
                const Inline& in);

  // Rules and images (layout_images.cc).
  void Rule(const klb::Item& item, Flow& flow, const Running& run);
  void Image(const klb::Item& item, Flow& flow, const Running& run,
             const Inline& in);
  const klb::Bitmap* ResourceBitmap(uint32_t index);

  // Tables (layout_tables.cc).
  void Table(const Node& node, Flow& flow, Running& run, const Inline& in);
  void FlatTable(const Node& node, Flow& flow, Running& run, const Inline& in);

  // Form controls (layout_forms.cc).
  void Control(const klb::Item& item, Flow& flow, const Running& run,
               const Inline& in);
  void TextArea(const Node& node, Flow& flow, Running& run, const Inline& in);
  void Select(const Node& node, Flow& flow, const Running& run,
              const Inline& in);

  void Warn(std::string message);

  struct Resource {
    std::vector<uint8_t> bytes;
    klb::Page page;  // for an image wrapped as a page
    klb::Bitmap bitmap;
    bool ok = false;
  };

  const klb::KlbFile* file_;
  std::vector<std::string>* warnings_;
  std::vector<ListLevel> lists_;
  int tableDepth_ = 0;
  uint8_t background_ = kWhite;
  std::map<uint32_t, Resource> resources_;
  uint64_t ownUnpacked_ = 0;
  uint64_t* unpacked_;
};

}  // namespace kelp::render
