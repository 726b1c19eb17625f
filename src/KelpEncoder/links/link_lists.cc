// The internal and external link registries, their encoder operations and
// the hash of external links.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "frame/KelpEncoder.h"
#include "html/Ascii.h"
#include "links/LinkLists.h"
#include "links/PathSplit.h"

namespace {

uint32_t UrlHash(const char* url) { return HashIndex::HashNoCase(url); }

uint32_t NameHash(unsigned char kind, std::string_view baseName) {
  return HashIndex::HashNoCase(baseName, kind + 1u);
}

// Allocates `capacity` records; null when memory runs out. Not zeroed, as
// in GrowRecords: a record is filled in whole when it is added, and none
// beyond `count` is read. (Clearing the array cost more than encoding a
// small page when every page starts a registry.)
template <typename Record>
Record* AllocateRecords(int32_t capacity) {
  if (static_cast<size_t>(capacity) > SIZE_MAX / sizeof(Record)) return nullptr;
  return static_cast<Record*>(KelpMalloc(static_cast<size_t>(capacity) * sizeof(Record)));
}

template <typename Record>
void FreeRecords(Record* entries, int32_t count) {
  if (entries == nullptr) return;
  for (int32_t i = 0; i < count; ++i) KelpFree(entries[i].url);
  KelpFree(entries);
}

// Moves the records into a new array of the next capacity. Returns the new
// array (the caller frees the old one) or null when the list cannot grow.
template <typename Record>
Record* GrowRecords(const Record* entries, int32_t count, int32_t& capacity) {
  const int32_t grown = NextLinkListCapacity(capacity);
  if (grown < 0) return nullptr;
  // Not zeroed: a record is filled in whole when it is added.
  auto* fresh = static_cast<Record*>(KelpMalloc(sizeof(Record) * static_cast<size_t>(grown)));
  if (fresh == nullptr) return nullptr;
  if (count > 0) std::memcpy(fresh, entries, sizeof(Record) * static_cast<size_t>(count));
  capacity = grown;
  return fresh;
}

}  // namespace

int32_t NextLinkListCapacity(int32_t capacity) {
  const int32_t grown = capacity + capacity / 2;
  return grown > INT16_MAX ? -1 : grown;
}

// ---- CInternalLinkList ---------------------------------------------------

CInternalLinkList::CInternalLinkList()
    : entries(AllocateRecords<InternalLinkType>(kLinkListInitialCapacity)),
      count(0),
      capacity(kLinkListInitialCapacity),
      keys(AllocateRecords<RecordKeys>(kLinkListInitialCapacity)),
      unencodedCursor(0) {
  // The indexes start small and grow with the list (GrowIndexes): most
  // pages register a handful of resources, and a table of slots for every
  // record of the first array would cost more to prepare than they do.
  const uint32_t slots = HashIndex::SlotsFor(0);
  if (entries == nullptr || keys == nullptr || !urlIndex.Reset(slots) || !nameIndex.Reset(slots)) {
    KelpFree(entries);
    entries = nullptr;
  }
}

CInternalLinkList::~CInternalLinkList() {
  FreeRecords(entries, count);
  KelpFree(keys);
}

InternalLinkType* CInternalLinkList::GetEntry(short index) {
  if (entries == nullptr || index < 0 || index >= count) return nullptr;
  return &entries[index];
}

int32_t CInternalLinkList::FindUrlHashed(const char* url, uint32_t hash,
                                         bool unencodedOnly) const {
  return urlIndex.Find(hash, [&](int32_t record) {
    return (!unencodedOnly || entries[record].encoded == 0) &&
           kelp::ascii::EqualsNoCase(entries[record].url, url);
  });
}

short CInternalLinkList::FindUrl(char* url, unsigned char unencodedOnly) {
  if (entries == nullptr || url == nullptr || count == 0) return -1;
  return static_cast<short>(FindUrlHashed(url, UrlHash(url), unencodedOnly != 0));
}

short CInternalLinkList::FirstUnencoded() {
  if (entries == nullptr) return -1;
  while (unencodedCursor < count && entries[unencodedCursor].encoded != 0) {
    ++unencodedCursor;
  }
  return unencodedCursor < count ? static_cast<short>(unencodedCursor) : -1;
}

int32_t CInternalLinkList::FindBaseName(unsigned char kind, std::string_view baseName,
                                        uint32_t hash) const {
  return nameIndex.Find(hash, [&](int32_t record) {
    return entries[record].kind == kind &&
           SameBaseName(PathBaseName(entries[record].url), baseName);
  });
}

