// CTag: the translator of one HTML start tag. The factory HtmlToCTag picks
// the translator; the dispatcher asks it for its first state and validity,
// then has it write its record with PackData; then it is destroyed.
#pragma once

#include "frame/KelpMemory.h"
#include "html/HtmlTags.h"
#include "state/KelpStates.h"
#include "tags/FontTypes.h"
#include "tags/KelpTag.h"

class KelpEncoder;
class CKelpStateStack;

class CTag : public KelpHeapObject {
 public:
  CTag(_HTMLTag htmlTag, KelpTag kelpTag, KelpEncoder* encoder)
      : kelpTag(kelpTag), encoder(encoder), htmlTag(htmlTag) {}
  virtual ~CTag() = default;

  // Writes 0x01 and the low byte of kelpTag.
  virtual void PackTag();
  // Writes the record. Negative: error code that stops the page; 0 or
  // positive: success. Base: PackTag, returns 1.
  virtual short PackData(char*& attrs);
  // False rejects the tag. Base: true.
  virtual unsigned char CheckValidity(char* attrs);
  // The state the tag asks for. Base: the tag table's first state.
  virtual KelpStateEnum GetFirstKelpState(char* attrs);

  // Returns a new translator for a start tag (caller deletes it), or null
  // when memory runs out.
  static CTag* HtmlToCTag(_HTMLTag tag, KelpEncoder* encoder,
                          const CKelpStateStack* stateStack,
                          KelpAlignEnum currentAlign, signed char baseFontSize,
                          signed char fontDiff, char* attrs);

  // ALIGN attribute value as an alignment, or `def`.
  static KelpAlignEnum ParseTagForAlign(char* attrs, KelpAlignEnum def);
  // True when value names a colour (stored in *color).
  unsigned char ParseColorAttribute(char*& value, ColorType* color);
  // Writes red, green, blue; returns 1.
  short PackColor(ColorType color);
  static long StrToInt32(char* text, unsigned char hex);

  KelpTag kelpTag;
  KelpEncoder* encoder;  // not owned
  _HTMLTag htmlTag;
};
