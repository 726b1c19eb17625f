// KelpEncoder: turns web resources (HTML and plain-text pages, GIF and JPEG
// images) into the device's Kelp markup streams and bitmaps, and collects
// them in one data block with a resource table.
//
// Use: construct once per output file, call KelpEncodeResource for the
// start page and then for every resource it names until it returns 0, call
// KelpTerminateEncoding, copy what it hands out, destroy the encoder.
//
// One encoder is used by one thread at a time. The host callback is called
// synchronously from inside the encoding calls and must not call back into
// the same encoder. All memory the encoder hands out stays owned by it.
#pragma once

#include <cstdint>

#include "frame/KelpMemory.h"
#include "frame/KelpTypes.h"
#include "html/HtmlTags.h"
#include "state/KelpStates.h"
#include "tags/FontTypes.h"
#include "tags/KelpTag.h"

class CTag;
class CKelpStateStack;
class CInternalLinkList;
class CExternalLinkList;
class CFormList;
namespace kelp::image_scale {
struct BitmapShape;
}

// Why StoreStrToOpenTag stopped.
enum StoreTextEnum : int32_t {
  storeTextEndOfData = 0,
  storeTextNeedsOpenTag = 1,
  storeTextAtTag = 2
};

inline constexpr uint16_t kKelpEncoderVersion = 32769;  // 0x8001

class KelpEncoder {
 public:
  // callback may be null; screen null means the default screen. Allocation
  // failure while creating the state stack leaves stateStack null, and every
  // later encoding call then reports kelpErrMemory.
  KelpEncoder(KelpHostCallback callback, unsigned char ignoreImages,
              KelpScreenType* screen, unsigned char allLinksRemote);
  ~KelpEncoder();
  KelpEncoder(const KelpEncoder&) = delete;
  KelpEncoder& operator=(const KelpEncoder&) = delete;

  // ---- Public interface -------------------------------------------------

  unsigned short KelpGetEncoderVersion();
  // Returns 0 and stores the version when it equals the encoder's own;
  // kelpErrUnsupportedVersion otherwise (nothing written).
  short KelpSetEncoderVersion(unsigned short version, unsigned short* out);
  void KelpSetScreen(KelpScreenType* screen);
  void KelpGetScreen(KelpScreenType* screen);
  unsigned long KelpGetCurrentUncompressedDataLength();
  unsigned char KelpGetTernDadorizuzPlatformState();

  // Encodes one resource. Returns 0 when nothing more is needed (*next is
  // null), 1 when *next names the next resource to supply, or a negative
  // error code (also stored in lastError).
  short KelpEncodeResource(char* name, void* userData, char* contentType,
                           char* contentEncoding, unsigned char compression,
                           char* bytes, unsigned long length, char** next);
  // Hands out the data block and, when table is non-null, the resource
  // table. Everything handed out stays owned by the encoder.
  short KelpTerminateEncoding(unsigned char** data, unsigned long* length,
                              unsigned long* uncompressedSize,
                              KelpTableHdrType** table);
  // "File: <name> Line # <n>\n<message>" for codes 0..-24 (0 means
  // lastError); null for other codes. Valid until the next call.
  char* KelpGetErrorStr(short code);
  // External link `index` of the current page and its hash; null when none.
  char* KelpGetUrlName(short index, unsigned long* hash);
  unsigned long KelpGetFormInfo(unsigned long formIndex, char** action,
                                char** encType, char** method);
  unsigned long KelpGetFormFieldInfo(unsigned long formIndex,
                                     unsigned long fieldIndex, char** type,
                                     char** name, char** value);

  // ---- Host settings and progress ----------------------------------------

