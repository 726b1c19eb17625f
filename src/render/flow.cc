// Line building, wrapping, alignment and vertical gaps.
#include "render/Flow.h"

#include <algorithm>

namespace kelp::render {
namespace {

// Only these three bytes break words; every other byte, including 0xA0, stays inside a word.
bool IsBreakSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace

Flow::Flow(Canvas* canvas, int width, int top)
    : canvas_(canvas), width_(std::max(width, 1)), y_(top) {}

// Adds in 64 bits and saturates at kMaxFlowY, so a huge gap cannot overflow int.
void Flow::Down(int rows) {
  y_ = static_cast<int>(std::min<long long>(static_cast<long long>(y_) + rows, kMaxFlowY));
}

// With no canvas nothing is drawn and only the metrics advance. A line whose top is at or below
// maxHeight cannot show.
bool Flow::Visible(int top) const {
  return canvas_ != nullptr && top < canvas_->maxHeight();
}

// True once y_ is strictly past the canvas limit; text added after that point is dropped.
bool Flow::Full() const {
  return canvas_ != nullptr && y_ > canvas_->maxHeight();
}

void Flow::SetMargins(int left, int right) {
  left_ = std::max(left, 0);
  right_ = std::max(right, 0);
}

int Flow::LineWidth() const { return std::max(1, width_ - left_ - right_); }

// Splits the text into alternating runs of break spaces and non-spaces. A word can span several
// calls, for example across a style change, and it collects in word_ until a space, a box or a
// line end commits it, so it wraps as one unit. Example: "ab  c" gives word "ab", space "  ", word
// "c".
void Flow::Text(std::string_view text, const TextStyle& style) {
  if (Full()) return;
  size_t i = 0;
  while (i < text.size() && !Full()) {
    const bool space = IsBreakSpace(text[i]);
    size_t j = i;
    while (j < text.size() && IsBreakSpace(text[j]) == space) ++j;
    if (space) {
      AddSpace(text.substr(i, j - i), style);
    } else {
      AddWordText(text.substr(i, j - i), style);
    }
    i = j;
  }
}

// Consecutive parts with the same style merge into one piece. A new style starts a piece with its
// own ascent and descent.
void Flow::AddWordText(std::string_view text, const TextStyle& style) {
  const int w = TextWidth(text, style);
  wordWidth_ += w;
  if (!word_.empty() && word_.back().style == style) {
    word_.back().text.append(text);
    word_.back().width += w;
    return;
  }
  Piece p;
  p.text.assign(text);
  p.style = style;
  p.width = w;
  p.ascent = style.ascent();
  p.descent = style.descent();
  word_.push_back(std::move(p));
}

// Spaces wait in spaces_ and are placed only in front of the next word or box, so spaces left at a
// line end disappear when FlushLine clears them. Every space byte becomes ' ', so tabs and
// newlines measure as one space each.
void Flow::AddSpace(std::string_view text, const TextStyle& style) {
  CommitWord();
  if (line_.empty() && softStart_) return;  // spaces that begin a wrapped line
  Piece p;
  p.isSpace = true;
  p.text.assign(text.size(), ' ');
  p.style = style;
  p.width = TextWidth(p.text, style);
  p.ascent = style.ascent();
  p.descent = style.descent();
  spacesWidth_ += p.width;
  spaces_.push_back(std::move(p));
}

// x is in line coordinates; the margin and alignment are added when the line is flushed.
void Flow::Append(Piece piece) {
  piece.x = lineX_;
  lineX_ += piece.width;
  line_.push_back(std::move(piece));
}

// If the pending spaces and word overflow a non-empty line, the line is wrapped first, and that
// wrap drops the spaces. A word still too wide on an empty line is split only when splitLongWords_
// is set; otherwise it is placed overflowing.
void Flow::CommitWord() {
  if (word_.empty()) return;
  const int avail = LineWidth();
  if (!line_.empty() && lineX_ + spacesWidth_ + wordWidth_ > avail) {
    FlushLine(true);
  }
  if (lineX_ + spacesWidth_ + wordWidth_ > avail && splitLongWords_) {
    CommitSplitting();
    return;
  }
  for (Piece& s : spaces_) Append(std::move(s));
  for (Piece& w : word_) Append(std::move(w));
  spaces_.clear();
  spacesWidth_ = 0;
  word_.clear();
  wordWidth_ = 0;
}

// Places a word too wide for a line, character by character; every line
// gets at least one character.
void Flow::CommitSplitting() {
  const int avail = LineWidth();
  // Pending spaces are kept only if some room is left after them.
  if (lineX_ + spacesWidth_ < avail) {
    for (Piece& s : spaces_) Append(std::move(s));
  }
  spaces_.clear();
  spacesWidth_ = 0;
  // The word is moved out so that word_ is already empty while its parts are appended and lines
  // are flushed.
  std::vector<Piece> word = std::move(word_);
  word_.clear();
  wordWidth_ = 0;
  for (const Piece& p : word) {
    size_t start = 0;
    int w = 0;
    Piece proto = p;  // its style and metrics; each part gets its own text
    proto.text.clear();
    auto emit = [&](size_t end) {
      Piece part = proto;
      part.text = p.text.substr(start, end - start);
      part.width = w;
      Append(std::move(part));
    };
    // A line breaks before a character that would overflow only if the line already holds
    // something, so a character wider than the line still takes one. Example: avail 10 with
    // 4-pixel characters "abcd" places "ab", then wraps before "c", giving "cd".
    for (size_t k = 0; k < p.text.size(); ++k) {
      if (Full()) return;  // the rest of the word cannot show
      const int cw = Advance(static_cast<uint8_t>(p.text[k]), p.style);
      if (lineX_ + w + cw > avail && (!line_.empty() || w > 0)) {
        if (w > 0) emit(k);
        FlushLine(true);
        start = k;
        w = 0;
      }
      w += cw;
    }
    if (start < p.text.size()) emit(p.text.size());
  }
}

// An inline object. It commits the pending word first and wraps when the spaces plus its width
// overflow a non-empty line. A box wider than an empty line is placed anyway.
void Flow::Box(int width, int ascent, int descent, Drawer draw, VAlign valign) {
  CommitWord();
  width = std::max(width, 0);
  if (!line_.empty() && lineX_ + spacesWidth_ + width > LineWidth()) {
    FlushLine(true);
  }
  for (Piece& s : spaces_) Append(std::move(s));
  spaces_.clear();
  spacesWidth_ = 0;
  Piece p;
  p.isText = false;
  p.width = width;
  p.ascent = std::max(ascent, 0);
  p.descent = std::max(descent, 0);
  p.draw = std::move(draw);
  p.valign = valign;
  Append(std::move(p));
}

// Held until the next line is flushed, or until it is placed alone. It is then drawn at the left
// margin on that line's baseline and cleared.
void Flow::Marker(int ascent, MarkerDrawer draw) {
  marker_ = std::move(draw);
  markerAscent_ = ascent;
}

// A gap counts only after something has been placed, so gaps before the first content vanish. The
// pending gap is cleared either way.
void Flow::ApplyGap() {
  if (placed_) Down(pendingGap_);
  pendingGap_ = 0;
}

// Height comes from the baseline pieces, or the font cell when there are none. A middle piece of
// height h sits h/2+3 above the baseline; for h=10 that is 8 above and 2 below. A top piece hangs
// from the line top and deepens the descent when it is taller than the ascent.
void Flow::FlushLine(bool soft) {
  int ascent = 0;
  int descent = 0;
  bool baselined = false;
  for (const Piece& p : line_) {
    if (p.valign != VAlign::kBaseline) continue;
    ascent = std::max(ascent, p.ascent);
    descent = std::max(descent, p.descent);
    baselined = true;
  }
  if (!baselined) {
    ascent = kFontAscent;
    descent = kFontDescent;
  }
  if (marker_) ascent = std::max(ascent, markerAscent_);
  // Objects centred on the middle of the lower-case letters, then objects
  // hanging from the top of the line.
  for (const Piece& p : line_) {
    if (p.valign != VAlign::kMiddle) continue;
    const int h = p.ascent + p.descent;
    const int above = h / 2 + 3;
    ascent = std::max(ascent, above);
    descent = std::max(descent, h - above);
  }
  for (const Piece& p : line_) {
    if (p.valign != VAlign::kTop) continue;
    descent = std::max(descent, p.ascent + p.descent - ascent);
  }

  ApplyGap();
  const int top = y_;
  const int baseline = top + ascent;
  const int lineWidth = lineX_;
  const int avail = LineWidth();
  int x0 = left_;
  // Only lines narrower than the available width are centred or right-aligned; overflowing lines
  // start at the left margin.
  if (lineWidth < avail) {
    if (align_ == Align::kCenter) x0 += (avail - lineWidth) / 2;
    if (align_ == Align::kRight) x0 += avail - lineWidth;
  }
  if (Visible(top)) {
    for (const Piece& p : line_) {
      const int x = x0 + p.x;
      // Space pieces draw only their underline and strike-through, so decorations run unbroken
      // between words.
      if (p.isText && p.isSpace) {
        DrawDecorations(*canvas_, x, baseline, p.width, p.style);
      } else if (p.isText) {
        DrawText(*canvas_, x, baseline, p.text, p.style);
      } else if (p.draw) {
        const int h = p.ascent + p.descent;
        int y = baseline - p.ascent;
        if (p.valign == VAlign::kTop) y = top;
        if (p.valign == VAlign::kMiddle) y = baseline - (h / 2 + 3);
        p.draw(*canvas_, x, y);
      }
    }
    if (marker_) marker_(*canvas_, left_, baseline);
  }
  // Widest extent so far, margins included.
  usedWidth_ = std::max(usedWidth_, left_ + lineWidth + right_);
  y_ = std::min(baseline + descent + kLineGap, kMaxFlowY);
  placed_ = true;
  line_.clear();
  lineX_ = 0;
  marker_ = nullptr;
  // Records whether this break was a wrap, so that leading spaces on the next line are skipped
  // only after a wrap.
  softStart_ = soft;
  spaces_.clear();
  spacesWidth_ = 0;
}

// A marker with no line of its own: its baseline is taken kFontAscent below y_.
void Flow::PlaceMarkerAlone(int height) {
  ApplyGap();
  if (Visible(y_) && marker_) marker_(*canvas_, left_, y_ + kFontAscent);
  marker_ = nullptr;
  Down(height);
  placed_ = true;
}

// A hard break. An empty line still moves down by the style's height, so two breaks in a row leave
// a blank line. softStart_ is cleared so the next line keeps its leading spaces.
void Flow::LineBreak(const TextStyle& style) {
  CommitWord();
  if (!line_.empty()) {
    FlushLine(false);
  } else if (marker_) {
    PlaceMarkerAlone(style.ascent() + style.descent() + kLineGap);
  } else {
    ApplyGap();
    Down(style.ascent() + style.descent() + kLineGap);
    placed_ = true;
  }
  spaces_.clear();
  spacesWidth_ = 0;
  softStart_ = false;
}

// Unlike LineBreak, an empty line adds no height.
void Flow::EndLine() {
  CommitWord();
  if (!line_.empty()) FlushLine(false);
  spaces_.clear();
  spacesWidth_ = 0;
  softStart_ = false;
}

// Gaps do not add up; the largest pending one wins. Gap(5) then Gap(3) leaves 5.
void Flow::Gap(int pixels) {
  EndLine();
  pendingGap_ = std::max(pendingGap_, pixels);
}

// Draws the block at y_ with its own alignment. Any pending marker goes on the block's first text
// baseline at the left margin.
void Flow::Block(int width, int height, Drawer draw, Align align) {
  EndLine();
  ApplyGap();
  width = std::max(width, 0);
  height = std::max(height, 0);
  const int avail = LineWidth();
  int x = left_;
  if (width < avail) {
    if (align == Align::kCenter) x += (avail - width) / 2;
    if (align == Align::kRight) x += avail - width;
  }
  if (Visible(y_)) {
    if (draw) draw(*canvas_, x, y_);
    if (marker_) marker_(*canvas_, left_, y_ + kFontAscent);
  }
  marker_ = nullptr;
  Down(height);
  placed_ = true;
  usedWidth_ = std::max(usedWidth_, left_ + width + right_);
}

void Flow::FlushMarker() {
  EndLine();
  if (marker_) PlaceMarkerAlone(kFontHeight + kLineGap);
}

// The final y, which is the height the flow used.
int Flow::Finish() {
  FlushMarker();
  return y_;
}

}  // namespace kelp::render
