// The walk over a page's element tree: text, breaks, character styles,
// headings, blocks and the stateful records.
#include <algorithm>

#include "kelpformat/KelpFormat.h"
#include "render/PageLayout.h"

namespace kelp::render {
namespace {

// Tag codes read here.
using format::kAddress;
using format::kBlockQuote;
using format::kBold;
using format::kCaption;
using format::kDefinitionData;
using format::kDefinitionList;
using format::kDefinitionTerm;
using format::kFixedWidth;
using format::kFontSize;
using format::kForm;
using format::kHeading1;
using format::kHeading6;
using format::kHorizontalRule;
using format::kImage;
using format::kInputDatePicker;
using format::kInputHidden;
using format::kInputText;
using format::kInputTimePicker;
using format::kItalic;
using format::kLineBreakClear;
using format::kLink;
using format::kLinkColor;
using format::kListItem;
using format::kListItemStyled;
using format::kOrderedList;
using format::kParagraph;
using format::kSelect;
using format::kStrike;
using format::kSubscript;
using format::kSuperscript;
using format::kTable;
using format::kTableData;
using format::kTableHeader;
using format::kTableRow;
using format::kTextArea;
using format::kTextColor;
using format::kUnderline;
using format::kUnorderedList;

// Maps a stored alignment number to Align: 1 is centre, 2 is right, and every other value, 0 or
// unknown, falls back to left rather than failing.
Align AlignFrom(uint32_t value) {
  switch (value) {
    case 1:
      return Align::kCenter;
    case 2:
      return Align::kRight;
    default:
      return Align::kLeft;
  }
}

}  // namespace

// Weights each channel's low byte with the Rec. 601 luma factors, rounds to the nearest integer,
// then snaps to one of four grey levels. Example: red (255, 0, 0) gives luma (76245 + 500) / 1000
// = 76, level (76 + 42) / 85 = 1, so grey 85.
uint8_t GreyForColour(uint32_t red, uint32_t green, uint32_t blue) {
  const uint32_t luma = (299 * (red & 0xFF) + 587 * (green & 0xFF) +
                         114 * (blue & 0xFF) + 500) / 1000;
  const uint32_t level = (luma + 42) / 85;  // nearest of 0, 85, 170, 255
  return static_cast<uint8_t>(level * 85);
}

// One-bit pixels are black when set. Deeper pixel values step down from kWhite by 85 per unit,
// with anything above 3 treated as 3, so 0 is the lightest and 3 the darkest.
uint8_t GreyForPixel(uint8_t value, uint8_t bitsPerPixel) {
  if (bitsPerPixel == 1) return value != 0 ? kBlack : kWhite;
  return static_cast<uint8_t>(kWhite - 85 * std::min<int>(value, 3));
}

std::string RomanNumeral(uint32_t n) {
  // Zero and numbers above 3999 have no numeral in this scheme and come back as decimal digits.
  if (n == 0 || n > 3999) return std::to_string(n);
  static constexpr struct {
    uint32_t value;
    const char* text;
  } kNumerals[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"},
                   {100, "C"},  {90, "XC"},  {50, "L"},  {40, "XL"},
                   {10, "X"},   {9, "IX"},   {5, "V"},   {4, "IV"},
                   {1, "I"}};
  std::string out;
  // Greedy subtraction over the table from largest to smallest. The subtractive pairs are listed
  // so that they win before their parts. Example: 1994 takes M, CM, XC, IV, giving "MCMXCIV".
  for (const auto& r : kNumerals) {
    while (n >= r.value) {
      out += r.text;
      n -= r.value;
    }
  }
  return out;
}

// Bijective base-26 letters: 1 is "A", 26 is "Z", 27 is "AA". Zero has no letter form and returns
// "0".
std::string LetterNumeral(uint32_t n) {
  if (n == 0) return "0";
  std::string out;
  while (n > 0) {
    // Decrementing before each digit is what makes the numbering bijective. For 28, n becomes 27,
    // giving 'B' and n = 1; then n becomes 0, giving 'A', so the result is "AB".
    --n;
    out.insert(out.begin(), static_cast<char>('A' + n % 26));
    n /= 26;
  }
  return out;
}

// A null warnings list drops warnings. A null unpacked counter is replaced with the layout's own,
// so unpacked_ can be dereferenced without checks.
PageLayout::PageLayout(const klb::KlbFile* file,
                       std::vector<std::string>* warnings, uint64_t* unpacked)
    : file_(file),
      warnings_(warnings),
      unpacked_(unpacked != nullptr ? unpacked : &ownUnpacked_) {}

void PageLayout::Warn(std::string message) {
  if (warnings_ != nullptr) warnings_->push_back(std::move(message));
}

// Keeps a wanted grey only when it stands far enough from the background: at least two grey steps
// away, or exactly one step on a pure white or black background. Otherwise it picks black on
// backgrounds from kLightGrey up and white on darker ones.
uint8_t PageLayout::Ink(uint8_t grey) const {
  const int step = kLightGrey - kDarkGrey;
  const int apart = grey > background_ ? grey - background_ : background_ - grey;
  const bool pure = background_ == kWhite || background_ == kBlack;
  if (apart >= 2 * step || (apart == step && pure)) return grey;
  return background_ >= kLightGrey ? kBlack : kWhite;
}

// Turns the nesting counters of Inline and the running page state into one TextStyle. A counter
// above zero switches its feature on, so nested or repeated tags add up rather than toggle.
TextStyle PageLayout::Style(const Running& run, const Inline& in) const {
  TextStyle s;
  s.bold = in.bold > 0;
  s.italic = in.italic > 0;
  // Links are underlined whether or not an underline tag is open.
  s.underline = in.underline > 0 || in.link;
  s.strike = in.strike > 0;
  s.fixed = in.fixed > 0;
  s.large = in.large || run.fontSize >= kLargeFontSize;
  // Sub- and superscript nesting is clamped to two levels each way. Three nested superscripts
  // still shift by only 2 * 3 * scale pixels.
  s.shift = std::clamp(in.raise, -2, 2) * 3 * s.scale();
  // Link text takes the link colour and other text the text colour. Both pass through Ink for
  // contrast against the page background.
  s.grey = Ink(in.link ? run.linkGrey : run.textGrey);
  return s;
}

// Stops before the next child once the flow reports it is full, so the rest of an overlong page is
// skipped rather than laid out.
void PageLayout::Children(const Node& node, Flow& flow, Running& run,
                          const Inline& in) {
  for (const Node& child : node.children) {
    if (flow.Full()) return;
    One(child, flow, run, in);
  }
}

// Dispatches by the shape of the node. A node with no item, such as the tree's root, only holds
// children. An element node goes through Element, and any other node is a single record handled by
// Leaf.
void PageLayout::One(const Node& node, Flow& flow, Running& run,
                     const Inline& in) {
  if (node.item == nullptr) {
    Children(node, flow, run, in);
  } else if (node.element) {
    Element(node, flow, run, in);
  } else {
    Leaf(*node.item, flow, run, in);
  }
}

// Lays out a block-level element with a vertical gap before and after, and with extra margins for
// its children. The old margins are restored afterwards whether or not the indent was applied.
void PageLayout::Block(const Node& node, Flow& flow, Running& run,
                       const Inline& in, int gap, int left, int right) {
  flow.Gap(gap);
  const int oldLeft = flow.leftMargin();
  const int oldRight = flow.rightMargin();
  // Indent only while a reasonable line width remains.
  if (flow.LineWidth() - left - right >= flow.width() / 3) {
    // Example: with a width of 300, a current line width of 120 and indents of 20 and 10, 90 is
    // below 100, so the children keep the old margins.
    flow.SetMargins(oldLeft + left, oldRight + right);
  }
  Children(node, flow, run, in);
  flow.Gap(gap);
  flow.SetMargins(oldLeft, oldRight);
}

// Inline is taken by value, so the counters changed here apply only to this element's subtree and
// vanish when it returns. Changes to Running, by contrast, persist for the siblings that follow.
void PageLayout::Element(const Node& node, Flow& flow, Running& run,
                         Inline in) {
  const klb::Item& item = *node.item;
  const uint8_t code = item.code;
  // Headings get a gap on both sides and bold text, and the first level is also large. Alignment
  // changes only when the heading carries one, and it is put back afterwards; a paragraph record's
  // alignment is not put back.
  if (code >= kHeading1 && code <= kHeading6) {
    flow.Gap(kHeadingGap);
    const Align saved = run.align;
    const bool aligned = item.Number("has-align") != 0;
    if (aligned) {
      run.align = AlignFrom(item.Number("align"));
      flow.SetAlign(run.align);
    }
    ++in.bold;
    if (code == kHeading1) in.large = true;
    Children(node, flow, run, in);
    flow.Gap(kHeadingGap);
    if (aligned) {
      run.align = saved;
      flow.SetAlign(saved);
    }
    return;
  }
  switch (code) {
    case kBold:
      ++in.bold;
      break;
    case kItalic:
      ++in.italic;
      break;
    case kUnderline:
      ++in.underline;
      break;
    case kStrike:
      ++in.strike;
      break;
    case kFixedWidth:
      ++in.fixed;
      break;
    case kSubscript:
      --in.raise;
      break;
    case kSuperscript:
      ++in.raise;
      break;
    case kLink:
      in.link = true;
      break;
    case kBlockQuote:
      Block(node, flow, run, in, kParagraphGap, kQuoteIndent, kQuoteRightIndent);
      return;
    case kAddress:
      ++in.italic;
      flow.EndLine();
      Children(node, flow, run, in);
      flow.EndLine();
      return;
    case kOrderedList:
    case kUnorderedList:
    case kDefinitionList:
      List(node, flow, run, in);
      return;
    case kForm:
      flow.EndLine();
      Children(node, flow, run, in);
      flow.EndLine();
      return;
    case kTextArea:
      TextArea(node, flow, run, in);
      return;
    case kSelect:
      Select(node, flow, run, in);
      return;
    case kTable:
      // When tableDepth_ shows a table is already being laid out, an inner table goes through
      // FlatTable instead of Table.
      if (tableDepth_ > 0) {
        FlatTable(node, flow, run, in);
      } else {
        Table(node, flow, run, in);
      }
      return;
    case kTableRow:
    case kCaption:
      // Outside a table (a flattened nested table): a line of its own.
      flow.EndLine();
      Children(node, flow, run, in);
      flow.EndLine();
      return;
    case kTableData:
    case kTableHeader:
      // Cells met here run on one line, and a space keeps neighbouring cells' text apart.
      if (flow.LineHasContent()) flow.Text(" ", Style(run, in));
      if (code == kTableHeader) ++in.bold;
      break;
    default:
      // Radio buttons and check boxes whose label is their element.
      if (code >= kInputText && code <= kInputHidden) {
        // The control is drawn before the children, so the label text follows it on the line.
        Control(item, flow, run, in);
      }
      break;
  }
  Children(node, flow, run, in);
}

// Handles a record that opens no element. Text and breaks draw straight into the flow. Tag records
// mostly update Running, which then applies to everything laid out after them until another record
// changes it.
void PageLayout::Leaf(const klb::Item& item, Flow& flow, Running& run,
                      const Inline& in) {
  switch (item.kind) {
    case klb::ItemKind::kText:
      flow.Text(item.text, Style(run, in));
      return;
    case klb::ItemKind::kParagraphBreak:
      flow.Gap(kParagraphGap);
      return;
    case klb::ItemKind::kLineBreak:
      flow.LineBreak(Style(run, in));
      return;
    case klb::ItemKind::kTag:
      break;
    default:
      return;
  }
  switch (item.code) {
    case kTextColor:
      run.textGrey = GreyForColour(item.Number("red"), item.Number("green"),
                                   item.Number("blue"));
      return;
    case kLinkColor:
      // Only link colour records of kind 0 change the link grey; records of other kinds have no
      // effect here.
      if (item.Number("kind") == 0) {
        run.linkGrey = GreyForColour(item.Number("red"), item.Number("green"),
                                     item.Number("blue"));
      }
      return;
    case kFontSize:
      // The size persists in Running and feeds Style's large check for all later text.
      run.fontSize = static_cast<int>(item.Number("size"));
      return;
    case kParagraph:
      // This alignment is not restored; it holds for later content until another record or heading
      // changes it.
      run.align = AlignFrom(item.Number("align"));
      flow.SetAlign(run.align);
      return;
    case kHorizontalRule:
      Rule(item, flow, run);
      return;
    case kLineBreakClear:
      flow.LineBreak(Style(run, in));
      return;
    case kListItemStyled:
    case kListItem:
    case kDefinitionTerm:
    case kDefinitionData:
      ListItem(item, flow, run, in);
      return;
    case kImage:
      Image(item, flow, run, in);
      return;
    default:
      // Date and time pickers lie outside the kInputText to kInputHidden range of codes, so they
      // are tested separately.
      if ((item.code >= kInputText && item.code <= kInputHidden) ||
          item.code == kInputDatePicker || item.code == kInputTimePicker) {
        Control(item, flow, run, in);
      }
      return;
  }
}

}  // namespace kelp::render
