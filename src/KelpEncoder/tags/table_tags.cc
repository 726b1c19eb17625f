// Tables: TABLE, TR, TD and TH, CAPTION. Values that do not fit their
// field are ignored one by one; the record is always written. Attributes are
// read in place: these translators copy and allocate nothing.
#include "frame/KelpEncoder.h"
#include "tags/ListTableTags.h"
#include "tags/TagAttrs.h"

namespace {

// Presence flags of the TABLE record.
constexpr uint8_t kTableAlign = 1;
constexpr uint8_t kTableWidth = 2;
constexpr uint8_t kTableBorder = 4;
constexpr uint8_t kTableSpacing = 8;
constexpr uint8_t kTablePadding = 16;
constexpr uint8_t kTableKeepRow = 32;
constexpr uint8_t kTableKeepCol = 64;

// Presence flags of the TD and TH record.
constexpr uint8_t kCellAlign = 1;
constexpr uint8_t kCellVAlign = 2;
constexpr uint8_t kCellColSpan = 4;
constexpr uint8_t kCellRowSpan = 8;
constexpr uint8_t kCellHeight = 16;
constexpr uint8_t kCellWidth = 32;
constexpr uint8_t kCellNoWrap = 64;

// LEFT 0, CENTER 1, RIGHT 2, compared whole without regard to case.
bool ParseHorizontal(const KelpTagAttr& attr, uint8_t* out) {
  // The Parse helpers write *out only on success, so a rejected value leaves the caller's default
  // and its flag clear.
  KelpAlignEnum align = kelpAlignLeft;
  if (!TagReadAlign(attr, &align)) return false;
  *out = static_cast<uint8_t>(align);
  return true;
}

// TOP 0, CENTER 1, BOTTOM 2, compared whole without regard to case.
bool ParseVertical(const KelpTagAttr& attr, uint8_t* out) {
  if (attr.ValueIs("TOP")) {
    *out = 0;
  } else if (attr.ValueIs("CENTER")) {
    *out = 1;
  } else if (attr.ValueIs("BOTTOM")) {
    *out = 2;
  } else {
    return false;
  }
  return true;
}

// A decimal number within 0..max.
bool ParseBounded(const KelpTagAttr& attr, long max, long* out) {
  // For example, COLSPAN=300 passes 0..65535 but fails ParseByte's 0..255, so the cell's column
  // span flag stays clear.
  const long n = attr.ValueDecimal();
  if (n < 0 || n > max) return false;
  *out = n;
  return true;
}

bool ParseByte(const KelpTagAttr& attr, uint8_t* out) {
  long n = 0;
  if (!ParseBounded(attr, 255, &n)) return false;
  *out = static_cast<uint8_t>(n);
  return true;
}

bool ParseWord(const KelpTagAttr& attr, uint16_t* out) {
  long n = 0;
  if (!ParseBounded(attr, 65535, &n)) return false;
  *out = static_cast<uint16_t>(n);
  return true;
}

}  // namespace

short CTableTag::PackData(char*& attrs) {
  uint8_t flags = 0;
  uint8_t align = 0;
  uint16_t width = 0;
  uint8_t border = 0;
  uint8_t spacing = 0;
  uint8_t padding = 0;
  uint8_t keepRow = 0;
  uint8_t keepCol = 0;

  for (const KelpTagAttr& attr : AttrsOf(attrs)) {
    // BORDER is handled before the value check: a bare BORDER, or one whose value fails ParseByte,
    // sets the flag with border 1; BORDER=3 stores 3.
    if (attr.id == KelpAttrName::kBorder) {
      flags |= kTableBorder;
      border = 1;
      if (attr.HasValue()) ParseByte(attr, &border);
      continue;
    }
    if (!attr.HasValue()) continue;
    if (attr.id == KelpAttrName::kAlign) {
      if (ParseHorizontal(attr, &align)) flags |= kTableAlign;
    } else if (attr.id == KelpAttrName::kCellSpacing) {
      if (ParseByte(attr, &spacing)) flags |= kTableSpacing;
    } else if (attr.id == KelpAttrName::kCellPadding) {
      if (ParseByte(attr, &padding)) flags |= kTablePadding;
    } else if (attr.id == KelpAttrName::kTableKeepRow) {
      if (ParseByte(attr, &keepRow)) flags |= kTableKeepRow;
    } else if (attr.id == KelpAttrName::kTableKeepCol) {
      if (ParseByte(attr, &keepCol)) flags |= kTableKeepCol;
    } else if (attr.id == KelpAttrName::kWidth) {
      // A percentage width is left out of the record; WIDTH=400 is stored as a word, and
      // WIDTH="50%" sets nothing.
      if (!attr.ValueHas('%') && ParseWord(attr, &width)) {
        flags |= kTableWidth;
      }
    }
  }

  // The tag comes first, then the flags byte, then one field per set flag in rising bit order; a
  // reader depends on this order. ALIGN=CENTER with a bare BORDER gives flags 5, then 1 (centre),
  // then 1 (border).
  PackTag();
  encoder->StoreDataChar(flags);
  if (flags & kTableAlign) encoder->StoreDataChar(align);
  if (flags & kTableWidth) encoder->StoreDataWord(width);
  if (flags & kTableBorder) encoder->StoreDataChar(border);
  if (flags & kTableSpacing) encoder->StoreDataChar(spacing);
  if (flags & kTablePadding) encoder->StoreDataChar(padding);
  if (flags & kTableKeepRow) encoder->StoreDataChar(keepRow);
  if (flags & kTableKeepCol) encoder->StoreDataChar(keepCol);
  return 1;
}

