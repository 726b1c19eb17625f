// Attribute questions and text search shared by the form translators.
#include "forms/FormAttrs.h"

#include <cstring>

namespace {

unsigned char Upper(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

}  // namespace

bool FormHasAttrWithValue(char* attrs, const char* name, KelpEncoder*) {
  // Read in place: no value is copied, so nothing can fail.
  if (name == nullptr) return false;
  const size_t length = std::strlen(name);
  char* cursor = attrs;
  KelpAttrSpan span;
  while (KelpScanAttr(cursor, span)) {
    if (span.valueLength == 0 || span.nameLength != length) continue;
    size_t i = 0;
    while (i < length && Upper(static_cast<unsigned char>(span.name[i])) ==
                             Upper(static_cast<unsigned char>(name[i]))) {
      ++i;
    }
    if (i == length) return true;
  }
  return false;
}

const char* FormFindNoCase(const char* text, const char* needle) {
  if (text == nullptr || needle == nullptr) return nullptr;
  if (*needle == '\0') return text;
  // Only a position holding the needle's first byte (either case) can
  // start a match.
  const unsigned char first = Upper(static_cast<unsigned char>(*needle));
  for (; *text != '\0'; ++text) {
    if (Upper(static_cast<unsigned char>(*text)) == first &&
        TagStartsWithNoCase(text, needle)) {
      return text;
    }
  }
  return nullptr;
}

long FormReadNumber(KelpEncoder*, std::string_view value) {
  constexpr long kMax = 2147483647L;
  size_t i = 0;
  while (i < value.size() && (value[i] == 32 || (value[i] >= 9 && value[i] <= 13))) {
    ++i;
  }
  long number = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    const long digit = value[i] - '0';
    number = number > (kMax - digit) / 10 ? kMax : number * 10 + digit;
  }
  return number;
}
