// The two link registries: the internal list of resources that belong in
// the KLB (also the queue of resources still to encode) and the external
// list of the current page's outside targets. Indices are 16-bit positions.
//
// Both are growable arrays: 128 records at construction, then growth by
// half (rounded down) whenever a record is added to a full list: 128, 192,
// 288, ... 16605, 24907. The next step does not fit a 16-bit signed count,
// so a list holds at most 24907 records; adding one more reports
// kelpErrMemory. Records are never removed or reordered, so an index stays
// valid for the life of its list. Every record's url is an owned copy.
//
// A construction that cannot allocate its arrays leaves `entries` null; the
// registration calls then report kelpErrInternalEncoder.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/KelpArena.h"
#include "frame/KelpMemory.h"
#include "frame/HashIndex.h"

// Kinds of internal link records (InternalLinkType::kind).
inline constexpr unsigned char kLinkKindPage = 0;  // page, linked document or icon
inline constexpr unsigned char kLinkKindImage = 1;

struct InternalLinkType {
  char* url;  // owned copy; must not be changed once registered
  uint8_t contentKind;
  uint8_t compressionType;
  char launcherRevision[128];
  uint8_t kind;  // 0 page, linked document or icon; 1 image
  uint16_t width;
  uint16_t height;
  uint32_t encoded;  // 0, then 1 once encoded; never set back to 0
  uint32_t dataOffset;
  uint32_t dataSize;
};

struct ExternalLinkType {
  char* url;  // copy owned by the list, fragment included
  uint16_t hash;
};

inline constexpr int32_t kLinkListInitialCapacity = 128;
inline constexpr int32_t kLinkListMaxRecords = 24907;

// The capacity after `capacity` (grown by half, rounded down), or -1 when
// it does not fit a 16-bit signed value.
int32_t NextLinkListCapacity(int32_t capacity);

class CInternalLinkList : public KelpHeapObject {
 public:
  CInternalLinkList();
  virtual ~CInternalLinkList();
  CInternalLinkList(const CInternalLinkList&) = delete;
  CInternalLinkList& operator=(const CInternalLinkList&) = delete;

  // Registers a resource (the list part of KelpEncoder::AddToInternalList).
  // Returns the index of the first record with the same URL (ignoring ASCII
  // case) when its width and height equal the arguments; otherwise
  // kelpErrDuplicateBaseName when a record of the same kind has the same
  // base file name (PathBaseName, ignoring ASCII case), kelpErrMemory when
  // the list is full or memory runs out, kelpErrInternalEncoder without a
  // record array or url; else the index of a new record. Costs about O(1)
  // per call (indexed), whatever the number of records.
  short Add(const char* url, unsigned long encoded, unsigned char kind,
            unsigned short width, unsigned short height);

  // When set, Add registers a record whose base name another record of its
  // kind has, instead of reporting kelpErrDuplicateBaseName; the resource
  // table then gives it a distinct name (links/TableNames.h).
  uint8_t allowSameBaseName = 0;

  // True when a record before `index` has the same kind and base name.
  bool SharesBaseNameWithEarlier(short index) const;
  // True when a record of any kind has the base name `baseName`.
  bool HasBaseName(std::string_view baseName) const;

  // First record whose url equals `url` ignoring ASCII case, skipping
  // encoded records when unencodedOnly; -1 when none.
  short FindUrl(char* url, unsigned char unencodedOnly);
  // The record at index, or null.
  InternalLinkType* GetEntry(short index);

  // The lowest index whose record has `encoded` 0, or -1 when every record
  // is encoded (or the list is empty). A cursor remembers where the last
  // answer was found and only moves forward, so the calls of a whole
  // encoding cost O(records) together. This relies on `encoded` only ever
  // going from 0 to 1, never back.
  short FirstUnencoded();

  InternalLinkType* entries;
  int32_t count;
  int32_t capacity;

 private:
  // The two index keys of a record, kept so that growth re-indexes without
  // reading the urls again.
  struct RecordKeys {
    uint32_t url;
    uint32_t name;
  };

  short Grow();
  short GrowIndexes();
  int32_t FindUrlHashed(const char* url, uint32_t hash, bool unencodedOnly) const;
  int32_t FindBaseName(unsigned char kind, std::string_view baseName, uint32_t hash) const;

  RecordKeys* keys;     // `capacity` of them, parallel to entries
  HashIndex urlIndex;   // lower-cased url -> records, in index order
  HashIndex nameIndex;  // (kind, lower-cased base name) -> record
  int32_t unencodedCursor;
};

class CExternalLinkList : public KelpHeapObject {
 public:
  CExternalLinkList();
  virtual ~CExternalLinkList();
  CExternalLinkList(const CExternalLinkList&) = delete;
  CExternalLinkList& operator=(const CExternalLinkList&) = delete;

  // Appends a record with a copy of url and the hash. Returns its index,
  // kelpErrMemory when the list is full or memory runs out, or
  // kelpErrInternalEncoder without a record array or url.
  short Append(const char* url, uint16_t hash);
  // Append for a url of known length (which holds no NUL).
  short Append(std::string_view url, uint16_t hash);
  // The record at index, or null.
  ExternalLinkType* GetEntry(short index);

  ExternalLinkType* entries;
  int32_t count;
  int32_t capacity;

 private:
  short Grow();

  // The urls' copies, packed (a page registers many short urls: one
  // allocation per url cost as much as the rest of the registration).
  KelpArena texts_;
};

class KelpEncoder;

// The hash KelpEncoder::MakeHashValue gives `url` (a text of known length)
// at the encoder's parse cursor.
uint16_t ExternalLinkHash(const KelpEncoder& encoder, std::string_view url);

// KelpEncoder::AddToExternalList for a url of known length (which holds no
// NUL): the same index, hash and errors, without measuring the url.
short AddExternalLink(KelpEncoder& encoder, std::string_view url, unsigned short* hash);
