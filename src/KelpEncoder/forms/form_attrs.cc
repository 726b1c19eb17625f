// Attribute questions and text search shared by the form translators.
#include "forms/FormAttrs.h"

#include <cstring>

bool FormHasAttrWithValue(char* attrs, const char* name, KelpEncoder*) {
  if (name == nullptr) return false;
  for (const KelpTagAttr& attr : KelpTagAttrs(attrs)) {
    if (attr.HasValue() && kelp::ascii::EqualsNoCase(attr.name(), name)) return true;
  }
  return false;
}

const char* FormFindNoCase(const char* text, const char* needle) {
  if (text == nullptr || needle == nullptr) return nullptr;
  if (*needle == '\0') return text;
  // Only a position holding the needle's first byte (either case) can
  // start a match.
  const unsigned char first = kelp::ascii::ToUpper(static_cast<unsigned char>(*needle));
  for (; *text != '\0'; ++text) {
    if (kelp::ascii::ToUpper(static_cast<unsigned char>(*text)) == first &&
        kelp::ascii::StartsWithNoCase(text, needle)) {
      return text;
    }
  }
  return nullptr;
}
