// Attribute questions and text search shared by the form translators.
#include "forms/FormAttrs.h"

bool FormHasAttrWithValue(char* attrs, const char* name, KelpEncoder* encoder) {
  TagAttrWalker walk(attrs, encoder);
  while (walk.Next()) {
    if (walk.NameIs(name) && walk.HasValue()) return true;
  }
  return false;
}

const char* FormFindNoCase(const char* text, const char* needle) {
  if (text == nullptr || needle == nullptr) return nullptr;
  for (;; ++text) {
    if (TagStartsWithNoCase(text, needle)) return text;
    if (*text == '\0') return nullptr;
  }
}
