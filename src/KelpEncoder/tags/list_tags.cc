// Lists: OL, UL (DIR, MENU) and LI with its plain and styled records.
// Attributes are read in place: nothing is copied or allocated.
#include "frame/KelpEncoder.h"
#include "kelpformat/KelpFormat.h"
#include "tags/ListTableTags.h"
#include "tags/TagAttrs.h"

namespace {

// List style bytes.
constexpr uint8_t kStyleDisc = 0;
// Bullet styles take 0 to 2 and numbering styles 3 to 7, so the one style byte of a styled item
// tells both kinds apart.
constexpr uint8_t kStyleSquare = 1;
constexpr uint8_t kStyleCircle = 2;
constexpr uint8_t kStyleDecimal = 3;
constexpr uint8_t kStyleLowerAlpha = 4;
constexpr uint8_t kStyleUpperAlpha = 5;
constexpr uint8_t kStyleLowerRoman = 6;
constexpr uint8_t kStyleUpperRoman = 7;

// Numbering TYPE values, compared whole and with case.
bool ParseNumberStyle(const KelpTagAttr& attr, uint8_t* style) {
  // Case matters because "a" and "A", "i" and "I" are distinct styles. On a miss *style stays as
  // it was.
  if (attr.ValueIsExactly("1")) {
    *style = kStyleDecimal;
  } else if (attr.ValueIsExactly("a")) {
    *style = kStyleLowerAlpha;
  } else if (attr.ValueIsExactly("A")) {
    *style = kStyleUpperAlpha;
  } else if (attr.ValueIsExactly("i")) {
    *style = kStyleLowerRoman;
  } else if (attr.ValueIsExactly("I")) {
    *style = kStyleUpperRoman;
  } else {
    return false;
  }
  return true;
}

// Bullet TYPE values, compared whole without regard to case.
bool ParseBulletStyle(const KelpTagAttr& attr, uint8_t* style) {
  // Case is ignored here, so "square" and "Square" both give kStyleSquare.
  if (attr.ValueIs("DISC")) {
    *style = kStyleDisc;
  } else if (attr.ValueIs("SQUARE")) {
    *style = kStyleSquare;
  } else if (attr.ValueIs("CIRCLE")) {
    *style = kStyleCircle;
  } else {
    return false;
  }
  return true;
}

// A START or VALUE number: 1..65536, handed back minus one.
bool ParseItemNumber(const KelpTagAttr& attr, uint16_t* minusOne) {
  // The range keeps n - 1 within 16 bits: 1 gives 0 and 65536 gives 65535; 0 or 65537 is refused
  // and *minusOne keeps its earlier value.
  const long n = attr.ValueDecimal();
  if (n < 1 || n > 65536) return false;
  *minusOne = static_cast<uint16_t>(n - 1);
  return true;
}

}  // namespace

// Defaults are decimal numbering from 1 (stored as 0). Unusable START or TYPE values are ignored,
// and a later usable one overrides an earlier.
short COrderedListTag::PackData(char*& attrs) {
  uint8_t style = kStyleDecimal;
  uint16_t startMinusOne = 0;
  for (const KelpTagAttr& attr : AttrsOf(attrs)) {
    if (!attr.HasValue()) continue;
    if (attr.id == KelpAttrName::kStart) {
      ParseItemNumber(attr, &startMinusOne);
    } else if (attr.id == KelpAttrName::kType) {
      ParseNumberStyle(attr, &style);
    }
  }
  PackTag();
  encoder->StoreDataChar(style);
  encoder->StoreDataWord(startMinusOne);
  return 1;
}

// Without a usable TYPE the list is written as disc.
short CUnorderedListTag::PackData(char*& attrs) {
  uint8_t style = kStyleDisc;
  for (const KelpTagAttr& attr : AttrsOf(attrs)) {
    if (attr.HasValue() && attr.id == KelpAttrName::kType) {
      ParseBulletStyle(attr, &style);
    }
  }
  PackTag();
  encoder->StoreDataChar(style);
  return 1;
}

short CListItemTag::PackData(char*& attrs) {
  bool hasStyle = false;
  bool hasValue = false;
  uint8_t style = 0;
  uint16_t valueMinusOne = 0;
  for (const KelpTagAttr& attr : AttrsOf(attrs)) {
    if (!attr.HasValue()) continue;
    if (attr.id == KelpAttrName::kValue) {
      if (ParseItemNumber(attr, &valueMinusOne)) hasValue = true;
    } else if (attr.id == KelpAttrName::kType) {
      // TYPE is tried as numbering first, then as bullet, so LI takes either kind; once set,
      // hasStyle stays true even if a later TYPE is unusable.
      if (ParseNumberStyle(attr, &style) ||
          ParseBulletStyle(attr, &style)) {
        hasStyle = true;
      }
    }
  }
  // Plain item: the record marker and kelpTagListItem, with no fields.
  if (!hasStyle && !hasValue) {
    encoder->StoreDataChar(kelp::format::kTagRecord);
    encoder->StoreDataChar(kelpTagListItem);
    return 1;
  }
  // Example: TYPE=A VALUE=5 gives flags 3, style 5 and value 4, written as the styled record, 3,
  // 5, then the word 4.
  const uint8_t flags =
      static_cast<uint8_t>((hasStyle ? 1 : 0) | (hasValue ? 2 : 0));
  CStyledListItemTag styled(htmlTag, kelpTagListItemStyled, encoder, flags,
                            style, valueMinusOne);
  char* none = nullptr;
  return styled.PackData(none);
}

// Fields follow in flag order, style byte before value word, and an absent field takes no bytes.
short CStyledListItemTag::PackData(char*& /*attrs*/) {
  PackTag();
  encoder->StoreDataChar(flags);
  if (flags & 1) encoder->StoreDataChar(static_cast<unsigned char>(style & 0xFF));
  if (flags & 2) encoder->StoreDataWord(valueMinusOne);
  return 1;
}
