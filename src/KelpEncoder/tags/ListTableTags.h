// Declares the list and table translators: COrderedListTag,
// CUnorderedListTag, CListItemTag, CStyledListItemTag, CTableTag,
// CTableRowTag, CTableCellTag, CCaptionTag. The state machine also makes
// CListItemTag and CTableRowTag (htmlTag = kelpHtmlTagNone, empty attrs).
//
// Every PackData reads its attributes from a private copy of the cursor,
// writes exactly one record and returns 1 (or the negative result of a
// record it delegates to). Unusable values are ignored one by one.
#pragma once

#include <cstdint>

#include "tags/CTag.h"

// OL: 0x01, 26, style byte, start value minus one (16 bits).
class COrderedListTag : public CTag {
 public:
  using CTag::CTag;
  short PackData(char*& attrs) override;
};

// UL, DIR, MENU: 0x01, 27, style byte.
class CUnorderedListTag : public CTag {
 public:
  using CTag::CTag;
  short PackData(char*& attrs) override;
};

// LI (pseudo-code 260): writes 0x01, 30 when neither a usable TYPE nor a
// usable VALUE is given, otherwise the record of a CStyledListItemTag.
class CListItemTag : public CTag {
 public:
  CListItemTag(_HTMLTag htmlTag, KelpTag kelpTag, KelpEncoder* encoder)
      : CTag(htmlTag, kelpTag, encoder) {}
  short PackData(char*& attrs) override;
};

// Styled list item: 0x01, 29, flags; style byte when flags & 1; value
// minus one (16 bits) when flags & 2.
class CStyledListItemTag : public CTag {
 public:
  CStyledListItemTag(_HTMLTag htmlTag, KelpTag kelpTag, KelpEncoder* encoder,
                     uint8_t flags, int32_t style, uint16_t valueMinusOne)
      : CTag(htmlTag, kelpTag, encoder),
        flags(flags),
        style(style),
        valueMinusOne(valueMinusOne) {}
  short PackData(char*& attrs) override;

  uint8_t flags;           // 1 style present, 2 value present
  int32_t style;           // low byte written
  uint16_t valueMinusOne;
};

// TABLE outside a table: 0x01, 47, presence flags, present fields.
class CTableTag : public CTag {
 public:
  using CTag::CTag;
  short PackData(char*& attrs) override;
};

// TR: 0x01, 48, 0 or 1; when 1 the alignment and vertical alignment bytes.
class CTableRowTag : public CTag {
 public:
  CTableRowTag(_HTMLTag htmlTag, KelpTag kelpTag, KelpEncoder* encoder)
      : CTag(htmlTag, kelpTag, encoder) {}
  short PackData(char*& attrs) override;
};

// TD (code 50) and TH (code 51): 0x01, code, presence flags, fields.
class CTableCellTag : public CTag {
 public:
  using CTag::CTag;
  short PackData(char*& attrs) override;
};

// CAPTION: 0x01, 49, position byte (1 above the table, 0 below).
class CCaptionTag : public CTag {
 public:
  using CTag::CTag;
  short PackData(char*& attrs) override;
};
