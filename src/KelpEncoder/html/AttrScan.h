// The attribute grammar of a tag text, found in place without copying:
// what KelpEncoder::FindAttrValuePair copies out, and what TagAttrWalker
// compares against without allocating.
//
// One attribute: whitespace (bytes 9..13 and 32) is skipped; the name runs
// up to whitespace, '=', '<', '>' or the end; an empty name ends the walk.
// After more whitespace an '=' introduces the value, again after optional
// whitespace: a quoted value runs from after '"' up to the closing '"'
// (stepped over), '<', '>' or the end; an unquoted one up to whitespace,
// '<', '>' or the end. Trailing whitespace of the value is not part of it;
// an empty value counts as no value.
#pragma once

#include <cstddef>

struct KelpAttrSpan {
  char* name = nullptr;
  size_t nameLength = 0;
  char* value = nullptr;  // meaningful when valueLength > 0
  size_t valueLength = 0;
};

// Reads the attribute at `cursor` (a NUL-terminated text, or null) and
// moves `cursor` past it. Returns false, with cursor after any leading
// whitespace, when no attribute name starts there.
inline bool KelpScanAttr(char*& cursor, KelpAttrSpan& span) {
  span = KelpAttrSpan();
  if (cursor == nullptr) return false;
  const auto isSpace = [](char c) { return c == 32 || (c >= 9 && c <= 13); };
  while (*cursor != '\0' && isSpace(*cursor)) ++cursor;

  char* const nameStart = cursor;
  while (*cursor != '\0' && *cursor != '=' && *cursor != '<' && *cursor != '>' &&
         !isSpace(*cursor)) {
    ++cursor;
  }
  if (cursor == nameStart) return false;
  span.name = nameStart;
  span.nameLength = static_cast<size_t>(cursor - nameStart);

  while (*cursor != '\0' && isSpace(*cursor)) ++cursor;
  if (*cursor != '=') return true;
  ++cursor;
  while (*cursor != '\0' && isSpace(*cursor)) ++cursor;

  char* valueStart;
  char* valueEnd;
  if (*cursor == '"') {
    ++cursor;
    valueStart = cursor;
    while (*cursor != '\0' && *cursor != '"' && *cursor != '<' && *cursor != '>') ++cursor;
    valueEnd = cursor;
    if (*cursor == '"') ++cursor;
  } else {
    valueStart = cursor;
    while (*cursor != '\0' && *cursor != '<' && *cursor != '>' && !isSpace(*cursor)) {
      ++cursor;
    }
    valueEnd = cursor;
  }
  while (valueEnd > valueStart && isSpace(valueEnd[-1])) --valueEnd;
  span.value = valueStart;
  span.valueLength = static_cast<size_t>(valueEnd - valueStart);
  return true;
}