short CTableRowTag::PackData(char*& attrs) {
  bool hasAlign = false;
  // A valid ALIGN or VALIGN writes both bytes, the missing one carrying its default: VALIGN=BOTTOM
  // alone gives 1, 1, 2.
  uint8_t align = 1;   // centre
  uint8_t valign = 0;  // top
  for (const KelpTagAttr& attr : AttrsOf(attrs)) {
    if (!attr.HasValue()) continue;
    if (attr.id == KelpAttrName::kAlign) {
      if (ParseHorizontal(attr, &align)) hasAlign = true;
    } else if (attr.id == KelpAttrName::kVAlign) {
      if (ParseVertical(attr, &valign)) hasAlign = true;
    }
  }
  PackTag();
  // With no valid alignment the record is the tag and a single 0.
  encoder->StoreDataChar(hasAlign ? 1 : 0);
  if (hasAlign) {
    encoder->StoreDataChar(align);
    encoder->StoreDataChar(valign);
  }
  return 1;
}

short CTableCellTag::PackData(char*& attrs) {
  uint8_t flags = 0;
  uint8_t align = 0;
  uint8_t valign = 0;
  uint8_t colSpan = 0;
  uint8_t rowSpan = 0;
  uint16_t height = 0;
  uint16_t width = 0;

  for (const KelpTagAttr& attr : AttrsOf(attrs)) {
    // NOWRAP is taken with or without a value and adds no data byte, only its flag.
    if (attr.id == KelpAttrName::kNoWrap) {
      flags |= kCellNoWrap;
      continue;
    }
    if (!attr.HasValue()) continue;
    if (attr.id == KelpAttrName::kAlign) {
      if (ParseHorizontal(attr, &align)) flags |= kCellAlign;
    } else if (attr.id == KelpAttrName::kVAlign) {
      if (ParseVertical(attr, &valign)) flags |= kCellVAlign;
    } else if (attr.id == KelpAttrName::kColSpan) {
      if (ParseByte(attr, &colSpan)) flags |= kCellColSpan;
    } else if (attr.id == KelpAttrName::kRowSpan) {
      if (ParseByte(attr, &rowSpan)) flags |= kCellRowSpan;
    } else if (attr.id == KelpAttrName::kWidth) {
      if (!attr.ValueHas('%') && ParseWord(attr, &width)) {
        flags |= kCellWidth;
      }
    } else if (attr.id == KelpAttrName::kHeight) {
      if (ParseWord(attr, &height)) flags |= kCellHeight;
    }
  }

  PackTag();
  // Same layout as TABLE: flags, then align, valign, column span, row span, height and width, each
  // only when its bit is set.
  encoder->StoreDataChar(flags);
  if (flags & kCellAlign) encoder->StoreDataChar(align);
  if (flags & kCellVAlign) encoder->StoreDataChar(valign);
  if (flags & kCellColSpan) encoder->StoreDataChar(colSpan);
  if (flags & kCellRowSpan) encoder->StoreDataChar(rowSpan);
  if (flags & kCellHeight) encoder->StoreDataWord(height);
  if (flags & kCellWidth) encoder->StoreDataWord(width);
  return 1;
}

short CCaptionTag::PackData(char*& attrs) {
  // Only ALIGN=BOTTOM changes the position, to 0; once set it stays, whatever later ALIGN
  // attributes say.
  uint8_t position = 1;  // above the table
  for (const KelpTagAttr& attr : AttrsOf(attrs)) {
    if (attr.id == KelpAttrName::kAlign && attr.ValueIs("BOTTOM")) {
      position = 0;
    }
  }
  PackTag();
  encoder->StoreDataChar(position);
  return 1;
}
