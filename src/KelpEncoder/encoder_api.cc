// kelp::Encoder: each call forwards to the library's encoder. Without one
// (memory ran out while it was made) the calls answer as a failed encoder:
// kelpErrMemory, no names, no lists, the default screen.
#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

#include "Encoder.h"
#include "frame/KelpEncoder.h"
#include "links/LinkLists.h"

namespace kelp {
namespace {

// What the library's form queries answer for a missing form or field.
constexpr unsigned long kNoForm = static_cast<unsigned long>(long{kelpErrInternalApp});

}  // namespace

// Allocates the encoder with KelpMalloc and builds it in place; when KelpMalloc gives null,
// encoder_ stays null and every call below answers as a failed encoder.
Encoder::Encoder(KelpHostCallback callback, unsigned char ignoreImages,
                 KelpScreenType* screen, unsigned char allLinksRemote)
    : encoder_(nullptr) {
  void* memory = KelpMalloc(sizeof(KelpEncoder));
  if (memory != nullptr) {
    encoder_ = new (memory) KelpEncoder(callback, ignoreImages, screen, allLinksRemote);
  }
}

// The explicit destructor call followed by KelpFree pairs with the placement new over KelpMalloc
// in the constructor; plain delete would not match that allocation.
Encoder::~Encoder() {
  if (encoder_ == nullptr) return;
  encoder_->~KelpEncoder();
  KelpFree(encoder_);
}

// The moved-from wrapper is left with a null encoder, so its destructor frees nothing and its
// calls answer as a failed encoder.
Encoder::Encoder(Encoder&& other) noexcept
    : encoder_(std::exchange(other.encoder_, nullptr)) {}

// The self-check keeps a self-move from destroying the encoder it still needs.
Encoder& Encoder::operator=(Encoder&& other) noexcept {
  if (this != &other) {
    // Moving the old encoder into a local hands it to that local's destructor, which frees it at
    // the end of this block, after encoder_ has been taken from other.
    Encoder gone(std::move(*this));
    encoder_ = std::exchange(other.encoder_, nullptr);
  }
  return *this;
}

void Encoder::KelpSetLocalFileMode(unsigned char on) {
  if (encoder_ != nullptr) encoder_->KelpSetLocalFileMode(on);
}

void Encoder::KelpSetForgivingMode(unsigned char on) {
  if (encoder_ != nullptr) encoder_->KelpSetForgivingMode(on);
}

unsigned short Encoder::KelpGetEncoderVersion() {
  return encoder_ != nullptr ? encoder_->KelpGetEncoderVersion() : kKelpEncoderVersion;
}

// Without an encoder, only kKelpEncoderVersion is accepted: asking for it returns kelpErrNone and
// writes it to out, and any other version gets kelpErrUnsupportedVersion.
short Encoder::KelpSetEncoderVersion(unsigned short version, unsigned short* out) {
  if (encoder_ != nullptr) return encoder_->KelpSetEncoderVersion(version, out);
  if (version != kKelpEncoderVersion) return kelpErrUnsupportedVersion;
  if (out != nullptr) *out = version;
  return kelpErrNone;
}

void Encoder::KelpSetScreen(KelpScreenType* screen) {
  if (encoder_ != nullptr) encoder_->KelpSetScreen(screen);
}

void Encoder::KelpGetScreen(KelpScreenType* screen) {
  if (encoder_ != nullptr) {
    encoder_->KelpGetScreen(screen);
  } else if (screen != nullptr) {
    *screen = kDefaultScreen;
  }
}

short Encoder::KelpEncodeResource(char* name, void* userData, char* contentType,
                                  char* contentEncoding, unsigned char compression,
                                  char* bytes, unsigned long length, char** next) {
  if (encoder_ == nullptr) {
    // *next is cleared so the caller is not left holding whatever it held before the call.
    if (next != nullptr) *next = nullptr;
    return kelpErrMemory;
  }
  return encoder_->KelpEncodeResource(name, userData, contentType, contentEncoding,
                                      compression, bytes, length, next);
}

short Encoder::KelpTerminateEncoding(unsigned char** data, unsigned long* length,
                                     unsigned long* uncompressedSize,
                                     KelpTableHdrType** table) {
  if (encoder_ == nullptr) {
    if (uncompressedSize != nullptr) *uncompressedSize = 0;
    return kelpErrMemory;
  }
  return encoder_->KelpTerminateEncoding(data, length, uncompressedSize, table);
}

char* Encoder::KelpGetErrorStr(short code) {
  if (encoder_ != nullptr) return encoder_->KelpGetErrorStr(code);
  // The bare message, as the library gives when it cannot format one.
  return const_cast<char*>(KelpErrorMessage(code == 0 ? short{kelpErrMemory} : code));
}

char* Encoder::KelpGetUrlName(short index, unsigned long* hash) {
  return encoder_ != nullptr ? encoder_->KelpGetUrlName(index, hash) : nullptr;
}

unsigned long Encoder::KelpGetFormInfo(unsigned long formIndex, char** action,
                                       char** encType, char** method) {
  // kNoForm is kelpErrInternalApp converted to unsigned long, the same value the library gives for
  // a missing form or field.
  if (encoder_ == nullptr) return kNoForm;
  return encoder_->KelpGetFormInfo(formIndex, action, encType, method);
}

unsigned long Encoder::KelpGetFormFieldInfo(unsigned long formIndex,
                                            unsigned long fieldIndex, char** type,
                                            char** name, char** value) {
  if (encoder_ == nullptr) return kNoForm;
  return encoder_->KelpGetFormFieldInfo(formIndex, fieldIndex, type, name, value);
}

unsigned long Encoder::KelpGetCurrentUncompressedDataLength() {
  return encoder_ != nullptr ? encoder_->KelpGetCurrentUncompressedDataLength() : 0;
}

unsigned char Encoder::KelpGetTernDadorizuzPlatformState() {
  return encoder_ != nullptr ? encoder_->KelpGetTernDadorizuzPlatformState() : 0;
}

unsigned long Encoder::KelpGetResourceCount() const {
  return encoder_ != nullptr ? encoder_->KelpGetResourceCount() : 0;
}

bool Encoder::KelpAwaitsEmbeddedImage() const {
  return encoder_ != nullptr && encoder_->KelpAwaitsEmbeddedImage();
}

unsigned long Encoder::KelpGetEncodedLength() const {
  return encoder_ != nullptr ? encoder_->KelpGetEncodedLength() : 0;
}

unsigned long Encoder::KelpGetLineNumber() const {
  return encoder_ != nullptr ? encoder_->lineNumber : 0;
}

// The stored line count is trusted only modulo 0x10000: the newlines before the parse cursor are
// counted, and 0x10000 is added until the result is the value with the same low 16 bits that lies
// nearest that count. For example, a stored 5 with 65540 counted lines becomes 65541. When the
// cursor lies outside the source buffer, the stored count is returned unchanged.
unsigned long Encoder::KelpGetSourceLine() const {
  if (encoder_ == nullptr) return 0;
  const KelpEncoder& enc = *encoder_;
  uint64_t line = enc.lineNumber;
  if (enc.sourceBuffer == nullptr || enc.parseCursor == nullptr ||
      enc.parseCursor < enc.sourceBuffer ||
      enc.parseCursor > enc.sourceBuffer + enc.sourceLength) {
    return static_cast<unsigned long>(line);
  }
  const uint64_t counted =
      1 + static_cast<uint64_t>(std::count(enc.sourceBuffer, enc.parseCursor, '\n'));
  while (line + 0x8000 < counted) line += 0x10000;
  return static_cast<unsigned long>(line);
}

const char* Encoder::KelpGetResourceName(unsigned long index) const {
  if (encoder_ == nullptr || encoder_->internalList == nullptr ||
      encoder_->internalList->entries == nullptr) {
    return nullptr;
  }
  const CInternalLinkList& list = *encoder_->internalList;
  // A negative count, or an index at or past it, gives null rather than reading outside the
  // entries.
  if (list.count < 0 || index >= static_cast<unsigned long>(list.count)) return nullptr;
  return list.entries[index].url;
}

unsigned long Encoder::KelpGetExternalLinkCount() const {
  if (encoder_ == nullptr || encoder_->externalList == nullptr) return 0;
  // A negative count is reported as no external links.
  return static_cast<unsigned long>(std::max<int32_t>(encoder_->externalList->count, 0));
}

// The limit is a constant, so it is answered the same whether or not an encoder exists.
unsigned long Encoder::KelpGetListLimit() { return kLinkListMaxRecords; }

}  // namespace kelp