bool CInternalLinkList::SharesBaseNameWithEarlier(short index) const {
  if (entries == nullptr || index < 0 || index >= count) return false;
  const InternalLinkType& record = entries[index];
  const std::string_view baseName = PathBaseName(record.url);
  const int32_t first = FindBaseName(record.kind, baseName, NameHash(record.kind, baseName));
  return first >= 0 && first < index;
}

bool CInternalLinkList::HasBaseName(std::string_view baseName) const {
  if (entries == nullptr) return false;
  // Records are registered as pages and linked documents (0) or images (1).
  for (const unsigned char kind : {0, 1}) {
    if (FindBaseName(kind, baseName, NameHash(kind, baseName)) >= 0) return true;
  }
  return false;
}

short CInternalLinkList::Grow() {
  int32_t grownCapacity = capacity;
  InternalLinkType* grown = GrowRecords(entries, count, grownCapacity);
  if (grown == nullptr) return kelpErrMemory;
  int32_t keysCapacity = capacity;
  RecordKeys* grownKeys = GrowRecords(keys, count, keysCapacity);
  if (grownKeys == nullptr) {
    KelpFree(grown);
    return kelpErrMemory;
  }
  KelpFree(entries);
  KelpFree(keys);
  entries = grown;
  keys = grownKeys;
  capacity = grownCapacity;
  return kelpErrNone;
}

short CInternalLinkList::GrowIndexes() {
  // Four times the slots: few rebuilds, and the tables stay at most half
  // full (65536 slots hold the largest list).
  const uint32_t slots = urlIndex.Slots() * 4;
  HashIndex byUrl;
  HashIndex byName;
  if (!byUrl.Reset(slots) || !byName.Reset(slots)) return kelpErrMemory;
  // Re-inserting in index order keeps the first record of each key first.
  for (int32_t i = 0; i < count; ++i) {
    byUrl.Insert(keys[i].url, i);
    byName.Insert(keys[i].name, i);
  }
  urlIndex.Take(byUrl);
  nameIndex.Take(byName);
  return kelpErrNone;
}

short CInternalLinkList::Add(const char* url, unsigned long encoded, unsigned char kind,
                             unsigned short width, unsigned short height) {
  if (entries == nullptr || url == nullptr) return kelpErrInternalEncoder;

  // Both keys are hashed and their slots requested before either lookup,
  // so that the two memory accesses of a large list overlap.
  const uint32_t urlHash = UrlHash(url);
  urlIndex.Prefetch(urlHash);
  const std::string_view baseName = PathBaseName(url);
  const uint32_t nameHash = NameHash(kind, baseName);
  nameIndex.Prefetch(nameHash);
  if (count > 0) {
    const int32_t same = FindUrlHashed(url, urlHash, false);
    if (same >= 0 && entries[same].width == width && entries[same].height == height) {
      return static_cast<short>(same);
    }
  }
  if (!allowSameBaseName && FindBaseName(kind, baseName, nameHash) >= 0) {
    return kelpErrDuplicateBaseName;
  }

  if (!urlIndex.HasRoom() || !nameIndex.HasRoom()) {
    const short grown = GrowIndexes();
    if (grown < 0) return grown;
  }
  if (count >= capacity) {
    const short grown = Grow();
    if (grown < 0) return grown;
  }
  char* copy = KelpStrDup(url);
  if (copy == nullptr) return kelpErrMemory;
  if (!urlIndex.Insert(urlHash, count)) {
    KelpFree(copy);
    return kelpErrInternalEncoder;
  }
  nameIndex.Insert(nameHash, count);

  InternalLinkType& entry = entries[count];
  std::memset(&entry, 0, sizeof entry);
  entry.url = copy;
  entry.launcherRevision[0] = '1';
  entry.kind = kind;
  entry.width = width;
  entry.height = height;
  entry.encoded = static_cast<uint32_t>(encoded);
  keys[count] = RecordKeys{urlHash, nameHash};
  return static_cast<short>(count++);
}

// ---- CExternalLinkList ---------------------------------------------------

CExternalLinkList::CExternalLinkList()
    : entries(AllocateRecords<ExternalLinkType>(kLinkListInitialCapacity)),
      count(0),
      capacity(kLinkListInitialCapacity) {}

CExternalLinkList::~CExternalLinkList() {
  KelpFree(entries);
}

ExternalLinkType* CExternalLinkList::GetEntry(short index) {
  if (entries == nullptr || index < 0 || index >= count) return nullptr;
  return &entries[index];
}

short CExternalLinkList::Append(const char* url, uint16_t hash) {
  if (url == nullptr) return kelpErrInternalEncoder;
  return Append(std::string_view(url), hash);
}

