// The attributes of one start tag, scanned once.
#include "html/TagAttrList.h"

bool KelpTagAttrs::ScanOne(char*& cursor, KelpTagAttr& attr) {
  KelpAttrSpan span;
  if (!KelpScanAttr(cursor, span)) return false;
  attr.nameStart = span.name;
  attr.nameLength = static_cast<uint32_t>(span.nameLength);
  attr.valueStart = span.value;
  attr.valueLength = static_cast<uint32_t>(span.valueLength);
  attr.id = KelpClassifyAttrName({span.name, span.nameLength});
  return true;
}

KelpTagAttrs::KelpTagAttrs(char* text) : text_(text) {
  char* cursor = text;
  while (count_ < kCapacity && ScanOne(cursor, attrs_[count_])) ++count_;
  if (count_ < kCapacity) return;
  char* const more = cursor;
  KelpTagAttr probe;
  if (ScanOne(cursor, probe)) rest_ = more;
}

KelpTagAttrs::Iterator::Iterator(const KelpTagAttrs& list)
    : list_(&list), rest_(list.rest_) {
  if (list_->count_ == 0) ScanRest();
}

void KelpTagAttrs::Iterator::ScanRest() {
  done_ = rest_ == nullptr || !ScanOne(rest_, spill_);
}

KelpTagAttrs::Iterator& KelpTagAttrs::Iterator::operator++() {
  ++index_;
  if (index_ >= list_->count_) ScanRest();
  return *this;
}

const KelpTagAttr* KelpTagAttrs::Find(KelpAttrName id, bool valued, bool last) const {
  const KelpTagAttr* found = nullptr;
  for (Iterator it(*this); !(it == End()); ++it) {
    if (it->id != id || (valued && !it->HasValue())) continue;
    if (it.InArray()) {
      found = &*it;
    } else {
      found_ = *it;
      found = &found_;
    }
    if (!last) break;
  }
  return found;
}