  // Set localFileMode and forgivingMode (non-zero is on); for the
  // resources encoded afterwards.
  void KelpSetLocalFileMode(unsigned char on);
  void KelpSetForgivingMode(unsigned char on);
  // Resources registered so far (encoded or still to encode); 0 before the
  // first resource.
  unsigned long KelpGetResourceCount() const;
  // True after KelpEncodeResource returned 1 for an image a page waits for:
  // the next call must carry that image's bytes.
  bool KelpAwaitsEmbeddedImage() const;
  // Bytes in the data block so far (every resource filed, after compression).
  unsigned long KelpGetEncodedLength() const;

  // ---- Forgiving option (frame/problems.cc) -------------------------------

  // True when the forgiving option applies: set, and in local file mode.
  bool PrvForgiving() const;
  // Sends a tolerated problem to the host (kelpCBCmdProblem). The callback's
  // resource name is resourceName, or the resource being encoded when null.
  // Does nothing without a callback.
  void PrvReportProblem(KelpProblemEnum kind, const char* target, const char* detail,
                        uint32_t line, char* resourceName = nullptr);

  // ---- Output buffer and record writers (frame/output_buffer.cc) --------

  // Ensures room: with extra 0, at least 1024 free bytes; with extra > 0,
  // grows by extra + 1024. Returns 1, or 0 when allocation fails (buffer
  // unchanged).
  unsigned char CheckAndResizeStorage(unsigned long extra);
  // Big-endian writers. Each grows the buffer when it is full; if growth
  // fails the byte is dropped and allocationFailed is set.
  void StoreDataChar(unsigned char c);
  void StoreDataWord(unsigned short w);
  void StoreDataUInt32(unsigned long v);

  // ---- Resource pipeline (frame/) ----------------------------------------

  void EncodeText(char* text, unsigned long length);

  // ---- Images (images/) ---------------------------------------------------

  char* EncodeImage(char* bytes, unsigned long length, unsigned short width,
                    unsigned short height, unsigned long* size,
                    unsigned short* error, unsigned char wrap);
  void MakeImageDataBigEndian(unsigned char* bitmap);
  short PrvEmbedImage(char* bytes, unsigned long length);
  // The size EncodeImage scales a converted bitmap of `shape` to, for the
  // requested width and height (0 when not given). Returns 0, or the error
  // that refuses the image.
  short PrvImageTarget(const kelp::image_scale::BitmapShape& shape, unsigned short width,
                       unsigned short height, uint16_t* targetWidth, uint16_t* targetHeight);
  // PrvImageTarget in the forgiving option: the size asked for, shrunk in
  // proportion to the content width and to the record limit (reported to
  // the host when it changes). kelpErrResourceTooBig when nothing fits.
  short PrvFitImage(const kelp::image_scale::BitmapShape& shape, unsigned short width,
                    unsigned short height, uint16_t* targetWidth, uint16_t* targetHeight);

  // ---- Tokenizer (html/tokenizer.cc) -----------------------------------------

  short ParseHTML(char*& cursor);
  short ParseTag(char*& cursor, char*& tagText, unsigned char& isEndTag);
  void SkipCommentChars(char*& cursor, unsigned short mode);
  // ParseTag reading into `local` (localSize bytes) when the tag text fits,
  // so that tagText == local; otherwise allocated as by ParseTag.
  short PrvParseTagInto(char*& cursor, char*& tagText, unsigned char& isEndTag,
                        char* local, size_t localSize);

  // ---- Tag names and attributes (html/html_tags.cc, html/attr_scan.cc) ---

  _HTMLTag FindHtmlTagEnum(char*& tagText);
  static char* FindAttrValuePair(char*& cursor, char*& value);
  long StrToInt32(char* text, unsigned char hex);

  // ---- Text writer (html/text_writer.cc) ------------------------------------

  static unsigned char KelpIsWhitespace(unsigned char c);
  unsigned char IsValidChar(unsigned char c);
  void StoreTextChar(unsigned char c, unsigned char isControl);
  void DeleteLastWhitespaceChar();
  StoreTextEnum StoreStrToOpenTag(char*& cursor);
  unsigned char StoreCharEntity(char*& cursor);
  void StoreText(char* text, unsigned char asPreformatted);
  void StoreTextZ(char* text);
  // StoreTextChar in a text state the caller has already read (the source
  // readers read it once for a whole run of text).
  void PrvStoreTextCharIn(unsigned char c, unsigned char isControl,
                          KelpTextInputEnum textState);

