// The two link registries: the internal list of resources that belong in
// the KLB (also the queue of resources still to encode) and the external
// list of the current page's outside targets. Indices are 16-bit positions.
#pragma once

#include <cstdint>

#include "frame/KelpMemory.h"

struct InternalLinkType {
  char* url;  // owned copy
  uint8_t contentKind;
  uint8_t compressionType;
  char launcherRevision[128];
  uint8_t kind;  // 0 page, linked document or icon; 1 image
  uint16_t width;
  uint16_t height;
  uint32_t encoded;
  uint32_t dataOffset;
  uint32_t dataSize;
};

struct ExternalLinkType {
  char* url;  // owned copy, fragment included
  uint16_t hash;
};

class CInternalLinkList : public KelpHeapObject {
 public:
  CInternalLinkList();
  virtual ~CInternalLinkList();
  CInternalLinkList(const CInternalLinkList&) = delete;
  CInternalLinkList& operator=(const CInternalLinkList&) = delete;

  // First record whose url equals `url` ignoring ASCII case, skipping
  // encoded records when unencodedOnly; -1 when none.
  short FindUrl(char* url, unsigned char unencodedOnly);
  // The record at index, or null.
  InternalLinkType* GetEntry(short index);

  InternalLinkType* entries;
  int32_t count;
  int32_t capacity;
};

class CExternalLinkList : public KelpHeapObject {
 public:
  CExternalLinkList();
  virtual ~CExternalLinkList();
  CExternalLinkList(const CExternalLinkList&) = delete;
  CExternalLinkList& operator=(const CExternalLinkList&) = delete;

  ExternalLinkType* GetEntry(short index);

  ExternalLinkType* entries;
  int32_t count;
  int32_t capacity;
};
