// Line layout: words, inline boxes and blocks placed in rows of a fixed
// width, wrapped at spaces, aligned left, centre or right between margins,
// and drawn into a canvas as each line is finished.
//
// Text is broken only at spaces (0x20, tab, line feed); a word that is
// wider than a whole line is split between characters unless splitting is
// turned off (to measure the narrowest width content can take). Runs of
// different styles that touch form one word. Spaces at the end of a line
// are dropped, and so are spaces at the start of a line made by wrapping.
//
// Vertical space: Gap() asks for blank rows before the next thing placed;
// gaps collapse (the largest wins) and are dropped at the top of the flow.
//
// The canvas may be null: the flow then only measures (height, widest
// extent). The flow keeps no pointer into the text it is given.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "render/Canvas.h"
#include "render/Font.h"

namespace kelp::render {

enum class Align : uint8_t { kLeft = 0, kCenter = 1, kRight = 2 };
enum class VAlign : uint8_t { kBaseline, kTop, kMiddle };

// Draws an object with its top-left corner at (x, y).
using Drawer = std::function<void(Canvas&, int x, int y)>;
// Draws a list marker for a line whose left margin is at x and whose
// baseline is at `baseline`; it draws to the left of x.
using MarkerDrawer = std::function<void(Canvas&, int x, int baseline)>;

class Flow {
 public:
  // The flow's bottom stops growing here, far below any canvas, so that no
  // page can make it overflow.
  static constexpr int kMaxFlowY = 1 << 30;

  // Lines `width` pixels wide (at least 1), drawn into `canvas` (or null)
  // from row `top` down.
  Flow(Canvas* canvas, int width, int top = 0);

  int width() const { return width_; }
  // Margins for lines started from now on.
  void SetMargins(int left, int right);
  int leftMargin() const { return left_; }
  int rightMargin() const { return right_; }
  // Room between the margins (at least 1).
  int LineWidth() const;
  // Alignment of the line being built and of later lines.
  void SetAlign(Align align) { align_ = align; }
  Align align() const { return align_; }
  // Off: words wider than a line overflow it instead of being split.
  void SetSplitLongWords(bool on) { splitLongWords_ = on; }

  void Text(std::string_view text, const TextStyle& style);
  // An inline object: breaks are allowed on both sides.
  void Box(int width, int ascent, int descent, Drawer draw,
           VAlign valign = VAlign::kBaseline);
  // A marker drawn in front of the next line (list bullets and numbers).
  void Marker(int ascent, MarkerDrawer draw);
  // Ends the line; on an empty line, leaves a blank line as tall as text
  // of `style`.
  void LineBreak(const TextStyle& style);
  // Ends the line if anything is on it.
  void EndLine();
  // Places a marker still waiting for a line on a line of its own.
  void FlushMarker();
  // Ends the line and asks for `pixels` blank rows before what follows.
  void Gap(int pixels);
  // An object on rows of its own, placed between the margins.
  void Block(int width, int height, Drawer draw, Align align);

  // Ends the line; returns the bottom of the content (pending gaps left
  // out).
  int Finish();
  // Current bottom (the next line's top, before any gap).
  int y() const { return y_; }
  // True once anything has been placed.
  bool placed() const { return placed_; }
  // The widest extent any line or block reached, margins included.
  int usedWidth() const { return usedWidth_; }
  // True once the flow has passed the bottom of its canvas: nothing placed
  // from then on can show, and placing is skipped, so that the cost of a
  // page is bounded by what its canvas can show.
  bool Full() const;
  // True when the current line holds something.
  bool LineHasContent() const { return !line_.empty() || !word_.empty(); }

 private:
  struct Piece {
    bool isText = true;
    bool isSpace = false;
    int x = 0;
    int width = 0;
    int ascent = 0;
    int descent = 0;
    std::string text;
    TextStyle style;
    Drawer draw;
    VAlign valign = VAlign::kBaseline;
  };

  void AddWordText(std::string_view text, const TextStyle& style);
  void AddSpace(std::string_view text, const TextStyle& style);
  void CommitWord();
  void CommitSplitting();
  void Append(Piece piece);
  void FlushLine(bool soft);
  void PlaceMarkerAlone(int height);
  void ApplyGap();
  // Moves the bottom down by `rows`, stopping at kMaxFlowY.
  void Down(int rows);
  // True when something starting at row `top` can reach the canvas:
  // nothing below the canvas's last row is drawn at all.
  bool Visible(int top) const;

  Canvas* canvas_;
  int width_;
  int y_;
  int left_ = 0;
  int right_ = 0;
  Align align_ = Align::kLeft;
  bool splitLongWords_ = true;

  std::vector<Piece> line_;    // committed to the current line
  int lineX_ = 0;              // pen position on the line
  bool softStart_ = false;     // the line was started by wrapping
  std::vector<Piece> word_;    // the word being collected
  int wordWidth_ = 0;
  std::vector<Piece> spaces_;  // spaces between the line and the word
  int spacesWidth_ = 0;

  MarkerDrawer marker_;
  int markerAscent_ = 0;

  int pendingGap_ = 0;
  bool placed_ = false;
  int usedWidth_ = 0;
};

}  // namespace kelp::render
