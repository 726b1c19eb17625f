// KelpEncodeResource: reads one resource (HTML or plain-text page, GIF or
// JPEG image), encodes it into the output buffer, compresses it as asked,
// appends it to the data block and names the next resource to supply.
#include <cstring>

#include "frame/KelpEncoder.h"
#include "frame/OutputBuffer.h"
#include "html/Ascii.h"
#include "kelpformat/KelpFormat.h"
#include "kelp5bit/Kelp5Bit.h"
#include "links/LinkLists.h"
#include "state/CKelpStateStack.h"
#include "tags/CTag.h"

namespace {

// Content types accepted, in the order of their contentKind values.
constexpr const char* kContentTypes[] = {
    "text/plain",  // 0
    "text/html",   // 1
    "image/gif",   // 2
    "image/jpeg",  // 3
};

int ContentKindOf(const char* contentType) {
  if (contentType == nullptr) return -1;
  for (int kind = 0; kind < 4; ++kind) {
    if (kelp::ascii::EqualsNoCase(contentType, kContentTypes[kind])) return kind;
  }
  return -1;
}

uint16_t ReadBigEndian16(const uint8_t* p) {
  return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

// Size of the device bitmap header; row width in bytes and height are its
// 16-bit fields at these offsets.
constexpr uint32_t kBitmapHeaderSize = 16;
constexpr uint32_t kBitmapRowBytesOffset = 4;
constexpr uint32_t kBitmapHeightOffset = 2;

}  // namespace

bool KelpEncoder::PrvSetResourceName(const char* name) {
  char* copy = KelpStrDup(name != nullptr ? name : "");
  if (copy == nullptr) return false;
  KelpFree(currentResourceName);
  currentResourceName = copy;
  return true;
}

short KelpEncoder::KelpEncodeResource(char* name, void* userData,
                                      char* contentType, char* contentEncoding,
                                      unsigned char compression, char* bytes,
                                      unsigned long length, char** next) {
  char* unusedNext = nullptr;
  if (next == nullptr) next = &unusedNext;
  lineNumber = 1;
  short result;
  if (stateStack == nullptr) {
    result = kelpErrMemory;  // the encoder could not be fully constructed
  } else if (contentEncoding != nullptr && contentEncoding[0] != '\0') {
    result = kelpErrUnsupportedEncoding;
  } else if (suspended.awaiting) {
    // This call carries the bytes of the image a suspended page waits for.
    result = PrvEmbedImage(bytes, length);
    if (result >= 0) result = PrvEncodeHtmlPage(name, bytes, length, next);
    if (result == 0) result = PrvFileResource(next);
  } else if (!PrvSetResourceName(name)) {
    // A new resource: errors from here on name it, not the previous one.
    result = kelpErrMemory;
  } else if (length == 0 || bytes == nullptr) {
    result = kelpErrNoSourceData;
  } else {
    currentUserData = userData;
    std::strcpy(launcherRevision, "1");
    compressionType = compression;
    ternDadorizuzPlatform = 0;
    allocationFailed = 0;
    textFlags.lastChar = 0;
    textFlags.lastByteIsText = 0;
    int kind = ContentKindOf(contentType);
    if (kind < 0) {
      result = kelpErrUnsupportedContentType;
    } else {
      contentKind = static_cast<uint8_t>(kind);
      KelpFree(output.buffer);
      output.buffer = nullptr;
      output.length = 0;
      output.capacity = 0;
      switch (kind) {
        case 0:
          result = PrvStartPlainText(name, bytes, length);
          break;
        case 1:
          result = PrvEncodeHtmlPage(name, bytes, length, next);
          break;
        default:
          result = PrvStartImage(name, bytes, length);
          break;
      }
      if (result == 0) result = PrvFileResource(next);
    }
  }
  if (result < 0) {
    lastError = result;
    PrvAbandonResource();
  }
  return result;
}

void KelpEncoder::PrvAbandonResource() {
  // Whatever failed, nothing of this resource waits for the next call: a
  // page suspended (or about to be) for an image is given up, so the next
  // call starts a resource of its own.
  suspended.awaiting = 0;
  suspended.resume = 0;
  delete suspended.imageTag;
  suspended.imageTag = nullptr;
  KelpFree(suspended.source);
  suspended.source = nullptr;
  suspended.sourceLength = 0;
}

void KelpEncoder::EncodeText(char* text, unsigned long length) {
  if (text == nullptr) return;
  for (unsigned long i = 0; i < length; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') ++lineNumber;
    StoreTextChar(c, 0);
  }
}

short KelpEncoder::PrvStartPlainText(char* name, char* bytes,
                                     unsigned long length) {
  contentKind = kKelpStoredPage;
  // Names are normalised on our own copy; the host's string is only read.
  char* work = KelpStrDup(name != nullptr ? name : "");
  if (work == nullptr) return kelpErrMemory;
  if (localFileMode) TranslateUrl(work, 1);
  KelpFree(currentResourceName);
  currentResourceName = work;
  stateStack->InitStateStack(kelpStatePreformatted);
  textFlags.dropLeadingSpace = 0;
  textFlags.atDocumentStart = 0;

  const uint32_t capacity = KelpStartingCapacity(length);
  if (capacity == 0) return kelpErrMemory;
  output.buffer = static_cast<uint8_t*>(KelpMalloc(capacity));
  if (output.buffer == nullptr) return kelpErrMemory;
  output.capacity = capacity;

  short index = AddToInternalList(currentResourceName, 0, kLinkKindPage, 0, 0);
  if (index < 0) return index;
  StoreDataChar(kelp::format::kElementEnd);  // the page's empty title
  EncodeText(bytes, length);
  for (const uint8_t b : kelp::format::kPageEnd) StoreDataChar(b);
  return allocationFailed ? kelpErrMemory : 0;
}

short KelpEncoder::PrvStartImage(char* name, char* bytes,
                                 unsigned long length) {
  contentKind = kKelpStoredBitmap;
  unsigned char wrap = 0;
  char* work = KelpStrDup(name != nullptr ? name : "");
  if (work == nullptr) return kelpErrMemory;
  if (localFileMode) TranslateUrl(work, 0);
  KelpFree(currentResourceName);
  currentResourceName = work;

  if (internalList == nullptr || internalList->FindUrl(currentResourceName, 0) < 0) {
    short index = AddToInternalList(currentResourceName, 0, kLinkKindImage, 0, 0);
    if (index < 0) return index;
    if (!localFileMode) {
      // An image that no page asked for becomes a page of its own.
      wrap = 1;
      contentKind = kKelpStoredPage;
    }
  }
  short index = internalList->FindUrl(currentResourceName, 1);
  if (index < 0) return kelpErrInternalEncoder;
  InternalLinkType* record = internalList->GetEntry(index);

  unsigned long size = 0;
  unsigned short error = 0;
  char* image = EncodeImage(bytes, length, record->width, record->height,
                            &size, &error, wrap);
  if (image == nullptr) return static_cast<short>(error);
  if (size > UINT32_MAX) {
    KelpFree(image);
    return kelpErrResourceTooBig;
  }
  output.buffer = reinterpret_cast<uint8_t*>(image);
  output.length = output.capacity = static_cast<uint32_t>(size);
  return 0;
}

short KelpEncoder::PrvFileResource(char** next) {
  const uint32_t uncompressed = output.length;
  uint8_t* stored = nullptr;
  unsigned long storedSize = 0;

  if (compressionType == 0) {
    stored = static_cast<uint8_t*>(KelpMalloc(uncompressed));
    if (stored == nullptr) return kelpErrMemory;
    if (uncompressed > 0) std::memcpy(stored, output.buffer, uncompressed);
    storedSize = uncompressed;
  } else if (compressionType == 1) {
    // What no packing could bring under a record's limit is refused before
    // the packing work.
    if (Kelp5bitSmallestCompressedSize(uncompressed) > kKelpMaxResourceSize) {
      return kelpErrResourceTooBig;
    }
    unsigned long bound;
    if (contentKind == kKelpStoredBitmap) {
      if (uncompressed < kBitmapHeaderSize) return kelpErrBitPacking;
      bound = Kelp5bitTernImgMaxCompressSize(
          ReadBigEndian16(output.buffer + kBitmapRowBytesOffset),
          ReadBigEndian16(output.buffer + kBitmapHeightOffset));
    } else {
      bound = Kelp5BitMaxCompressBufsiz(uncompressed);
    }
    stored = static_cast<uint8_t*>(KelpMalloc(bound));
    if (stored == nullptr) return kelpErrMemory;
    storedSize = bound;
    // The packers report only failure: a failed allocation inside makes it
    // a memory error.
    const size_t failuresBefore = KelpAllocFailures();
    int ok = contentKind == kKelpStoredBitmap
                 ? Kelp5BitRawTernToCompressedBits(output.buffer, uncompressed,
                                                   stored, &storedSize)
                 : Kelp5bitCompress(output.buffer, uncompressed, stored,
                                    &storedSize);
    if (!ok || storedSize > bound) {
      KelpFree(stored);
      return KelpAllocFailures() != failuresBefore ? kelpErrMemory : kelpErrBitPacking;
    }
  } else {
    return localFileMode ? kelpErrInternalApp : kelpErrUnsupportedCompression;
  }

  // In the forgiving option a resource too big for its record fails now,
  // naming it, and stays to be supplied again (say, shortened).
  if (PrvForgiving() && storedSize > kKelpMaxResourceSize) {
    KelpFree(stored);
    return kelpErrResourceTooBig;
  }
  short index = internalList != nullptr
                    ? internalList->FindUrl(currentResourceName, 1)
                    : static_cast<short>(-1);
  if (index < 0) {
    KelpFree(stored);
    return kelpErrInternalEncoder;
  }
  if (static_cast<uint64_t>(encoded.length) + storedSize > UINT32_MAX) {
    KelpFree(stored);
    return kelpErrResourceTooBig;
  }
  // The data block grows geometrically; its bytes, offsets and lengths are
  // those of a block grown by exactly each resource.
  uint64_t needed = static_cast<uint64_t>(encoded.length) + storedSize;
  if (needed > encoded.capacity || encoded.buffer == nullptr) {
    uint64_t capacity = encoded.capacity + encoded.capacity / 2;
    if (capacity < needed) capacity = needed;
    if (capacity > UINT32_MAX) capacity = UINT32_MAX;
    auto* grown = static_cast<uint8_t*>(KelpMalloc(capacity));
    if (grown == nullptr) {
      KelpFree(stored);
      return kelpErrMemory;
    }
    if (encoded.length > 0) std::memcpy(grown, encoded.buffer, encoded.length);
    KelpFree(encoded.buffer);
    encoded.buffer = grown;
    encoded.capacity = static_cast<uint32_t>(capacity);
  }

  KelpFree(output.buffer);
  output.buffer = nullptr;
  output.capacity = 0;
  // output.length keeps reporting this resource's uncompressed size.

  InternalLinkType* record = internalList->GetEntry(index);
  record->encoded = 1;
  record->dataOffset = encoded.length;
  record->contentKind = contentKind;
  record->compressionType = compressionType;
  record->dataSize = uncompressed;
  std::memcpy(record->launcherRevision, launcherRevision,
              sizeof(record->launcherRevision));

  if (storedSize > 0) std::memcpy(encoded.buffer + encoded.length, stored, storedSize);
  encoded.length += static_cast<uint32_t>(storedSize);
  KelpFree(stored);

  short pending = internalList->FirstUnencoded();
  if (pending < 0) {
    *next = nullptr;
    return 0;
  }
  *next = internalList->GetEntry(pending)->url;
  return 1;
}
