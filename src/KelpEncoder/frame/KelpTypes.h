// Public types shared by the encoder and its host: the screen description,
// the host callback, the error codes and the resource table.
#pragma once

#include <cstddef>
#include <cstdint>

struct KelpScreenType {
  uint8_t screenDepth;    // stored and returned only
  uint8_t imageDepth;     // stored and returned only
  uint16_t contentWidth;  // widest image accepted; reference width of IMG and HR
  uint16_t screenHeight;  // stored and returned only
};

inline constexpr KelpScreenType kDefaultScreen = {1, 2, 153, 160};

// Commands the library sends to the host callback.
enum KelpCBCmdEnum : int32_t {
  kelpCBCmdFileExists = 0,     // p1 target, p2 unsigned long flag, p3 unsigned long 4
  kelpCBCmdHttpEquiv = 1,      // p1 "equiv\ncontent"
  kelpCBCmdPlatformState = 2,  // p1 pointer to one byte 1 or 0
  kelpCBCmdRedirect = 3,       // p1 the redirect target
  kelpCBCmdProblem = 4         // p1 const KelpProblemType*, p2 null, p3 null;
                               // sent only when forgivingMode is set; result
                               // ignored
};

// A problem the encoder tolerated in forgiving mode instead of failing.
enum KelpProblemEnum : int32_t {
  kelpProblemTagDropped = 0,     // target: the tag's name as written ("A")
  kelpProblemLinkAsText = 1,     // target: the absolute link target, as text
  kelpProblemImageMissing = 2,   // target: the image's absolute name; ALT only
  kelpProblemImageScaled = 3,    // target: the image name; detail "WxH to wxh"
  kelpProblemImageTooLarge = 4,  // target: the image name; even scaled it
                                 // cannot fit: ALT-only record
  kelpProblemNameRenamed = 5     // target: the resource's name; detail: the
                                 // distinct base name given in the table
};

// What the host receives with kelpCBCmdProblem. The callback's resource name
// is the page being encoded, or for kelpProblemNameRenamed (sent from
// KelpTerminateEncoding) the renamed resource's name.
struct KelpProblemType {
  KelpProblemEnum kind;
  uint32_t line;       // source line on the page (0 when not from a page line)
  const char* target;  // never null; valid only during the call
  const char* detail;  // never null, may be ""; valid only during the call
};

// The host callback: (resource name, host pointer, command, p1, p2, p3).
// Returns 0 on success; anything else is a failure.
using KelpHostCallback = unsigned long (*)(char*, void*, KelpCBCmdEnum, void*,
                                           void*, unsigned long*);

// Status codes. Negative values are errors; KelpErrorMessage gives each
// code's message and KelpGetErrorStr the same with the resource and line.
enum KelpErrorEnum : int16_t {
  kelpErrNone = 0,
  kelpErrGeneric = -1,
  kelpErrInternalApp = -2,
  kelpErrMemory = -3,
  kelpErrInternalEncoder = -4,
  kelpErrUnexpectedEnd = -5,
  kelpErrResourceTooBig = -6,
  kelpErrFramesWithoutNoframes = -7,
  kelpErrUnsupportedContentType = -8,
  kelpErrUnsupportedEncoding = -9,
  kelpErrFormTag = -10,
  kelpErrFormNoAction = -11,
  kelpErrFormNoMethod = -12,
  kelpErrNoSourceData = -13,
  kelpErrImageProcessing = -14,
  kelpErrDuplicateBaseName = -15,
  kelpErrBitPacking = -16,
  kelpErrLz77 = -17,
  kelpErrImageTooLarge = -18,
  kelpErrAnchorTag = -19,
  kelpErrBadScheme = -20,
  kelpErrImageNotFound = -21,
  kelpErrUnsupportedCompression = -22,
  kelpErrBadHtmlTag = -23,
  kelpErrUnsupportedVersion = -24
};

// The fixed message of a status code from kelpErrNone to
// kelpErrUnsupportedVersion; null for any other value. Static text.
const char* KelpErrorMessage(short code);

// One entry of the resource table handed to the host, in host byte order.
struct KelpTableEntryType {
  char baseName[256];         // last path component, NUL-terminated
  uint8_t storedKind;         // 4 page, 5 device bitmap
  uint8_t compressionType;    // 0 none, 1 bit-packing
  uint8_t padding[2];         // not written
  uint32_t uncompressedSize;
  uint32_t dataOffset;        // offset in the data block
  uint16_t storedSize;        // bytes in the data block
  char launcherRevision[130];
};

static_assert(offsetof(KelpTableEntryType, baseName) == 0);
static_assert(offsetof(KelpTableEntryType, storedKind) == 256);
static_assert(offsetof(KelpTableEntryType, compressionType) == 257);
static_assert(offsetof(KelpTableEntryType, uncompressedSize) == 260);
static_assert(offsetof(KelpTableEntryType, dataOffset) == 264);
static_assert(offsetof(KelpTableEntryType, storedSize) == 268);
static_assert(offsetof(KelpTableEntryType, launcherRevision) == 270);
static_assert(sizeof(KelpTableEntryType) == 400);

struct KelpTableHdrType {
  uint32_t entryCount;
  uint32_t dataLength;
  KelpTableEntryType* entries;
};

// Stored kinds of a resource in the data block.
inline constexpr uint8_t kKelpStoredPage = 4;
inline constexpr uint8_t kKelpStoredBitmap = 5;

// Largest resource a KLB record can hold, in bytes: the encoder refuses a
// larger one and every KLB reader refuses a record above it.
inline constexpr uint32_t kKelpMaxResourceSize = 65481;
