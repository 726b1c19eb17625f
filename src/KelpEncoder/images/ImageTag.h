// CImageTag: the IMG translator (code 52). Its record refers to the image
// by URL (file: targets), by the index of a separate bitmap resource (local
// file mode), or carries the bitmap itself right behind the record (other
// targets): then the page is suspended until the host delivers the image's
// bytes, and KelpEncoder::PrvEmbedImage finishes the record.
//
// Record: 0x01, 52, a flag byte, then the items present, in this order:
//   0x80 index of the bitmap resource (u16), 0x02 alignment code (u8),
//   0x04 border, 0x08 horizontal space, 0x10 vertical space (u8 each,
//   value - 1), 0x20 image URL, 0x40 ALT text (zero-terminated strings),
//   0x01 the device bitmap.
#pragma once

#include <cstdint>

#include "tags/CTag.h"

class CImageTag : public CTag {
 public:
  CImageTag(_HTMLTag htmlTag, KelpTag kelpTag, KelpEncoder* encoder)
      : CTag(htmlTag, kelpTag, encoder) {}

  // Reads the attributes (never moving attrs) and writes the record, or,
  // for an image to embed, writes nothing and leaves a copy of itself in
  // the encoder's suspended.imageTag with suspended.awaiting set. Returns 1,
  // or kelpErrMemory, kelpErrInternalApp (local file mode without a
  // working callback), kelpErrImageNotFound, or an AddToInternalList error.
  short PackData(char*& attrs) override;
  // Writes the record of an embedded image: flags from the has* fields
  // (hasEmbeddedBitmap is bit 0x01), then alignment, border, spaces and ALT
  // text as flagged; no index and no URL. The bitmap is the caller's to
  // append. Returns 1.
  short PackEmbeddedRecord();

  uint8_t hasAlign = 0;
  uint8_t hasAlt = 0;
  uint8_t hasBorder = 0;
  uint8_t hasHSpace = 0;
  uint8_t hasVSpace = 0;
  uint8_t hasEmbeddedBitmap = 0;
  uint8_t hasSrc = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t border = 0;
  uint8_t hSpace = 0;
  uint8_t vSpace = 0;
  uint32_t align = 0;
  char altText[128] = {};

 private:
  // Clears every field, then reads ALIGN, ALT, BORDER, HSPACE, VSPACE,
  // WIDTH, HEIGHT and SRC. Returns a copy of the last SRC value (caller
  // frees) or null; a copy that cannot be made marks the encoder's
  // allocationFailed.
  char* PrvReadAttributes(const KelpTagAttrs& attrs);
  // Record with an index (index >= 0: flag 0x80) and/or a URL (non-null:
  // flag 0x20) and the flagged items.
  void PrvPackRecord(short index, char* url);
  // The record that stands in for an image not shown: the ALT text when
  // given, else nothing but the flag byte 0.
  void PrvPackAltOnly();
  // Forgiving option: narrows a WIDTH beyond the content width to it, the
  // height in proportion, and reports it for `url`. False (reported as too
  // large) when WIDTH and HEIGHT ask for a bitmap that even narrowed cannot
  // fit a record.
  bool PrvFitRequest(const char* url);
  // Makes the copy that waits for the image and names the image to the
  // pipeline. Returns 1 or kelpErrMemory.
  short PrvRequestEmbedding(const char* url);
  // Local file mode: asks the host whether the file exists, registers it
  // and writes the record with its index (in the forgiving option: the
  // ALT-only record for a file the host lacks or an image that cannot fit).
  // Returns 1 or an error code.
  short PrvPackLocalImage(char* url);
};
