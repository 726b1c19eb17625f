// Declares CBodyTag (BODY) and the two records it makes, CBackgroundColorTag
// and CLinkColorTag.
#pragma once

#include <cstdint>

#include "tags/CTag.h"

// BODY (pseudo-code 257). Writes one record per recognised colour attribute
// that names a colour, in attribute order: BGCOLOR a background record,
// TEXT a text-colour record (the colour is also stored in the top font
// level, the page default while BODY is handled at the bottom of the font
// stack), LINK, VLINK, ALINK a link-colour record of kind 0, 1, 2. Returns
// the result of the last record written, or 1.
class CBodyTag : public CTag {
 public:
  using CTag::CTag;
  short PackData(char*& attrs) override;
};

// Background colour (code 1). PackData takes a colour value (not an
// attribute text): when it names a colour, writes 0x01, 1, red, green,
// blue and returns 1; otherwise writes nothing and returns 0.
class CBackgroundColorTag : public CTag {
 public:
  using CTag::CTag;
  short PackData(char*& colorValue) override;
};

// Link colour (code 3) of one kind (0 LINK, 1 VLINK, 2 ALINK). PackData
// takes a colour value: when it names a colour, writes 0x01, 3, kind, red,
// green, blue and returns 1; otherwise writes nothing and returns 0.
class CLinkColorTag : public CTag {
 public:
  CLinkColorTag(_HTMLTag htmlTag, KelpTag kelpTag, KelpEncoder* encoder,
                long kind)
      : CTag(htmlTag, kelpTag, encoder), kind(static_cast<int32_t>(kind)) {}
  short PackData(char*& colorValue) override;

  int32_t kind;  // low byte written
};
