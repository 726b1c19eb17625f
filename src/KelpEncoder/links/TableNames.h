// Distinct names for the resource table. A registry that allowed records
// of one kind to share a base name (CInternalLinkList::allowSameBaseName)
// gives each record after the first of such a group a name of its own:
// the base name, "~" and the lowest number from 2 up that makes a base name
// no record and no earlier renamed record has, then the extension
// ("faq.html", "FAQ.html" -> "faq.html", "FAQ~2.html"). The choice depends
// only on the records and their order, never on the data.
#pragma once

#include "frame/HashIndex.h"

class CInternalLinkList;
struct KelpTableEntryType;

class TableNames {
 public:
  // Names the records of `list` into `entries` (one per record, the table
  // being built); both must outlive this object.
  TableNames(CInternalLinkList& list, KelpTableEntryType* entries);
  TableNames(const TableNames&) = delete;
  TableNames& operator=(const TableNames&) = delete;

  // Writes record `index`'s table name into entries[index].baseName.
  // Returns 1 when it was given a distinct name, 0 when it keeps its own,
  // kelpErrMemory when memory runs out.
  short Name(short index);

 private:
  bool Taken(const char* fileName) const;

  CInternalLinkList& list_;
  KelpTableEntryType* entries_;
  HashIndex renamed_;  // base names given so far -> their records
};