  // ---- Dispatch (state/dispatch.cc) -----------------------------------------

  short PushKelpState(KelpStateEnum state);
  short PopKelpState();
  short ReadyStackForState(KelpStateEnum state, _HTMLTag tag);
  short DoEndTag(_HTMLTag tag);

  // ---- Font and alignment stacks (tags/font_stack.cc) -----------------------

  void InitFontStack();
  signed char PushFontStack(signed char diff);
  signed char PushDummyFontStackItem();
  void AlterFontStackSize(signed char diff);
  void AlterFontStackColor(ColorType color);
  FontStateType* PopFontStack();
  signed char GetCurrentFontDiff();
  FontStateType* GetCurrentFontState();
  void InitAlignStack();
  KelpAlignEnum PushAlignStack(KelpAlignEnum align);
  KelpAlignEnum PopAlignStack();
  KelpAlignEnum GetDefAlign();

  // ---- URLs (links/url.cc) ---------------------------------------------------

  unsigned char IsRelUrl(char* url);
  int GetBasePathLen() const;
  void CopyBasePath(char* dest) const;
  int GetBaseServerLen() const;
  void CopyBaseServer(char* dest) const;
  short SetBasePath(char* path);
  short SetBaseServer(char* server);
  void SetBaseUrl(char* url);
  void SetBaseUrlFromFilename(char* name);
  int HexToDec(char c);
  void SubPercentsInUrl(char*& url);
  void TranslateUrl(char* url, unsigned char lowerCase);
  unsigned char CompareUrl(char* a, char* b);
  char* MakeAbsUrl(char*& url, unsigned char setBase);

  // ---- Link registries (links/link_lists.cc) ---------------------------------

  short AddToInternalList(char* url, unsigned long encoded, unsigned char kind,
                          unsigned short width, unsigned short height);
  short AddToExternalList(char* url, unsigned short* hash);
  unsigned long MakeHashValue(char* url);

  // ---- Forms (forms/form_list.cc) --------------------------------------------

  unsigned short AddToFormList(char* action, char* encType, char* method);
  unsigned short AddToInputList(char* type, char* name, char* value);

  // ---- Dates (dates/date_time.cc) --------------------------------------------

  unsigned long MakeTimeFromStr(char* text);
  unsigned long MakeDateFromStr(char* text);
  long MakeSkiffTimeFromDay(unsigned long year, unsigned long month,
                            unsigned long day, unsigned long* out);

  // ---- Fields ---------------------------------------------------------------
  //
  // State that serves one purpose is grouped in a member struct (suspended,
  // output and encoded, textFlags, baseUrl, stacks) whose fields are named
  // for their role in it: savedSource is suspended.source, outputLength is
  // output.length, lastTextChar is textFlags.lastChar. The code reads and
  // writes the grouped members. Each grouped field's long name stays as an
  // inline const accessor of that name returning the field's value
  // (savedSource() is suspended.source), for reading only. Widths and types
  // are those of the long-named fields.

  // A page set aside while the host fetches an image it embeds: set when
  // the IMG translator asks for the image, used and cleared when the image
  // arrives or the page is abandoned.
  struct SuspendedPageType {
    uint8_t awaiting = 0;       // the next call must carry the image's bytes
    uint8_t resume = 0;         // the image is embedded; the next pass goes on
    char* imageName = nullptr;  // the image asked for
    void* userData = nullptr;   // the page's currentUserData; borrowed
    char* source = nullptr;     // unread rest of the source, NUL included
    uint32_t sourceLength = 0;  // bytes in source
    uint16_t lineNumber = 1;    // the page's lineNumber
    CTag* imageTag = nullptr;   // the IMG translator waiting for the image
  };

