// The attribute grammar of a tag text, found in place without copying:
// what KelpEncoder::FindAttrValuePair copies out, and what the tag's
// attribute list (html/TagAttrList.h) holds as spans.
//
// One attribute: whitespace (bytes 9..13 and 32) is skipped; the name runs
// up to whitespace, '=', '<', '>' or the end; an empty name ends the walk.
// After more whitespace an '=' introduces the value, again after optional
// whitespace: a quoted value runs from after '"' up to the closing '"'
// (stepped over), '<', '>' or the end; an unquoted one up to whitespace,
// '<', '>' or the end. Trailing whitespace of the value is not part of it;
// an empty value counts as no value.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>

#include "html/Ascii.h"

namespace kelp::attr_scan {

enum : unsigned char {
  kSpace = 1,      // bytes 9..13 and 32
  kEndsName = 2,   // NUL, '=', '<', '>' and whitespace
  kEndsValue = 4,  // NUL, '<', '>' and whitespace (unquoted values)
};

constexpr std::array<unsigned char, 256> MakeClasses() {
  std::array<unsigned char, 256> classes{};
  for (size_t c = 0; c < 256; ++c) {
    if (ascii::IsSpace(static_cast<unsigned char>(c))) classes[c] = kSpace | kEndsName | kEndsValue;
  }
  classes[0] = kEndsName | kEndsValue;
  classes['<'] = kEndsName | kEndsValue;
  classes['>'] = kEndsName | kEndsValue;
  classes['='] = kEndsName;
  return classes;
}
inline constexpr std::array<unsigned char, 256> kClasses = MakeClasses();

inline bool Is(char c, unsigned char what) {
  return (kClasses[static_cast<unsigned char>(c)] & what) != 0;
}

}  // namespace kelp::attr_scan

struct KelpAttrSpan {
  char* name = nullptr;
  size_t nameLength = 0;
  char* value = nullptr;  // meaningful when valueLength > 0
  size_t valueLength = 0;
};

// Reads the attribute at `cursor` (a NUL-terminated text, or null) and
// moves `cursor` past it. Returns false, with cursor after any leading
// whitespace, when no attribute name starts there. Reads nothing past the
// text's NUL.
inline bool KelpScanAttr(char*& cursor, KelpAttrSpan& span) {
  using kelp::attr_scan::Is;
  using kelp::attr_scan::kEndsName;
  using kelp::attr_scan::kEndsValue;
  using kelp::attr_scan::kSpace;
  span = KelpAttrSpan();
  if (cursor == nullptr) return false;
  while (Is(*cursor, kSpace)) ++cursor;

  char* const nameStart = cursor;
  while (!Is(*cursor, kEndsName)) ++cursor;
  if (cursor == nameStart) return false;
  span.name = nameStart;
  span.nameLength = static_cast<size_t>(cursor - nameStart);

  while (Is(*cursor, kSpace)) ++cursor;
  if (*cursor != '=') return true;
  ++cursor;
  while (Is(*cursor, kSpace)) ++cursor;

  char* valueStart;
  char* valueEnd;
  if (*cursor == '"') {
    ++cursor;
    valueStart = cursor;
    // The library's span search is vectorised; it stops at the NUL too.
    cursor += std::strcspn(cursor, "\"<>");
    valueEnd = cursor;
    if (*cursor == '"') ++cursor;
  } else {
    valueStart = cursor;
    while (!Is(*cursor, kEndsValue)) ++cursor;
    valueEnd = cursor;
  }
  while (valueEnd > valueStart && Is(valueEnd[-1], kSpace)) --valueEnd;
  span.value = valueStart;
  span.valueLength = static_cast<size_t>(valueEnd - valueStart);
  return true;
}
