// Form controls as the device draws them: framed text fields, buttons with
// rounded corners, check boxes, radio buttons, pop-up and list selections,
// text areas and date and time pickers.
#include <algorithm>
#include <memory>

#include "kelpformat/KelpFormat.h"
#include "render/PageLayout.h"

namespace kelp::render {
namespace {

// Tag codes read here.
using format::kInputCheckbox;
using format::kInputDatePicker;
using format::kInputHidden;
using format::kInputPassword;
using format::kInputRadio;
using format::kInputReset;
using format::kInputSubmit;
using format::kInputTimePicker;
using format::kOption;
using format::kOptionValue;

// Average advance of a character, to size fields given in characters.
constexpr int kCharWidth = 5;
// Height of a one-line control: frame, padding, text.
constexpr int kFieldAscent = kFontAscent + 2;
constexpr int kFieldDescent = kFontDescent + 2;
constexpr int kFieldHeight = kFieldAscent + kFieldDescent;
// One row of a text area or list box: a line of text plus the line gap below it.
constexpr int kRowHeight = kFontHeight + kLineGap;

// These are 9 x 9 pictures with one entry per row, and bit 8 is the leftmost column to match
// DrawArt's shift. When the control is checked, kRadioDot is drawn over kRadio, and kCheck is
// drawn inside a 9 x 9 frame.
constexpr uint16_t kRadio[9] = {0b000111000, 0b011000110, 0b010000010,
                                0b100000001, 0b100000001, 0b100000001,
                                0b010000010, 0b011000110, 0b000111000};
constexpr uint16_t kRadioDot[9] = {0, 0, 0b000111000, 0b001111100, 0b001111100,
                                   0b001111100, 0b000111000, 0, 0};
constexpr uint16_t kCheck[9] = {0, 0, 0b000000100, 0b000001100, 0b001011000,
                                0b001110000, 0b000100000, 0, 0};

// Sets one pixel for each 1 bit and leaves 0 bits untouched, so pictures can be layered on the
// same spot, as the radio dot is over its outline.
void DrawArt(Canvas& c, int x, int y, const uint16_t (&art)[9], uint8_t grey) {
  for (int r = 0; r < 9; ++r) {
    for (int col = 0; col < 9; ++col) {
      // Shifting by 8 - col makes column 0 read bit 8 and column 8 read bit 0.
      if ((art[r] >> (8 - col) & 1) != 0) c.Set(x + col, y + r, grey);
    }
  }
}

// Draws as many whole characters of `text` as fit in `room` pixels.
void DrawClipped(Canvas& c, int x, int baseline, int room, std::string_view text,
                 const TextStyle& style) {
  // Sums glyph advances from the start; a glyph fits while the width so far plus its advance, less
  // one pixel, stays within room. E.g. room 10 with advances 5, 5, 5: 4 fits, 9 fits, 14 breaks,
  // so two characters are drawn.
  size_t n = 0;
  int w = 0;
  while (n < text.size()) {
    const int a = Advance(static_cast<uint8_t>(text[n]), style);
    if (w + a - 1 > room) break;  // the last glyph's spacing may stick out
    w += a;
    ++n;
  }
  // The first glyph that does not fit ends the text; nothing after it is drawn, even narrower
  // glyphs.
  DrawText(c, x, baseline, text.substr(0, n), style);
}

// A frame with its corner pixels cut, as buttons have.
void RoundFrame(Canvas& c, int x, int y, int w, int h, uint8_t grey) {
  // Draws the whole frame, then paints each of the four corner pixels in the canvas background to
  // cut them away.
  c.Frame(x, y, w, h, grey);
  const uint8_t bg = c.background();
  c.Set(x, y, bg);
  c.Set(x + w - 1, y, bg);
  c.Set(x, y + h - 1, bg);
  c.Set(x + w - 1, y + h - 1, bg);
}

// The small downward triangle of pop-up controls, 5 pixels wide.
void DownArrow(Canvas& c, int x, int y, uint8_t grey) {
  // Rows of 5, 3 and 1 pixels, each centred under the one above, give an arrow 3 pixels tall with
  // its top-left at (x, y).
  c.HLine(x, y, 5, grey);
  c.HLine(x + 1, y + 1, 3, grey);
  c.Set(x + 2, y + 2, grey);
}

// Strips only spaces, not tabs or newlines, from both ends; an empty or all-space string gives "".
// E.g. "  Red " gives "Red".
std::string Trim(std::string s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

// Appends the text of every text item below node, depth first in document order, and turns each
// line break into one space. It recurses into every child, so text nested inside other tags is
// included.
void CollectText(const Node& node, std::string* out) {
  for (const Node& child : node.children) {
    if (child.item != nullptr && child.item->kind == klb::ItemKind::kText) {
      out->append(child.item->text);
    } else if (child.item != nullptr && child.item->kind == klb::ItemKind::kLineBreak) {
      out->push_back(' ');
    }
    CollectText(child, out);
  }
}

}  // namespace

// Converts seconds counted from the start of 1904 into month/day/year with no leading zeros. A
// 1461-day block is four years whose first year is a leap year, as 1904 is.
std::string DeviceDateText(uint32_t seconds) {
  static constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30,
                                         31, 31, 30, 31, 30, 31};
  // E.g. 400 days' worth of seconds: days 400, year 1904; 400 >= 366 leaves 34 days in 1905, not
  // leap; January takes 31, leaving 3, so the result is 2/4/1905.
  uint32_t days = seconds / 86400;
  uint32_t year = 1904 + 4 * (days / 1461);
  days %= 1461;
  bool leap = true;
  // The first 366 days of each block are its leap year; after that, each further 365 days advances
  // the year by one.
  if (days >= 366) {
    days -= 366;
    year += 1 + days / 365;
    days %= 365;
    leap = false;
  }
  int month = 0;
  // Stops at December (month 11), so any days still left land there.
  while (month < 11) {
    const uint32_t length = kMonthDays[month] + (month == 1 && leap ? 1 : 0);
    if (days < length) break;
    days -= length;
    ++month;
  }
  return std::to_string(month + 1) + "/" + std::to_string(days + 1) + "/" +
         std::to_string(year);
}

// Gives the hour of the day without a leading zero and the minutes always as two digits, and whole
// days are dropped by % 24. E.g. 3725 seconds gives 1:02.
std::string DeviceTimeText(uint32_t seconds) {
  const uint32_t minutes = seconds / 60 % 60;
  return std::to_string(seconds / 3600 % 24) + (minutes < 10 ? ":0" : ":") +
         std::to_string(minutes);
}

// Lays out one inline form control as a box in the flow. The style is reset to plain text so that
// underline, strike, shift and large size from surrounding tags don't reach the control text. Each
// case captures by value what its drawer needs, so the drawer does not refer to locals of this
// call.
void PageLayout::Control(const klb::Item& item, Flow& flow, const Running& run,
                         const Inline& in) {
  TextStyle style = Style(run, in);
  style.underline = style.strike = false;
  style.shift = 0;
  style.large = false;
  const uint8_t ink = style.grey;
  const uint32_t flags = item.Number("flags");
  const klb::TagField* valueField = item.Find("value");
  // A missing value field and an empty one both give an empty value here; only the submit/reset
  // case tells them apart, through valueField.
  const std::string value = valueField != nullptr ? std::string(valueField->text) : "";
  // Room for a control on this line is the line width minus the 2-pixel margin each box keeps on
  // both sides, but never below 12.
  const int room = std::max(flow.LineWidth() - 4, 12);

  switch (item.code) {
    case kInputRadio:
    case kInputCheckbox: {
      // Bit 0x04 of flags marks the control as checked.
      const bool checked = (flags & 0x04) != 0;
      const bool radio = item.code == kInputRadio;
      // A 13 x 9 box sits on the baseline with no descent, and the 9 x 9 mark is drawn 2 pixels in
      // from its left.
      flow.Box(13, 9, 0, [radio, checked, ink](Canvas& c, int x, int y) {
        if (radio) {
          DrawArt(c, x + 2, y, kRadio, ink);
          if (checked) DrawArt(c, x + 2, y, kRadioDot, ink);
        } else {
          c.Frame(x + 2, y, 9, 9, ink);
          if (checked) DrawArt(c, x + 2, y, kCheck, ink);
        }
      });
      return;
    }
    case kInputSubmit:
    case kInputReset: {
      std::string label = value;
      // Only an absent value field gets the default label; a value that is present but empty gives
      // an empty button.
      if (valueField == nullptr) label = item.code == kInputSubmit ? "Submit" : "Reset";
      // The label width plus 7 covers frame and padding, capped by room; a long label is then cut
      // by DrawClipped at w - 6.
      const int w = std::min(TextWidth(label, style) + 7, room);
      flow.Box(w + 4, kFieldAscent, kFieldDescent,
               [label, style, w](Canvas& c, int x, int y) {
                 RoundFrame(c, x + 2, y, w, kFieldHeight, style.grey);
                 // Text starts 3 pixels inside the frame, and its baseline is kFieldAscent below
                 // the box top.
                 DrawClipped(c, x + 5, y + kFieldAscent, w - 6, label, style);
               });
      return;
    }
    case kInputHidden:
      return;
    case kInputDatePicker:
    case kInputTimePicker: {
      // Zero means nothing is chosen yet and shows the prompt; any other value is read as seconds
      // by DeviceDateText or DeviceTimeText.
      const uint32_t v = item.Number("value");
      std::string label;
      if (item.code == kInputDatePicker) {
        label = v == 0 ? "Select date" : DeviceDateText(v);
      } else {
        label = v == 0 ? "Select time" : DeviceTimeText(v);
      }
      // The 12 extra pixels leave room for the arrow at the right end, which is why the text is
      // clipped to w - 12.
      const int w = std::min(TextWidth(label, style) + 12, room);
      flow.Box(w + 4, kFieldAscent, kFieldDescent,
               [label, style, w](Canvas& c, int x, int y) {
                 c.Frame(x + 2, y, w, kFieldHeight, style.grey);
                 DrawClipped(c, x + 5, y + kFieldAscent, w - 12, label, style);
                 // The frame's right edge is at x + w + 1, and the arrow spans x + w - 5 to x + w
                 // - 1, ending 2 pixels inside it.
                 DownArrow(c, x + w - 5, y + 6, style.grey);
               });
      return;
    }
    default: {  // text and password fields
      // size is given in characters: kCharWidth each plus 6 for frame and padding, held between 16
      // and room pixels. E.g. size 20 gives 106, cut to room on narrow lines; size 0 gives 16.
      const uint32_t size = item.Number("size");
      const int w = static_cast<int>(std::clamp<uint32_t>(size * kCharWidth + 6, 16,
                                                          static_cast<uint32_t>(room)));
      std::string shown = value;
      // A password shows one '*' per byte of its value, so a character stored in several bytes
      // shows several stars.
      if (item.code == kInputPassword) shown.assign(value.size(), '*');
      flow.Box(w + 4, kFieldAscent, kFieldDescent,
               [shown, style, w](Canvas& c, int x, int y) {
                 c.Frame(x + 2, y, w, kFieldHeight, style.grey);
                 DrawClipped(c, x + 5, y + kFieldAscent, w - 5, shown, style);
               });
      return;
    }
  }
}

// Lays out a text area by first laying out its initial content (the node's children) on a separate
// canvas of the inner width, left-aligned and with fresh inline state. That canvas is then cut to
// the frame's rows and drawn inside the frame. The defaults are 20 columns and 2 rows, with rows
// capped at 40 and columns at 1000 before sizing.
void PageLayout::TextArea(const Node& node, Flow& flow, Running& run,
                          const Inline& in) {
  const klb::Item& item = *node.item;
  uint32_t cols = item.Number("cols");
  uint32_t rows = item.Number("rows");
  if (cols == 0) cols = 20;
  if (rows == 0) rows = 2;
  rows = std::min<uint32_t>(rows, 40);
  const int room = std::max(flow.LineWidth() - 4, 12);
  // E.g. 20 columns give 20 * 5 + 6 = 106 pixels, limited to room.
  const int w = static_cast<int>(std::min<uint32_t>(std::min<uint32_t>(cols, 1000) * kCharWidth + 6,
                                                    static_cast<uint32_t>(room)));
  // The 4 covers the 2 pixels above and the 2 below the content, frame included, since the content
  // is drawn 2 below the top and cut to h - 4.
  const int h = static_cast<int>(rows) * kRowHeight + 4;
  // The initial text, laid out inside the frame and cut to its rows.
  auto inside = std::make_shared<Canvas>(w - 6, 0, background_);
  Flow sub(inside.get(), w - 6);
  // The sub-layout works on a copy, so alignment set here or by the children does not leak back
  // into the caller's run.
  Running subRun = run;
  subRun.align = Align::kLeft;
  Inline plain;
  Children(node, sub, subRun, plain);
  sub.Finish();
  // Cuts the content to the rows the frame shows; text beyond them is not drawn.
  inside->SetHeight(h - 4);
  const uint8_t ink = Style(run, in).grey;
  // Like one-line fields, the box rises kFieldAscent above the baseline, and the rest of its
  // height hangs below it.
  flow.Box(w + 4, kFieldAscent, h - kFieldAscent,
           [inside, w, h, ink](Canvas& c, int x, int y) {
             c.Frame(x + 2, y, w, h, ink);
             // Content starts 3 pixels inside the frame's left edge (the frame is at x + 2) and 2
             // below its top.
             c.Blit(*inside, x + 5, y + 2);
           });
}

// Lays out a selection as a pop-up when it shows one row or fewer, and as a list box otherwise.
// Options come from direct children tagged as options. An option counts as selected only when it
// is the kOptionValue kind and has flag 0x01.
void PageLayout::Select(const Node& node, Flow& flow, const Running& run,
                        const Inline& in) {
  struct Option {
    std::string text;
    bool selected;
  };
  std::vector<Option> options;
  for (const Node& child : node.children) {
    if (child.item == nullptr || child.item->kind != klb::ItemKind::kTag) continue;
    if (child.item->code != kOption && child.item->code != kOptionValue) continue;
    std::string text;
    CollectText(child, &text);
    const bool selected = child.item->code == kOptionValue &&
                          (child.item->Number("flags") & 0x01) != 0;
    options.push_back({Trim(text), selected});
  }
  TextStyle style = Style(run, in);
  style.underline = style.strike = false;
  style.shift = 0;
  style.large = false;
  const uint32_t flags = node.item->Number("flags");
  // Flag 0x02 allows several selections; such a list with no row count shows 4 rows.
  const bool multiple = (flags & 0x02) != 0;
  // The stored field holds size minus 1, so a stored 0 gives 1 row, and a stored 0xFFFF wraps to 0
  // under the mask, which counts as a pop-up below.
  uint32_t rows = (node.item->Number("size-1") + 1) & 0xFFFF;
  if (rows <= 1 && multiple) rows = 4;
  // Selections take at least 20 pixels of room, more than the 12 the other controls accept.
  const int room = std::max(flow.LineWidth() - 4, 20);
  int widest = 0;
  for (const Option& o : options) widest = std::max(widest, TextWidth(o.text, style));

  if (rows <= 1) {  // a pop-up: the chosen option and an arrow
    std::string shown;
    for (const Option& o : options) {
      if (o.selected) {
        shown = o.text;
        break;
      }
    }
    // With nothing selected the first option is shown; with no options at all the pop-up is empty.
    if (shown.empty() && !options.empty()) shown = options.front().text;
    // The width is taken from the widest option plus 14 for padding and arrow, so the box does not
    // change size with the chosen option.
    const int w = std::clamp(widest + 14, 20, room);
    flow.Box(w + 4, kFieldAscent, kFieldDescent,
             [shown, style, w](Canvas& c, int x, int y) {
               c.Frame(x + 2, y, w, kFieldHeight, style.grey);
               DrawClipped(c, x + 5, y + kFieldAscent, w - 13, shown, style);
               DownArrow(c, x + w - 6, y + 6, style.grey);
             });
    return;
  }
  // A list box: `rows` options, the chosen ones shown inverted.
  rows = std::min<uint32_t>(rows, 12);
  // When options outnumber the rows shown (at most 12), a 7-pixel strip at the right holds an
  // arrow, and every row narrows by that much.
  const bool more = options.size() > rows;
  const int w = std::clamp(widest + 6 + (more ? 7 : 0), 20, room);
  // Each row is kRowHeight tall, plus 3 for the frame and the one-pixel inset.
  const int h = static_cast<int>(rows) * kRowHeight + 3;
  const uint32_t visible = rows;
  flow.Box(w + 4, kFieldAscent, h - kFieldAscent,
           [options, style, w, h, visible, more](Canvas& c, int x, int y) {
             c.Frame(x + 2, y, w, h, style.grey);
             // Only the first rows options are drawn; later ones are left out of the picture.
             for (uint32_t i = 0; i < visible && i < options.size(); ++i) {
               const int top = y + 1 + static_cast<int>(i) * kRowHeight;
               TextStyle s = style;
               if (options[i].selected) {
                 // A selected row is filled with the text grey, and its text is drawn in the
                 // background grey, inverting it.
                 c.FillRect(x + 3, top, w - 2 - (more ? 7 : 0), kRowHeight + 1, style.grey);
                 s.grey = c.background();
               }
               DrawClipped(c, x + 5, top + 1 + kFontAscent, w - 5 - (more ? 7 : 0),
                           options[i].text, s);
             }
             if (more) DownArrow(c, x + w - 6, y + h - 6, style.grey);
           });
}

}  // namespace kelp::render