  uint8_t awaitingEmbeddedImage() const { return suspended.awaiting; }
  uint8_t resumeAfterEmbeddedImage() const { return suspended.resume; }
  char* embeddedImageName() const { return suspended.imageName; }
  void* savedUserData() const { return suspended.userData; }
  char* savedSource() const { return suspended.source; }
  uint32_t savedSourceLength() const { return suspended.sourceLength; }
  uint16_t savedLineNumber() const { return suspended.lineNumber; }
  CTag* pendingImageTag() const { return suspended.imageTag; }

  // A growing byte buffer: `output` holds the resource being encoded (the
  // record writers append to it), `encoded` the data block of every
  // resource filed so far.
  struct ByteBufferType {
    uint8_t* buffer = nullptr;
    uint32_t capacity = 0;  // bytes allocated in buffer
    uint32_t length = 0;    // bytes used in buffer
  };

  uint8_t* outputBuffer() const { return output.buffer; }
  uint32_t outputCapacity() const { return output.capacity; }
  uint32_t outputLength() const { return output.length; }
  uint8_t* encodedData() const { return encoded.buffer; }
  uint32_t encodedCapacity() const { return encoded.capacity; }
  uint32_t encodedLength() const { return encoded.length; }

  // How the text writer folds whitespace at the end of the output: what the
  // last byte written was, and whether leading whitespace is dropped.
  struct TextFlagsType {
    // While set, ordinary whitespace is not stored; the first ordinary
    // character stored clears it, and state changes set or clear it.
    uint8_t dropLeadingSpace = 0;
    // While set, every whitespace character, breaks included, is dropped;
    // the first other character clears it.
    uint8_t atDocumentStart = 0;
    uint8_t lastChar = 0;        // last text character stored; 0 once removed
    uint8_t lastByteIsText = 0;  // cleared by every data byte written
  };

  uint8_t dropLeadingSpace() const { return textFlags.dropLeadingSpace; }
  uint8_t atDocumentStart() const { return textFlags.atDocumentStart; }
  uint8_t lastTextChar() const { return textFlags.lastChar; }
  uint8_t lastByteIsText() const { return textFlags.lastByteIsText; }

  // The base relative URLs are resolved against: server + path, owned
  // strings, empty (never null) once constructed.
  struct BaseUrlType {
    char* path = nullptr;
    char* server = nullptr;
    // Set by SetBaseUrl and SetBaseUrlFromFilename when memory ran out and
    // the previous base was kept; cleared by each of their calls. Callers
    // that must not resolve against a stale base report kelpErrMemory.
    uint8_t failed = 0;
  };

  char* basePath() const { return baseUrl.path; }
  char* baseServer() const { return baseUrl.server; }
  uint8_t baseUrlFailed() const { return baseUrl.failed; }

  // The font and alignment stacks: entry 0 holds the page default, an open
  // element that sets a font or an alignment adds an entry above it; each
  // top indexes its stack's current entry.
  struct StacksType {
    FontStateType font[kFontStackSize] = {};
    int8_t fontTop = 0;
    KelpAlignEnum align[kAlignStackSize] = {};
    int8_t alignTop = 0;
  };

  const auto& fontStack() const { return stacks.font; }
  int8_t fontStackTop() const { return stacks.fontTop; }
  const auto& alignStack() const { return stacks.align; }
  int8_t alignStackTop() const { return stacks.alignTop; }

