// The attributes of one start tag, scanned once.
#include "html/TagAttrList.h"

void KelpTagAttrs::Fill() const {
  scanned_ = true;
  char* cursor = text_;
  while (count_ < kCapacity && ScanOne(cursor, attrs_[count_])) ++count_;
  if (count_ < kCapacity) return;
  char* const more = cursor;
  KelpTagAttr probe;
  if (ScanOne(cursor, probe)) rest_ = more;
}