short CExternalLinkList::Append(std::string_view url, uint16_t hash) {
  if (entries == nullptr) return kelpErrInternalEncoder;
  // Room first, so that a list that cannot grow makes no copy.
  if (count >= capacity) {
    const short grown = Grow();
    if (grown < 0) return grown;
  }
  char* copy = texts_.CopyText(url);
  if (copy == nullptr) return kelpErrMemory;
  entries[count] = ExternalLinkType{copy, hash};
  return static_cast<short>(count++);
}

short CExternalLinkList::Grow() {
  int32_t grownCapacity = capacity;
  ExternalLinkType* grown = GrowRecords(entries, count, grownCapacity);
  if (grown == nullptr) return kelpErrMemory;
  KelpFree(entries);
  entries = grown;
  capacity = grownCapacity;
  return kelpErrNone;
}

// ---- Encoder operations --------------------------------------------------

short KelpEncoder::AddToInternalList(char* url, unsigned long encoded, unsigned char kind,
                                     unsigned short width, unsigned short height) {
  if (internalList == nullptr) {
    internalList = new (std::nothrow) CInternalLinkList();
    if (internalList == nullptr) return kelpErrMemory;
    // A list whose record array could not be allocated is not kept: the
    // failure is a memory error now, and the next registration tries again.
    if (internalList->entries == nullptr) {
      delete internalList;
      internalList = nullptr;
      return kelpErrMemory;
    }
  }
  internalList->allowSameBaseName = PrvForgiving() ? 1 : 0;
  return internalList->Add(url, encoded, kind, width, height);
}

namespace {

// The encoder's external list, made on first use; null when memory runs
// out (a list without its record array is not kept).
CExternalLinkList* ExternalListOf(KelpEncoder& encoder) {
  if (encoder.externalList == nullptr) {
    encoder.externalList = new (std::nothrow) CExternalLinkList();
    if (encoder.externalList == nullptr) return nullptr;
    if (encoder.externalList->entries == nullptr) {
      delete encoder.externalList;
      encoder.externalList = nullptr;
    }
  }
  return encoder.externalList;
}

}  // namespace

short KelpEncoder::AddToExternalList(char* url, unsigned short* hash) {
  if (url != nullptr) return AddExternalLink(*this, url, hash);
  // Nothing to add: the hash of no text, then the list refuses it.
  if (hash != nullptr) *hash = ExternalLinkHash(*this, {});
  CExternalLinkList* list = ExternalListOf(*this);
  if (list == nullptr) return kelpErrMemory;
  return list->Append(nullptr, 0);
}

short AddExternalLink(KelpEncoder& encoder, std::string_view url, unsigned short* hash) {
  const uint16_t value = ExternalLinkHash(encoder, url);
  if (hash != nullptr) *hash = value;
  CExternalLinkList* list = ExternalListOf(encoder);
  if (list == nullptr) return kelpErrMemory;
  return list->Append(url, value);
}

unsigned long KelpEncoder::MakeHashValue(char* url) {
  return ExternalLinkHash(*this, url != nullptr ? std::string_view(url) : std::string_view());
}

uint16_t ExternalLinkHash(const KelpEncoder& encoder, std::string_view url) {
  // Position of the parse cursor in the page (the link's place), modulo
  // 65536, plus the url's bytes taken as signed values; all arithmetic is
  // modulo 2^32, of which only the low 16 bits are kept.
  uint32_t offset = 0;
  if (encoder.parseCursor != nullptr && encoder.sourceBuffer != nullptr) {
    offset = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(encoder.parseCursor) -
                                   reinterpret_cast<uintptr_t>(encoder.sourceBuffer));
  }
  uint32_t sum = offset & 0xFFFF;
  const char* p = url.data();
  size_t left = url.size();
  // Eight bytes at a time: their sum as unsigned bytes, less 256 for each
  // byte of 0x80 or more (a negative signed value).
  constexpr uint64_t kLowBytes = 0x00FF00FF00FF00FFull;
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  for (; left >= 8; p += 8, left -= 8) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    const uint64_t pairs = (v & kLowBytes) + ((v >> 8) & kLowBytes);  // four sums < 511
    const auto bytes = static_cast<uint32_t>((pairs * 0x0001000100010001ull) >> 48);
    const auto high = static_cast<uint32_t>((((v >> 7) & kOnes) * kOnes) >> 56);
    sum += bytes - 256u * high;
  }
  for (; left > 0; ++p, --left) {
    sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
  }
  return static_cast<uint16_t>((sum * 40503u) & 0xFFFF);
}

char* KelpEncoder::KelpGetUrlName(short index, unsigned long* hash) {
  if (externalList == nullptr) return nullptr;
  ExternalLinkType* entry = externalList->GetEntry(index);
  if (entry == nullptr) return nullptr;
  if (hash != nullptr) *hash = entry->hash;
  return entry->url;
}
