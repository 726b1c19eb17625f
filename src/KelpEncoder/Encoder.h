// The encoder as a host program sees it: the one header a host includes
// (installed as <KelpEncoder/Encoder.h>, with frame/KelpTypes.h beside it).
//
// kelp::Encoder turns web resources (HTML and plain-text pages, GIF and
// JPEG images) into the device's markup streams and bitmaps, collected in
// one data block with a resource table. It holds the library's encoder
// through a pointer, so that none of the library's inner names (its tag,
// state and font enumerations and classes) reach the host's translation
// unit; only the types of frame/KelpTypes.h do.
//
// Use: construct once per output file, set the modes, call
// KelpEncodeResource for the start page and then for every resource it
// names until it returns 0, call KelpTerminateEncoding, copy what it hands
// out, destroy the encoder. docs/host-guide.md walks through a whole host.
//
// One encoder is used by one thread at a time. The host callback is called
// synchronously from inside the encoding calls and must not call back into
// the same encoder. Memory the encoder hands out stays owned by it, valid
// until it is destroyed. Nothing throws: every failure is a returned code.
#pragma once

#include "frame/KelpTypes.h"

class KelpEncoder;

namespace kelp {

class Encoder {
 public:
  // callback may be null: page notes are then dropped, and a target that
  // must be looked up fails with kelpErrInternalApp. screen null means the
  // default screen. ignoreImages non-zero: IMG tags produce nothing.
  // allLinksRemote non-zero: links and forms are never collected as
  // resources of the output file. When memory runs out while the encoder
  // is made, every encoding call reports kelpErrMemory.
  Encoder(KelpHostCallback callback, unsigned char ignoreImages,
          KelpScreenType* screen, unsigned char allLinksRemote);
  ~Encoder();
  // A moved-from encoder answers as one that could not be made.
  Encoder(Encoder&& other) noexcept;
  Encoder& operator=(Encoder&& other) noexcept;
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;

  // ---- Settings, before the first resource ---------------------------------

  // Local file mode: resource names are local file paths (lower-cased by
  // the encoder), link and image targets are confirmed through
  // kelpCBCmdFileExists and become resources of the output file, images
  // are stored as bitmaps of their own. Without it links are the page's
  // external links and images are embedded in their page: the output file
  // holds the page supplied, and what else the host supplies unasked.
  void KelpSetLocalFileMode(unsigned char on);
  // Forgiving mode (local file mode only): faults a real site holds (a
  // rejected tag, a missing link target or image, an image too wide, a
  // clashing base name) are sent as kelpCBCmdProblem and encoding goes on.
  // Off (strict) by default: the first such fault ends the page.
  void KelpSetForgivingMode(unsigned char on);
  unsigned short KelpGetEncoderVersion();
  // Returns 0 and stores the version when it equals the encoder's own;
  // kelpErrUnsupportedVersion otherwise (nothing written).
  short KelpSetEncoderVersion(unsigned short version, unsigned short* out);
  void KelpSetScreen(KelpScreenType* screen);
  void KelpGetScreen(KelpScreenType* screen);

  // ---- Encoding -------------------------------------------------------------

  // Encodes one resource: its name, the host's pointer handed back to the
  // callback, the content type ("text/html", "text/plain", "image/gif",
  // "image/jpeg"), an empty content encoding, the compression (0 none,
  // 1 bit-packing) and its bytes. Text must have CR LF line ends: a bare
  // line feed becomes a space. Returns 0 when nothing more is needed (*next
  // null), 1 when *next names the next resource to supply (owned by the
  // encoder; copy it), or a negative error code. The host's strings are
  // only read. In local file mode the names the encoder gives are in lower
  // case with '/' separators.
  short KelpEncodeResource(char* name, void* userData, char* contentType,
                           char* contentEncoding, unsigned char compression,
                           char* bytes, unsigned long length, char** next);
  // Hands out the data block, its length and, when table is non-null, the
  // resource table (one entry per resource, in the order encoded).
  // uncompressedSize is set for a single resource without a table only.
  short KelpTerminateEncoding(unsigned char** data, unsigned long* length,
                              unsigned long* uncompressedSize,
                              KelpTableHdrType** table);

  // ---- Reading back -----------------------------------------------------------

  // "File: <name> Line # <n>\n<message>" for codes 0..-24 (0 means the last
  // error); null for other codes. Valid until the next call.
  char* KelpGetErrorStr(short code);
  // External link `index` of the last page and its hash; null past the end.
  char* KelpGetUrlName(short index, unsigned long* hash);
  // Form `formIndex` of the last page; 0 when it exists, non-zero past the
  // end. Strings stay owned by the encoder.
  unsigned long KelpGetFormInfo(unsigned long formIndex, char** action,
                                char** encType, char** method);
  // Field `fieldIndex` of that form; 0 when it exists, non-zero past the end.
  unsigned long KelpGetFormFieldInfo(unsigned long formIndex,
                                     unsigned long fieldIndex, char** type,
                                     char** name, char** value);
  // Bytes written for the current resource before compression.
  unsigned long KelpGetCurrentUncompressedDataLength();
  // 1 when the last page declared itself made for the device.
  unsigned char KelpGetTernDadorizuzPlatformState();
  // Resources registered so far, encoded or still to encode.
  unsigned long KelpGetResourceCount() const;
  // True after KelpEncodeResource returned 1 for an image a page waits for:
  // the next call must carry that image's bytes.
  bool KelpAwaitsEmbeddedImage() const;
  // Bytes in the data block so far.
  unsigned long KelpGetEncodedLength() const;
  // The line of the parse position as the encoder counts it (in 16 bits,
  // so it wraps at 65,536), the count its messages and problems give.
  unsigned long KelpGetLineNumber() const;
  // The same line counted in full: the wrapped count plus the multiple of
  // 65,536 that lands nearest to the line feeds before the parse position.
  unsigned long KelpGetSourceLine() const;
  // The name of registered resource `index` (0 up to KelpGetResourceCount()
  // - 1), in the order registered; null past the end. Owned by the encoder.
  const char* KelpGetResourceName(unsigned long index) const;
  // External links of the page being encoded, collected so far.
  unsigned long KelpGetExternalLinkCount() const;
  // The most resources one output file registers, and the most external
  // links one page holds: reaching either ends encoding with kelpErrMemory.
  static unsigned long KelpGetListLimit();

 private:
  KelpEncoder* encoder_;  // owned; null when it could not be made
};

}  // namespace kelp
