// Size and colour records and the FONT and BASEFONT translators. Values
// are read from a copy on the stack where they fit.
#include "frame/KelpEncoder.h"
#include "tags/FontTags.h"
#include "tags/FormatTags.h"
#include "tags/TagAttrs.h"

namespace {

// A SIZE value: relative ("+n", "-n") or absolute ("n"), as an 8-bit
// number. `relative` tells which.
int8_t ReadSizeValue(const char* value, bool* relative) {
  const char* p = TagSkipSpace(value);
  *relative = (*p == '+' || *p == '-');
  if (!*relative) return static_cast<int8_t>(TagReadSignedDecimal(p));
  const long n = TagReadSignedDecimal(p + 1);
  return static_cast<int8_t>(*p == '-' ? -n : n);
}

short WriteSizeRecord(KelpEncoder* encoder, long size) {
  CFontSizeTag record(kelpHtmlTagNone, kelpTagFontSize, encoder, size);
  char* none = nullptr;
  return record.PackData(none);
}

short WriteColorRecord(KelpEncoder* encoder, ColorType color) {
  CTextColorTag record(kelpHtmlTagNone, kelpTagTextColor, encoder, color);
  char* none = nullptr;
  return record.PackData(none);
}

// COLOR of FONT and BASEFONT: a readable colour is written as a record and
// becomes the font stack's colour. Returns the record's result, or `result`
// unchanged when the value is no colour.
short ApplyColor(CTag& tag, KelpEncoder* encoder, const KelpTagAttr& attr, short result) {
  TagValueText text(attr, &encoder->allocationFailed);
  char* value = text.text();
  ColorType color{};
  if (!tag.ParseColorAttribute(value, &color)) return result;
  result = WriteColorRecord(encoder, color);
  if (result >= 0) encoder->AlterFontStackColor(color);
  return result;
}

}  // namespace

short CFontSizeTag::PackData(char*& /*attrs*/) {
  PackTag();
  encoder->StoreDataChar(static_cast<unsigned char>(size & 0xFF));
  return 1;
}

short CTextColorTag::PackData(char*& /*attrs*/) {
  PackTag();
  return PackColor(color);
}

short CFontTag::PackData(char*& attrs) {
  encoder->PushDummyFontStackItem();
  short result = 1;
  for (const KelpTagAttr& attr : AttrsOf(attrs)) {
    if (!attr.HasValue()) continue;
    if (attr.id == KelpAttrName::kSize) {
      bool relative = false;
      TagValueText value(attr, &encoder->allocationFailed);
      const int8_t number = ReadSizeValue(value.text(), &relative);
      int8_t size;
      int8_t diff;
      if (relative) {
        diff = number;
        size = static_cast<int8_t>(baseFontSize + number);
      } else {
        size = number;
        diff = static_cast<int8_t>(number - baseFontSize);
      }
      const int8_t before = encoder->GetCurrentFontDiff();
      encoder->AlterFontStackSize(diff);
      if (before != diff) {
        result = WriteSizeRecord(encoder, KelpLimitFontSize(size));
        if (result < 0) return result;
      }
    } else if (attr.id == KelpAttrName::kColor) {
      result = ApplyColor(*this, encoder, attr, result);
      if (result < 0) return result;
    }
  }
  return result;
}

short CBaseFontTag::PackData(char*& attrs) {
  short result = 1;
  for (const KelpTagAttr& attr : AttrsOf(attrs)) {
    if (!attr.HasValue()) continue;
    if (attr.id == KelpAttrName::kSize) {
      bool relative = false;
      TagValueText value(attr, &encoder->allocationFailed);
      const int8_t number = ReadSizeValue(value.text(), &relative);
      const int size = KelpLimitFontSize(
          relative ? static_cast<int8_t>(encoder->baseFontSize + number)
                   : number);
      const auto newBase = static_cast<uint8_t>(size);
      if (encoder->GetCurrentFontDiff() == 0 &&
          newBase != encoder->baseFontSize) {
        result = WriteSizeRecord(encoder, newBase);
        if (result < 0) return result;
      }
      encoder->baseFontSize = newBase;
    } else if (attr.id == KelpAttrName::kColor) {
      result = ApplyColor(*this, encoder, attr, result);
      if (result < 0) return result;
    }
  }
  return result;
}
