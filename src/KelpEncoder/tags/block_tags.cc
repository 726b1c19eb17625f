// Paragraphs, alignment changes, line breaks, rules and headings. Their
// attributes are read in place: nothing is copied or allocated.
#include "frame/KelpEncoder.h"
#include "kelpformat/KelpFormat.h"
#include "tags/BlockTags.h"
#include "tags/FormatTags.h"
#include "tags/TagAttrs.h"

namespace {

using kelp::format::kLineBreak;
using kelp::format::kParagraphBreak;

}  // namespace

short CAlignTag::PackData(char*& /*attrs*/) {
  encoder->StoreTextChar(kParagraphBreak, 1);
  PackTag();
  // Only the enum's low byte is stored; the three alignments 0, 1 and 2 pass unchanged, so
  // kelpAlignRight is written as 2.
  encoder->StoreDataChar(static_cast<unsigned char>(align & 0xFF));
  return 1;
}

short CParagraphTag::PackData(char*& /*attrs*/) {
  encoder->StoreTextChar(kParagraphBreak, 1);
  return 1;
}

// A paragraph always starts in the content state, whatever the tag table would answer for its HTML
// tag.
KelpStateEnum CParagraphTag::GetFirstKelpState(char* /*attrs*/) {
  return kelpStateContent;
}

short CBreakTag::PackData(char*& /*attrs*/) {
  encoder->StoreTextChar(kLineBreak, 1);
  return 1;
}

short CBreakClearTag::PackData(char*& /*attrs*/) {
  PackTag();
  encoder->StoreDataChar(static_cast<unsigned char>(clear & 0xFF));
  return 1;
}

// Defaults are centred, size 1, width 100 percent, shaded. Any ALIGN, NOSHADE, SIZE or WIDTH, even
// one with an unusable value, selects the full record; with none, a single 0 byte follows the
// record. A later attribute of one kind overrides an earlier one.
short CHorizontalRuleTag::PackData(char*& attrs) {
  bool anyAttribute = false;
  uint8_t align = kelpAlignCenter;
  long size = 1;
  bool percentage = true;
  long percent = 100;
  uint16_t pixels = 0;
  bool noShade = false;

  for (const KelpTagAttr& attr : AttrsOf(attrs)) {
    if (attr.id == KelpAttrName::kAlign) {
      anyAttribute = true;
      KelpAlignEnum read = kelpAlignLeft;
      // An unreadable ALIGN keeps the previous alignment.
      if (TagReadAlign(attr, &read)) align = static_cast<uint8_t>(read);
    } else if (attr.id == KelpAttrName::kNoShade) {
      anyAttribute = true;
      noShade = true;
    } else if (attr.id == KelpAttrName::kSize) {
      anyAttribute = true;
      if (attr.HasValue()) size = attr.ValueDecimal();
    } else if (attr.id == KelpAttrName::kWidth) {
      anyAttribute = true;
      if (!attr.HasValue()) continue;
      const long n = attr.ValueDecimal();
      // A WIDTH holding '%' anywhere is a percentage capped at 100, so "150%" gives 100; any other
      // is pixels, cut to 16 bits and limited to the screen's content width.
      if (attr.ValueHas('%')) {
        percentage = true;
        percent = n > 100 ? 100 : n;
      } else {
        percentage = false;
        pixels = static_cast<uint16_t>(n & 0xFFFF);
        if (pixels > encoder->screen.contentWidth) {
          pixels = encoder->screen.contentWidth;
        }
      }
    }
  }

  PackTag();
  if (!anyAttribute) {
    encoder->StoreDataChar(0);
    return 1;
  }
  // Bit 0 marks a full record, bits 1 and 2 the alignment, bit 3 no shade, bit 4 percentage:
  // ALIGN=RIGHT NOSHADE WIDTH=50% gives 1|4|8|16 = 29, then the size word 1 and the byte 50.
  uint8_t flags = static_cast<uint8_t>(1 | (align << 1));
  if (noShade) flags |= 8;
  if (percentage) flags |= 16;
  encoder->StoreDataChar(flags);
  encoder->StoreDataWord(static_cast<unsigned short>(size & 0xFFFF));
  if (percentage) {
    encoder->StoreDataChar(static_cast<unsigned char>(percent));
  } else {
    encoder->StoreDataWord(pixels);
  }
  return 1;
}

// ALIGN is matched by prefix, so "CENTERED" counts as centre; unknown values are skipped and the
// last recognised one wins.
short CHeadingTag::PackData(char*& attrs) {
  bool hasAlign = false;
  uint8_t align = kelpAlignLeft;
  for (const KelpTagAttr& attr : AttrsOf(attrs)) {
    if (attr.id != KelpAttrName::kAlign || !attr.HasValue()) continue;
    if (attr.ValueStartsWith("LEFT")) {
      align = kelpAlignLeft;
    } else if (attr.ValueStartsWith("CENTER")) {
      align = kelpAlignCenter;
    } else if (attr.ValueStartsWith("RIGHT")) {
      align = kelpAlignRight;
    } else {
      continue;
    }
    hasAlign = true;
  }
  PackTag();
  encoder->StoreDataChar(hasAlign ? 1 : 0);
  if (hasAlign) encoder->StoreDataChar(align);
  return 1;
}
