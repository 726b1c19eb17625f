// Declares CFontSizeTag, CTextColorTag and CAlignTag: the size, colour and
// alignment records, made by the factory and by the state machine (with
// htmlTag = kelpHtmlTagNone) when it restores a value at an element's end.
#pragma once

#include <cstdint>

#include "tags/CTag.h"

// Size record: writes 0x01, 4, the low byte of `size`. Returns 1.
class CFontSizeTag : public CTag {
 public:
  CFontSizeTag(_HTMLTag htmlTag, KelpTag kelpTag, KelpEncoder* encoder,
               long size)
      : CTag(htmlTag, kelpTag, encoder), size(static_cast<int32_t>(size)) {}
  short PackData(char*& attrs) override;

  int32_t size;  // absolute size; only the low byte is written
};

// Colour record: writes 0x01, 2, red, green, blue. Returns 1.
class CTextColorTag : public CTag {
 public:
  CTextColorTag(_HTMLTag htmlTag, KelpTag kelpTag, KelpEncoder* encoder,
                ColorType color)
      : CTag(htmlTag, kelpTag, encoder), color(color) {}
  short PackData(char*& attrs) override;

  ColorType color;
};

// Alignment change: writes the paragraph break 0x0C into the text, then
// 0x01, 8, the alignment byte. Returns 1. Its first state is the base one,
// so P, DIV and CENTER open their element.
class CAlignTag : public CTag {
 public:
  CAlignTag(_HTMLTag htmlTag, KelpTag kelpTag, KelpEncoder* encoder,
            KelpAlignEnum align)
      : CTag(htmlTag, kelpTag, encoder), align(align) {}
  short PackData(char*& attrs) override;

  KelpAlignEnum align;
};
