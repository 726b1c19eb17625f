// Ordered, unordered and definition lists: indentation, bullets, numbers
// in the five numbering styles, START, item TYPE and VALUE.
#include "kelpformat/KelpFormat.h"
#include "render/PageLayout.h"

namespace kelp::render {
namespace {

// Styles 0 to 2 draw a bullet from kBullets, and higher values draw a number. Any value above
// kStyleUpperRoman is numbered in decimal by NumberText.
enum : uint8_t {
  kStyleDisc = 0,
  kStyleSquare = 1,
  kStyleCircle = 2,
  kStyleDecimal = 3,
  kStyleLower = 4,
  kStyleUpper = 5,
  kStyleLowerRoman = 6,
  kStyleUpperRoman = 7,
};

// Tag codes read here.
using format::kDefinitionData;
using format::kDefinitionList;
using format::kListItemStyled;
using format::kOrderedList;

// Bullets, 5 x 5, by style.
constexpr uint8_t kBullets[3][5] = {
    {0b01110, 0b11111, 0b11111, 0b11111, 0b01110},  // disc
    {0b00000, 0b01111, 0b01111, 0b01111, 0b01111},  // square
    {0b01110, 0b10001, 0b10001, 0b10001, 0b01110},  // circle
};

std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// The text of an item's number, with its full stop.
std::string NumberText(uint8_t style, uint32_t n) {
  switch (style) {
    case kStyleLower:
      return Lower(LetterNumeral(n)) + ".";
    case kStyleUpper:
      return LetterNumeral(n) + ".";
    case kStyleLowerRoman:
      return Lower(RomanNumeral(n)) + ".";
    case kStyleUpperRoman:
      return RomanNumeral(n) + ".";
    default:
      return std::to_string(n) + ".";
  }
}

}  // namespace

void PageLayout::List(const Node& node, Flow& flow, Running& run,
                      const Inline& in) {
  // A list counts as nested when lists_ is non-empty. A nested list only breaks the line, while a
  // top-level list takes a paragraph gap before and after.
  const bool nested = !lists_.empty();
  if (nested) {
    flow.EndLine();
  } else {
    flow.Gap(kParagraphGap);
  }
  const int oldLeft = flow.leftMargin();
  const int oldRight = flow.rightMargin();
  ListLevel level;
  const klb::Item& item = *node.item;
  if (item.code == kDefinitionList) {
    level.definition = true;
    // Definition lists don't indent here; each of their items sets its own margin from baseMargin.
    level.baseMargin = oldLeft;
  } else {
    level.ordered = item.code == kOrderedList;
    level.style = static_cast<uint8_t>(item.Number("style"));
    // The start value is stored minus one, so a field read as 0 starts numbering at 1.
    if (level.ordered) level.next = item.Number("start-1") + 1;
    // The list indents one more step only while it is less than kMaxIndentLevels deep and the line
    // left after indenting is at least a third of the flow width. Otherwise the level keeps the
    // old margin.
    const bool room = static_cast<int>(lists_.size()) < kMaxIndentLevels &&
                      flow.LineWidth() - kListIndent >= flow.width() / 3;
    level.baseMargin = oldLeft + (room ? kListIndent : 0);
    flow.SetMargins(level.baseMargin, oldRight);
  }
  lists_.push_back(level);
  Children(node, flow, run, in);
  // A marker still pending from the last item is flushed before the level is popped and the
  // margins are restored.
  flow.FlushMarker();
  lists_.pop_back();
  flow.SetMargins(oldLeft, oldRight);
  if (nested) {
    flow.EndLine();
  } else {
    flow.Gap(kParagraphGap);
  }
}

void PageLayout::ListItem(const klb::Item& item, Flow& flow,
                          const Running& run, const Inline& in) {
  if (lists_.empty()) {  // an item outside any list: a new line
    flow.EndLine();
    return;
  }
  ListLevel& level = lists_.back();
  if (level.definition) {
    flow.FlushMarker();
    // Data items indent by kDefinitionIndent only when the remaining width stays at least a third
    // of the flow; terms, and data that would be squeezed, go back to baseMargin.
    const bool room = flow.width() - level.baseMargin - kDefinitionIndent -
                          flow.rightMargin() >= flow.width() / 3;
    const int indent = item.code == kDefinitionData && room ? kDefinitionIndent : 0;
    flow.SetMargins(level.baseMargin + indent, flow.rightMargin());
    return;
  }
  flow.FlushMarker();
  // Flag 0x01 changes the style for this item and the ones after it; flag 0x02 resets the count,
  // which is stored minus one.
  if (item.code == kListItemStyled) {
    const uint32_t flags = item.Number("flags");
    if ((flags & 0x01) != 0) level.style = static_cast<uint8_t>(item.Number("style"));
    if ((flags & 0x02) != 0) level.next = item.Number("value-1") + 1;
  }
  // The post-increment gives this item the current number, and the next item counts on from it.
  const uint32_t number = level.next++;
  TextStyle style = Style(run, in);
  style.underline = style.strike = false;
  if (level.style <= kStyleCircle) {
    const uint8_t* bullet = kBullets[level.style];
    const uint8_t grey = style.grey;
    flow.Marker(kFontAscent, [bullet, grey](Canvas& c, int x, int baseline) {
      for (int r = 0; r < 5; ++r) {
        for (int col = 0; col < 5; ++col) {
          if ((bullet[r] >> (4 - col) & 1) != 0) {
            // The bullet covers x - 9 to x - 5 across, with its bottom row one pixel above the
            // baseline.
            c.Set(x - 9 + col, baseline - 5 + r, grey);
          }
        }
      }
    });
    return;
  }
  const std::string text = NumberText(level.style, number);
  flow.Marker(style.ascent(), [text, style](Canvas& c, int x, int baseline) {
    // Numbers end 3 pixels to the left of the marker position, so items of different widths line
    // up at their full stops.
    DrawText(c, x - 3 - TextWidth(text, style), baseline, text, style);
  });
}

}  // namespace kelp::render
