// Declares CFontTag (FONT) and CBaseFontTag (BASEFONT): the translators
// that change the font size and text colour through size and colour
// records and the encoder's font stack.
#pragma once

#include <cstdint>

#include "tags/CTag.h"

// FONT (pseudo-code 256). PackData always pushes a new font level first (the
// state machine pops it when the element ends), then for SIZE writes a size
// record when the size difference changes and for a COLOR that names a
// colour writes a colour record and stores the colour in the new level.
// Returns the result of the last record written, or 1.
class CFontTag : public CTag {
 public:
  CFontTag(_HTMLTag htmlTag, KelpTag kelpTag, KelpEncoder* encoder,
           uint8_t baseFontSize)
      : CTag(htmlTag, kelpTag, encoder), baseFontSize(baseFontSize) {}
  short PackData(char*& attrs) override;

  uint8_t baseFontSize;  // the encoder's base size when the tag was made
};

// BASEFONT (pseudo-code 259). SIZE changes the encoder's baseFontSize
// (writing a size record when no size change is in force and the size
// differs); COLOR writes a colour record and stores the colour in the top
// font level. Opens no element. Returns the result of the last record
// written, or 1.
class CBaseFontTag : public CTag {
 public:
  using CTag::CTag;
  short PackData(char*& attrs) override;
};
