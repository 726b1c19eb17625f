// BODY and its background, text and link colour records. Colour values are
// read from a copy on the stack where they fit.
#include "frame/KelpEncoder.h"
#include "tags/BodyTags.h"
#include "tags/FormatTags.h"
#include "tags/TagAttrs.h"

// Returns 0 and writes nothing when the value is no colour, so the body translator keeps its
// earlier result; only a negative result ends it.
short CBackgroundColorTag::PackData(char*& colorValue) {
  ColorType color{};
  if (!ParseColorAttribute(colorValue, &color)) return 0;
  PackTag();
  return PackColor(color);
}

// The kind's low byte sits between the record and the colour: 0 for LINK, 1 for VLINK, 2 for
// ALINK.
short CLinkColorTag::PackData(char*& colorValue) {
  ColorType color{};
  if (!ParseColorAttribute(colorValue, &color)) return 0;
  PackTag();
  encoder->StoreDataChar(static_cast<unsigned char>(kind & 0xFF));
  return PackColor(color);
}

// Only valued BGCOLOR, TEXT, LINK, VLINK and ALINK write records, one each. The first negative
// result ends the walk and is returned; otherwise the last positive one, or 1 when nothing was
// written.
short CBodyTag::PackData(char*& attrs) {
  short result = 1;
  for (const KelpTagAttr& attr : AttrsOf(attrs)) {
    if (!attr.HasValue()) continue;
    short written = 0;  // 0: nothing written for this attribute
    if (attr.id == KelpAttrName::kBgColor) {
      TagValueText text(attr, &encoder->allocationFailed);
      char* value = text.text();
      CBackgroundColorTag record(htmlTag, kelpTagBackgroundColor, encoder);
      written = record.PackData(value);
    } else if (attr.id == KelpAttrName::kText) {
      TagValueText text(attr, &encoder->allocationFailed);
      char* value = text.text();
      ColorType color{};
      if (!ParseColorAttribute(value, &color)) continue;
      CTextColorTag record(htmlTag, kelpTagTextColor, encoder, color);
      char* none = nullptr;
      written = record.PackData(none);
      // The TEXT colour replaces the colour at the font stack's top, so a later FONT push copies
      // it as its starting colour.
      if (written >= 0) encoder->AlterFontStackColor(color);
    } else {
      long kind = -1;
      if (attr.id == KelpAttrName::kLink) kind = 0;
      if (attr.id == KelpAttrName::kVLink) kind = 1;
      if (attr.id == KelpAttrName::kALink) kind = 2;
      if (kind < 0) continue;
      TagValueText text(attr, &encoder->allocationFailed);
      char* value = text.text();
      CLinkColorTag record(htmlTag, kelpTagLinkColor, encoder, kind);
      written = record.PackData(value);
    }
    if (written < 0) return written;
    if (written > 0) result = written;
  }
  return result;
}
