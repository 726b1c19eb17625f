// The IMG translator (code 52).
#pragma once

#include <cstdint>

#include "tags/CTag.h"

class CImageTag : public CTag {
 public:
  CImageTag(_HTMLTag htmlTag, KelpTag kelpTag, KelpEncoder* encoder)
      : CTag(htmlTag, kelpTag, encoder) {}
  short PackData(char*& attrs) override;
  // Writes the record of an embedded image; returns 1.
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
};