  KelpScreenType screen;
  KelpHostCallback hostCallback;
  char* sourceBuffer;
  uint32_t sourceLength;
  uint16_t currentFormIndex;
  char* currentSelectName;
  uint8_t localFileMode;  // set by the host before encoding
  // Set by the host before encoding; 0 (the default) is strict. In local
  // file mode it turns the faults a real site holds (a rejected tag, a
  // missing link target or image, an image too wide, a clashing base name)
  // into kelpCBCmdProblem reports and carries on.
  uint8_t forgivingMode;
  uint8_t contentKind;
  uint8_t compressionType;
  KelpAlignEnum currentAlign;
  KelpAlignEnum emittedAlign;
  TextFlagsType textFlags;
  uint8_t ternDadorizuzPlatform;
  uint8_t formIsRemote;
  uint8_t allLinksRemote;
  char* currentResourceName;
  void* currentUserData;  // borrowed
  SuspendedPageType suspended;
  CInternalLinkList* internalList;
  uint8_t ignoreImages;
  int16_t lastError;
  char launcherRevision[128];
  BaseUrlType baseUrl;
  uint8_t baseFontSize;
  uint16_t encoderVersion;
  CKelpStateStack* stateStack;
  uint8_t endOfSource;
  _HTMLTag ignoredContentTag;
  char* parseCursor;
  ByteBufferType output;
  ByteBufferType encoded;
  CExternalLinkList* externalList;
  CFormList* formList;
  KelpTableHdrType* tableHeader;
  KelpTableEntryType* tableEntries;
  StacksType stacks;
  uint16_t lineNumber;
  char* errorText;

  // Set when an allocation failed in a place that cannot return an error
  // itself: a writer growing the output buffer, an attribute value copied for
  // a translator, a translator replaced by its fallback. The page then fails
  // with kelpErrMemory after the step, whatever else the step reported.
  // Cleared when a resource starts.
  uint8_t allocationFailed;

 private:
  short HandleKelpTag(CTag* tag, char* attrs, _HTMLTag htmlTag);

  // Resource pipeline steps (frame/pipeline.cc, frame/page_passes.cc).
  // Each returns 0 to go on with compression and filing, 1 when a page is
  // suspended for an embedded image (*next names it), or an error code.
  short PrvStartPlainText(char* name, char* bytes, unsigned long length);
  short PrvStartImage(char* name, char* bytes, unsigned long length);
  short PrvEncodeHtmlPage(char* name, char* bytes, unsigned long length,
                          char** next);
  short PrvRunPass(bool mainPass, char** next);
  // Compresses the finished output, appends it to the data block, marks
  // its record encoded and names the next resource.
  short PrvFileResource(char** next);
  // After a failed KelpEncodeResource: drops what a suspended page kept
  // for the next call, so that the next call starts a new resource.
  void PrvAbandonResource();
  // Releases every resource table handed out by KelpTerminateEncoding.
  void PrvFreeTables();
  // Replaces currentResourceName with a copy of name; false on failure.
  bool PrvSetResourceName(const char* name);
  // Grows the output so that at least `needed` more bytes fit; false (and
  // allocationFailed set) when allocation fails.
  bool PrvEnsureOutputRoom(uint32_t needed);
  // StoreDataChar when the buffer is full: grows it, then writes c (or
  // drops it when growth fails).
  void PrvStoreDataCharSlow(unsigned char c);
};

// The record writers run for every byte of every record: the write into
// room already there is inline, growth goes through PrvEnsureOutputRoom.
inline void KelpEncoder::StoreDataChar(unsigned char c) {
  textFlags.lastByteIsText = 0;
  if (output.length < output.capacity) [[likely]] {
    output.buffer[output.length++] = c;
    return;
  }
  PrvStoreDataCharSlow(c);
}

inline void KelpEncoder::StoreDataWord(unsigned short w) {
  if (output.capacity >= 2 && output.length <= output.capacity - 2) {
    textFlags.lastByteIsText = 0;
    output.buffer[output.length] = static_cast<uint8_t>(w >> 8);
    output.buffer[output.length + 1] = static_cast<uint8_t>(w & 0xFF);
    output.length += 2;
    return;
  }
  StoreDataChar(static_cast<unsigned char>(w >> 8));
  StoreDataChar(static_cast<unsigned char>(w & 0xFF));
}
