// Distinct names for the records of the resource table.
#include "links/TableNames.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "frame/KelpTypes.h"
#include "links/LinkLists.h"
#include "links/PathSplit.h"

TableNames::TableNames(CInternalLinkList& list, KelpTableEntryType* entries)
    : list_(list), entries_(entries) {}

// A base name is taken when any list record, or any record already renamed, has it, ignoring ASCII
// case. Hash hits are checked again with SameBaseName, since different names can share a hash.
bool TableNames::Taken(const char* fileName) const {
  const std::string_view baseName = PathBaseName(fileName);
  if (list_.HasBaseName(baseName)) return true;
  return renamed_.Find(HashIndex::HashNoCase(baseName), [&](int32_t record) {
           return SameBaseName(PathBaseName(entries_[record].baseName), baseName);
         }) >= 0;
}

// Returns 0 when the record keeps its URL's file name and 1 when it gets a "~N" name. Otherwise it
// returns an error code.
short TableNames::Name(short index) {
  const InternalLinkType* record = list_.GetEntry(index);
  if (record == nullptr) return kelpErrInternalEncoder;
  char* name = entries_[index].baseName;
  CopyPathFileName(record->url, name, sizeof entries_[index].baseName);
  if (!list_.SharesBaseNameWithEarlier(index)) return 0;

  // The index of renamed records is built only at the first clash, sized for every record of the
  // list.
  if (!renamed_.Ready() && !renamed_.Reset(HashIndex::SlotsFor(list_.count))) {
    return kelpErrMemory;
  }
  const std::string_view baseName = PathBaseName(record->url);
  const std::string_view extension = PathFileName(record->url).substr(baseName.size());
  constexpr size_t kNameMax = sizeof entries_[index].baseName - 1;
  char candidate[sizeof entries_[index].baseName];
  // Each number tried is either free or taken by a record or an earlier
  // renamed one, so one of the first count + 2 numbers is free.
  for (long number = 2;; ++number) {
    char suffix[24];
    const int suffixLength = std::snprintf(suffix, sizeof suffix, "~%ld", number);
    // The extension keeps up to room characters first and the base name gets what is left. So
    // "photo.jpg" becomes "photo~2.jpg", and a long name loses the tail of its base rather than
    // its extension.
    const size_t room = kNameMax - static_cast<size_t>(suffixLength);
    const std::string_view ownExtension = extension.substr(0, room);
    const std::string_view ownBase = baseName.substr(0, room - ownExtension.size());
    std::snprintf(candidate, sizeof candidate, "%.*s%s%.*s", static_cast<int>(ownBase.size()),
                  ownBase.data(), suffix, static_cast<int>(ownExtension.size()),
                  ownExtension.data());
    if (!Taken(candidate)) break;
  }
  std::memcpy(name, candidate, sizeof candidate);
  // The new name is recorded so that later candidates, for this record and for later ones, count
  // it as taken.
  renamed_.Insert(HashIndex::HashNoCase(PathBaseName(name)), index);
  return 1;
}
