// The attribute names the library reads, as ids: one constexpr table (in
// attr_names.cc) classifies a name once, without regard to ASCII case, so
// that translators compare ids instead of texts.
#pragma once

#include <cstdint>
#include <string_view>

enum class KelpAttrName : uint8_t {
  kOther,  // a name the library does not read
  kAction,
  kAlign,
  kALink,
  kAlt,
  kBgColor,
  kBorder,
  kButton,
  kCellPadding,
  kCellSpacing,
  kChecked,
  kClear,
  kColor,
  kCols,
  kColSpan,
  kContent,
  kEncType,
  kFakeRemote,
  kHeight,
  kHref,
  kHSpace,
  kHttpEquiv,
  kLink,
  kMaxLength,
  kMethod,
  kMultiple,
  kName,
  kNoShade,
  kNoWrap,
  kRows,
  kRowSpan,
  kSelected,
  kSize,
  kSrc,
  kStart,
  kTableKeepCol,
  kTableKeepRow,
  kTernBinary,
  kText,
  kTitle,
  kType,
  kVAlign,
  kValue,
  kVLink,
  kVSpace,
  kWidth,
};

// The id of an attribute name (its bytes, not NUL-terminated), compared
// without regard to ASCII case; kOther for any name not in the table.
KelpAttrName KelpClassifyAttrName(std::string_view name);
// The upper-case name of an id; "" for kOther.
std::string_view KelpAttrNameText(KelpAttrName id);
