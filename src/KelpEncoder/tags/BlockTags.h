// Declares the block and break translators: CParagraphTag, CBreakTag,
// CBreakClearTag, CHorizontalRuleTag and CHeadingTag. (CAlignTag, which
// P, DIV and CENTER get when they change the alignment, is in FormatTags.h.)
#pragma once

#include <cstdint>

#include "tags/CTag.h"

// P that keeps the alignment: stores the paragraph break 0x0C in the text
// and returns 1. Its first state is kelpStateContent: it opens no element.
class CParagraphTag : public CTag {
 public:
  using CTag::CTag;
  short PackData(char*& attrs) override;
  KelpStateEnum GetFirstKelpState(char* attrs) override;
};

// BR without CLEAR (pseudo-code 264): stores the line break 0x0D in the
// text and returns 1.
class CBreakTag : public CTag {
 public:
  using CTag::CTag;
  short PackData(char*& attrs) override;
};

// BR with CLEAR (code 23): writes 0x01, 23, the clear byte (0 left, 1 all,
// 2 right) chosen by the factory. Returns 1.
class CBreakClearTag : public CTag {
 public:
  CBreakClearTag(_HTMLTag htmlTag, KelpTag kelpTag, KelpEncoder* encoder,
                 long clear)
      : CTag(htmlTag, kelpTag, encoder), clear(static_cast<int32_t>(clear)) {}
  short PackData(char*& attrs) override;

  int32_t clear;  // low byte written
};

// HR (code 9): 0x01, 9, then 0 when no ALIGN, NOSHADE, SIZE or WIDTH is
// given; otherwise a flags byte (1 | alignment << 1 | 8 no-shade | 16
// percentage width), the size (16 bits) and either the percentage (1 byte,
// at most 100) or the pixel width (16 bits, at most the screen's content
// width). Returns 1.
class CHorizontalRuleTag : public CTag {
 public:
  using CTag::CTag;
  short PackData(char*& attrs) override;
};

// H1..H6 (codes 10..15): 0x01, code, 0; or 0x01, code, 1, alignment when an
// ALIGN value begins with LEFT, CENTER or RIGHT (case ignored; the last
// matching ALIGN decides). Returns 1.
class CHeadingTag : public CTag {
 public:
  using CTag::CTag;
  short PackData(char*& attrs) override;
};
