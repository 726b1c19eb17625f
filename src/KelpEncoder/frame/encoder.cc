// Construction, destruction and the small accessors of KelpEncoder.
#include <cstring>

#include "forms/FormList.h"
#include "frame/KelpEncoder.h"
#include "links/LinkLists.h"
#include "state/CKelpStateStack.h"
#include "tags/CTag.h"

// The screen is copied, so the caller's description need not outlive the call, and a null one
// gives kDefaultScreen. Every owned pointer starts null, so the destructor can free it whether or
// not construction reached its allocation.
KelpEncoder::KelpEncoder(KelpHostCallback callback, unsigned char ignoreImagesFlag,
                         KelpScreenType* screenDescription,
                         unsigned char allLinksRemoteFlag)
    : screen(screenDescription != nullptr ? *screenDescription : kDefaultScreen),
      hostCallback(callback),
      sourceBuffer(nullptr),
      sourceLength(0),
      currentFormIndex(0),
      currentSelectName(nullptr),
      localFileMode(0),
      forgivingMode(0),
      contentKind(0),
      compressionType(0),
      currentAlign(kelpAlignLeft),
      emittedAlign(kelpAlignLeft),
      ternDadorizuzPlatform(0),
      formIsRemote(0),  // a copy of localFileMode, which starts clear
      allLinksRemote(allLinksRemoteFlag),
      currentResourceName(nullptr),
      currentUserData(nullptr),
      internalList(nullptr),
      ignoreImages(ignoreImagesFlag),
      lastError(0),
      launcherRevision{},
      baseFontSize(3),
      encoderVersion(kKelpEncoderVersion),
      stateStack(nullptr),
      endOfSource(0),
      ignoredContentTag(A),
      parseCursor(nullptr),
      externalList(nullptr),
      formList(nullptr),
      tableHeader(nullptr),
      tableEntries(nullptr),
      lineNumber(1),
      errorText(nullptr),
      allocationFailed(0) {
  char empty[] = "";
  SetBasePath(empty);
  SetBaseServer(empty);
  // Allocated with nothrow. On failure stateStack stays null, and each later KelpEncodeResource
  // returns kelpErrMemory instead of encoding.
  stateStack = new (std::nothrow) CKelpStateStack();
  InitFontStack();
  InitAlignStack();
}

// Each member freed here is null or owned by the encoder. KelpFree is std::free and delete ignores
// null, so members never allocated need no check.
KelpEncoder::~KelpEncoder() {
  delete stateStack;
  KelpFree(sourceBuffer);
  KelpFree(output.buffer);
  KelpFree(encoded.buffer);
  delete internalList;
  delete externalList;
  delete formList;
  PrvFreeTables();
  KelpFree(currentSelectName);
  delete suspended.imageTag;
  KelpFree(suspended.imageName);
  KelpFree(errorText);
  KelpFree(currentResourceName);
  KelpFree(baseUrl.path);
  KelpFree(baseUrl.server);
  KelpFree(suspended.source);
}

unsigned short KelpEncoder::KelpGetEncoderVersion() { return encoderVersion; }

// Only the encoder's own version is accepted. Any other value returns kelpErrUnsupportedVersion
// and leaves *out untouched, and out may be null.
short KelpEncoder::KelpSetEncoderVersion(unsigned short version,
                                         unsigned short* out) {
  if (version != encoderVersion) return kelpErrUnsupportedVersion;
  if (out != nullptr) *out = version;
  return kelpErrNone;
}

// A null screen leaves the current description unchanged.
void KelpEncoder::KelpSetScreen(KelpScreenType* newScreen) {
  if (newScreen != nullptr) screen = *newScreen;
}

void KelpEncoder::KelpGetScreen(KelpScreenType* out) {
  if (out != nullptr) *out = screen;
}

// After PrvFileResource frees the output buffer, output.length still holds the last filed
// resource's uncompressed size.
unsigned long KelpEncoder::KelpGetCurrentUncompressedDataLength() {
  return output.length;
}

unsigned char KelpEncoder::KelpGetTernDadorizuzPlatformState() {
  return ternDadorizuzPlatform;
}

// Any nonzero value is stored as 1, so the flag is always 0 or 1.
void KelpEncoder::KelpSetLocalFileMode(unsigned char on) {
  localFileMode = on != 0 ? 1 : 0;
}

void KelpEncoder::KelpSetForgivingMode(unsigned char on) {
  forgivingMode = on != 0 ? 1 : 0;
}

// 0 until the first resource creates the internal list.
unsigned long KelpEncoder::KelpGetResourceCount() const {
  return internalList != nullptr ? static_cast<unsigned long>(internalList->count) : 0;
}

// True while a page is suspended for an image. The next KelpEncodeResource call must carry that
// image's bytes.
bool KelpEncoder::KelpAwaitsEmbeddedImage() const { return suspended.awaiting != 0; }

// The data block's length, which is the sum of the stored sizes of all filed resources.
unsigned long KelpEncoder::KelpGetEncodedLength() const { return encoded.length; }
