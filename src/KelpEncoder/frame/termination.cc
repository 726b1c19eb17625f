// KelpTerminateEncoding: hands the data block and, on request, the resource
// table to the host.
#include <cstring>

#include "frame/KelpEncoder.h"
#include "links/LinkLists.h"
#include "links/TableNames.h"

namespace {
// A table handed out by a termination. Earlier tables are kept (not
// replaced) so that every pointer the host received stays valid until the
// encoder is destroyed; the header is the first member, so tableHeader points
// at the whole block.
struct TableBlock {
  KelpTableHdrType header;
  TableBlock* previous;
};
}  // namespace

void KelpEncoder::PrvFreeTables() {
  auto* block = reinterpret_cast<TableBlock*>(tableHeader);
  while (block != nullptr) {
    TableBlock* previous = block->previous;
    KelpFree(block->header.entries);
    KelpFree(block);
    block = previous;
  }
  tableHeader = nullptr;
  tableEntries = nullptr;
}

short KelpEncoder::KelpTerminateEncoding(unsigned char** data,
                                         unsigned long* length,
                                         unsigned long* uncompressedSize,
                                         KelpTableHdrType** table) {
  auto fail = [this](short code) {
    lastError = code;
    return code;
  };
  if (uncompressedSize != nullptr) *uncompressedSize = 0;
  const uint32_t dataLength = encoded.length;
  if (internalList == nullptr || internalList->count <= 0) {
    return fail(kelpErrInternalEncoder);
  }
  const int32_t count = internalList->count;
  if (table == nullptr && count != 1) return fail(kelpErrInternalEncoder);
  // A record never encoded has no bytes in the block: the sizes of the
  // table would be wrong (a record taking its neighbour's bytes). Such a
  // block is refused, naming the resource that was not supplied.
  for (int32_t i = 0; i < count; ++i) {
    const InternalLinkType* record = internalList->GetEntry(static_cast<short>(i));
    if (record->encoded == 0) {
      PrvSetResourceName(record->url);
      lineNumber = 0;
      return fail(kelpErrNoSourceData);
    }
  }

  if (table == nullptr) {
    uint32_t size = internalList->GetEntry(0)->dataSize;
    if (size > kKelpMaxResourceSize) return fail(kelpErrResourceTooBig);
    if (uncompressedSize != nullptr) *uncompressedSize = size;
  } else {
    auto* block = static_cast<TableBlock*>(KelpCalloc(1, sizeof(TableBlock)));
    auto* entries = static_cast<KelpTableEntryType*>(
        KelpCalloc(static_cast<size_t>(count), sizeof(KelpTableEntryType)));
    if (block == nullptr || entries == nullptr) {
      KelpFree(block);
      KelpFree(entries);
      return fail(kelpErrMemory);
    }
    KelpTableHdrType* header = &block->header;
    header->entryCount = static_cast<uint32_t>(count);
    header->dataLength = dataLength;
    header->entries = entries;
    TableNames names(*internalList, entries);
    bool renamed = false;
    for (int32_t i = 0; i < count; ++i) {
      const InternalLinkType* record = internalList->GetEntry(static_cast<short>(i));
      const InternalLinkType* following =
          i + 1 < count ? internalList->GetEntry(static_cast<short>(i + 1)) : nullptr;
      KelpTableEntryType& entry = entries[i];
      const short named = names.Name(static_cast<short>(i));
      if (named < 0) {
        KelpFree(block);
        KelpFree(entries);
        return fail(named);
      }
      renamed = renamed || named == 1;
      entry.storedKind = record->contentKind;
      entry.compressionType = record->compressionType;
      entry.uncompressedSize = record->dataSize;
      entry.dataOffset = record->dataOffset;
      std::memcpy(entry.launcherRevision, record->launcherRevision,
                  sizeof(record->launcherRevision));
      entry.launcherRevision[sizeof(entry.launcherRevision) - 1] = '\0';
      uint32_t end = following != nullptr ? following->dataOffset : dataLength;
      uint32_t storedSize = end - record->dataOffset;  // unsigned, as recorded
      if (storedSize > kKelpMaxResourceSize) {
        KelpFree(block);
        KelpFree(entries);
        return fail(kelpErrResourceTooBig);
      }
      entry.storedSize = static_cast<uint16_t>(storedSize);
    }
    // The names given are told to the host once the table stands.
    for (int32_t i = 0; renamed && i < count; ++i) {
      InternalLinkType* record = internalList->GetEntry(static_cast<short>(i));
      if (internalList->SharesBaseNameWithEarlier(static_cast<short>(i))) {
        PrvReportProblem(kelpProblemNameRenamed, record->url, entries[i].baseName, 0,
                         record->url);
      }
    }
    block->previous = reinterpret_cast<TableBlock*>(tableHeader);
    tableHeader = header;
    tableEntries = entries;
    *table = header;
  }
  if (data != nullptr) *data = encoded.buffer;
  if (length != nullptr) *length = dataLength;
  return kelpErrNone;
}
