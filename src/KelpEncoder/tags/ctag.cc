// The translator base: its four operations and the attribute parsers that
// every translator shares (alignment, colour, numbers).
#include <cstddef>

#include "frame/KelpEncoder.h"
#include "html/NumberParse.h"
#include "kelpformat/KelpFormat.h"
#include "state/CKelpStateManager.h"
#include "tags/CTag.h"
#include "tags/TagAttrs.h"

namespace {

struct NamedColor {
  const char* name;
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

// The sixteen HTML colour names, tried in this order as prefixes.
constexpr NamedColor kNamedColors[] = {
    {"black", 0, 0, 0},
    {"silver", 192, 192, 192},
    {"gray", 128, 128, 128},
    {"white", 255, 255, 255},
    {"maroon", 128, 0, 0},
    {"red", 255, 0, 0},
    {"purple", 128, 0, 128},
    {"fuchsia", 255, 0, 255},
    {"green", 0, 128, 0},
    {"lime", 0, 255, 0},
    {"olive", 128, 128, 0},
    {"yellow", 255, 255, 0},
    {"navy", 0, 0, 128},
    {"blue", 0, 0, 255},
    {"teal", 0, 128, 128},
    {"aqua", 0, 255, 255},
};

}  // namespace

void CTag::PackTag() {
  encoder->StoreDataWord(
      static_cast<unsigned short>((kelp::format::kTagRecord << 8) | (kelpTag & 0xFF)));
}

short CTag::PackData(char*& /*attrs*/) {
  PackTag();
  return 1;
}

unsigned char CTag::CheckValidity(char* /*attrs*/) { return 1; }

KelpStateEnum CTag::GetFirstKelpState(char* /*attrs*/) {
  return CKelpStateManager::htmlToFirstKelpState(htmlTag);
}

int8_t CTag::ReadAlignAttr(char* attrs) { return ReadAlignAttr(KelpTagAttrs(attrs)); }

int8_t CTag::ReadAlignAttr(const KelpTagAttrs& attrs) {
  // Only the first ALIGN counts.
  const KelpTagAttr* given = attrs.First(KelpAttrName::kAlign);
  if (given == nullptr) return kNoAlignAttr;
  KelpAlignEnum align = kelpAlignLeft;
  return TagReadAlign(*given, &align) ? static_cast<int8_t>(align) : kNoAlignAttr;
}

KelpAlignEnum CTag::ParseTagForAlign(char* attrs, KelpAlignEnum def) {
  return AlignFrom(ReadAlignAttr(attrs), def);
}

unsigned char CTag::ParseColorAttribute(char*& value, ColorType* color) {
  if (value == nullptr || color == nullptr) return 0;
  if (value[0] == '#') {
    // Three groups of two characters after the "#". A short value ends a
    // group early: the characters that are not there are absent digits, so
    // "#F8" gives 248, 0, 0 and "#ABC" gives 171, 12, 0. Nothing past the
    // terminating NUL is read.
    uint8_t parts[3] = {0, 0, 0};
    const char* p = value + 1;
    for (uint8_t& part : parts) {
      char group[3] = {0, 0, 0};
      for (int i = 0; i < 2 && *p != 0; ++i) group[i] = *p++;
      part = static_cast<uint8_t>(StrToInt32(group, 1) & 0xFF);
    }
    *color = ColorType{parts[0], parts[1], parts[2], 0};
    return 1;
  }
  for (const NamedColor& named : kNamedColors) {
    if (kelp::ascii::StartsWithNoCase(value, named.name)) {
      *color = ColorType{named.red, named.green, named.blue, 0};
      return 1;
    }
  }
  return 0;
}

short CTag::PackColor(ColorType color) {
  encoder->StoreDataChar(color.red);
  encoder->StoreDataChar(color.green);
  encoder->StoreDataChar(color.blue);
  return 1;
}

long CTag::StrToInt32(char* text, unsigned char hex) {
  return KelpParseInt32(text, hex);
}
