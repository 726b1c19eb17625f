// Translators of FORM, INPUT, TEXTAREA, SELECT and OPTION. The owner of
// forms/ adds the INPUT subclasses and any fields; the factory of tags/
// relies only on the constructors and HtmlToInputTag declared here.
#pragma once

#include "tags/CTag.h"

// FORM (code 33): registers the form and writes its record.
class CFormTag : public CTag {
 public:
  CFormTag(_HTMLTag htmlTag, KelpTag kelpTag, KelpEncoder* encoder)
      : CTag(htmlTag, kelpTag, encoder) {}
  short PackData(char*& attrs) override;
};

// The translator for one INPUT tag chosen by its TYPE, or null when memory
// runs out. Reads attrs through its own copy of the pointer.
CTag* HtmlToInputTag(_HTMLTag tag, KelpEncoder* encoder, char* attrs);

// TEXTAREA (code 41).
class CTextAreaTag : public CTag {
 public:
  CTextAreaTag(_HTMLTag htmlTag, KelpTag kelpTag, KelpEncoder* encoder)
      : CTag(htmlTag, kelpTag, encoder) {}
  short PackData(char*& attrs) override;
  unsigned char CheckValidity(char* attrs) override;
};

// SELECT (code 42).
class CSelectTag : public CTag {
 public:
  CSelectTag(_HTMLTag htmlTag, KelpTag kelpTag, KelpEncoder* encoder)
      : CTag(htmlTag, kelpTag, encoder) {}
  short PackData(char*& attrs) override;
  unsigned char CheckValidity(char* attrs) override;
};

// OPTION without VALUE and SELECTED (code 43).
class COptionTag : public CTag {
 public:
  COptionTag(_HTMLTag htmlTag, KelpTag kelpTag, KelpEncoder* encoder)
      : CTag(htmlTag, kelpTag, encoder) {}
};

// OPTION with a VALUE or SELECTED (code 44).
class COptionValueTag : public CTag {
 public:
  COptionValueTag(_HTMLTag htmlTag, KelpTag kelpTag, KelpEncoder* encoder,
                  unsigned char hasValue)
      : CTag(htmlTag, kelpTag, encoder), hasValue(hasValue) {}
  short PackData(char*& attrs) override;
  KelpStateEnum GetFirstKelpState(char* attrs) override;

  uint8_t hasValue;
};
