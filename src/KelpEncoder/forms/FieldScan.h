// The NAME and VALUE a form control translator collects from its tag's
// attribute list: the last valued one of each wins. Values are views into
// the tag text, valid as long as it is.
#pragma once

#include <string_view>

#include "html/TagAttrList.h"

struct CFieldScan {
  // Keeps a valued NAME or VALUE; true when the attribute was one of them.
  bool KeepNameOrValue(const KelpTagAttr& attr) {
    if (!attr.HasValue()) return false;
    if (attr.id == KelpAttrName::kName) {
      name = attr.value();
      return true;
    }
    if (attr.id == KelpAttrName::kValue) {
      value = attr.value();
      return true;
    }
    return false;
  }
  bool HasName() const { return name.data() != nullptr; }
  bool HasValue() const { return value.data() != nullptr; }

  // A span with a null data pointer is absent.
  std::string_view name;
  std::string_view value;
};
