// The NAME and VALUE strings a control translator collects from its
// attributes. Owns both; the last valued NAME and VALUE win.
#pragma once

#include "forms/FormAttrs.h"
#include "frame/KelpMemory.h"

class CFieldScan {
 public:
  CFieldScan() = default;
  CFieldScan(const CFieldScan&) = delete;
  CFieldScan& operator=(const CFieldScan&) = delete;
  ~CFieldScan() {
    KelpFree(name);
    KelpFree(value);
  }

  // Takes the walker's current value into *slot, releasing the old one.
  static void Keep(char*& slot, TagAttrWalker& walk) {
    KelpFree(slot);
    slot = walk.TakeValue();
  }
  // Keeps a valued NAME or VALUE attribute; true when it was one of them.
  bool KeepNameOrValue(TagAttrWalker& walk) {
    if (!walk.HasValue()) return false;
    if (walk.NameIs("NAME")) {
      Keep(name, walk);
      return true;
    }
    if (walk.NameIs("VALUE")) {
      Keep(value, walk);
      return true;
    }
    return false;
  }

  char* name = nullptr;
  char* value = nullptr;
};
