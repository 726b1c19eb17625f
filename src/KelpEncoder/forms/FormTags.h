// Translators of FORM, INPUT, TEXTAREA, SELECT and OPTION. Each registers
// its form or field in the encoder's form registry (AddToFormList,
// AddToInputList) and writes its record. PackData returns 1 when a record
// was written, 0 when the tag was passed over, or a negative error code
// (nothing written then). No translator advances the caller's attrs.
#pragma once

#include <cstddef>

#include "tags/CTag.h"

// FORM (code 33): registers the form, makes it the one controls join, sets
// the encoder's formIsRemote and writes the form record. Valid only with an
// ACTION that has a value.
class CFormTag : public CTag {
 public:
  CFormTag(_HTMLTag htmlTag, KelpTag kelpTag, KelpEncoder* encoder)
      : CTag(htmlTag, kelpTag, encoder) {}
  short PackData(char*& attrs) override;
  unsigned char CheckValidity(char* attrs) override;
};

// The translator for one INPUT tag chosen by its TYPE, or null when memory
// runs out. Reads attrs through its own copy of the pointer.
CTag* HtmlToInputTag(_HTMLTag tag, KelpEncoder* encoder, char* attrs);
// The same, building the translator in `place` (placeSize bytes, aligned
// for any object) when it fits there; see CTag::HtmlToCTagIn.
CTag* HtmlToInputTag(_HTMLTag tag, KelpEncoder* encoder, char* attrs,
                     void* place, size_t placeSize);
// The same from the tag's scanned attribute list.
CTag* HtmlToInputTag(_HTMLTag tag, KelpEncoder* encoder, const KelpTagAttrs& attrs,
                     void* place, size_t placeSize);

// Base of the INPUT translators that need a NAME with a value to be valid;
// holds the record writers they share.
class CNamedInputTag : public CTag {
 public:
  using CTag::CTag;
  // Valid when attrs has a NAME with a value.
  unsigned char CheckValidity(char* attrs) override;

 protected:
  // Text and password fields: size, maximum length, flags, name, value.
  short PackTextField(char* attrs, char* typeText);
  // Radio buttons (withGroupIndex) and check boxes.
  short PackToggle(char* attrs, char* typeText, bool withGroupIndex);
  // Date (isTime false) and time pickers.
  short PackPicker(char* attrs, char* typeText, bool isTime);
  // The label state on Tern-platform pages, else an empty element.
  KelpStateEnum ToggleState() const;
};

// TEXT and the default (code 34).
class CInputTextTag : public CNamedInputTag {
 public:
  using CNamedInputTag::CNamedInputTag;
  short PackData(char*& attrs) override;
};

// PASSWORD (code 35).
class CInputPasswordTag : public CNamedInputTag {
 public:
  using CNamedInputTag::CNamedInputTag;
  short PackData(char*& attrs) override;
};

// RADIO (code 36): the record carries the radio group index. On pages made
// for the Tern platform the text after it becomes its label.
class CInputRadioTag : public CNamedInputTag {
 public:
  using CNamedInputTag::CNamedInputTag;
  short PackData(char*& attrs) override;
  KelpStateEnum GetFirstKelpState(char* attrs) override;
};

// CHECKBOX (code 37): as RADIO without the group index.
class CInputCheckboxTag : public CNamedInputTag {
 public:
  using CNamedInputTag::CNamedInputTag;
  short PackData(char*& attrs) override;
  KelpStateEnum GetFirstKelpState(char* attrs) override;
};

// SUBMIT (code 38): always registered, valid without attributes.
class CInputSubmitTag : public CTag {
 public:
  using CTag::CTag;
  short PackData(char*& attrs) override;
};

// RESET (code 39): always registered with an empty name.
class CInputResetTag : public CTag {
 public:
  using CTag::CTag;
  short PackData(char*& attrs) override;
};

// HIDDEN (code 40): the value reaches the stream only for remote forms or
// when it holds a device placeholder ("%ZIPCODE", "%DEVICEID").
class CInputHiddenTag : public CNamedInputTag {
 public:
  using CNamedInputTag::CNamedInputTag;
  short PackData(char*& attrs) override;
};

// DATEPICKER (code 45): the VALUE is parsed into a device date.
class CInputDatePickerTag : public CNamedInputTag {
 public:
  using CNamedInputTag::CNamedInputTag;
  short PackData(char*& attrs) override;
};

// TIMEPICKER (code 46): the VALUE is parsed into seconds since midnight.
class CInputTimePickerTag : public CNamedInputTag {
 public:
  using CNamedInputTag::CNamedInputTag;
  short PackData(char*& attrs) override;
};

// TEXTAREA (code 41).
class CTextAreaTag : public CTag {
 public:
  CTextAreaTag(_HTMLTag htmlTag, KelpTag kelpTag, KelpEncoder* encoder)
      : CTag(htmlTag, kelpTag, encoder) {}
  short PackData(char*& attrs) override;
  unsigned char CheckValidity(char* attrs) override;
};

// SELECT (code 42): replaces the encoder's currentSelectName, under which
// its options register.
class CSelectTag : public CTag {
 public:
  CSelectTag(_HTMLTag htmlTag, KelpTag kelpTag, KelpEncoder* encoder)
      : CTag(htmlTag, kelpTag, encoder) {}
  short PackData(char*& attrs) override;
  unsigned char CheckValidity(char* attrs) override;
};

// OPTION without VALUE and SELECTED (code 43): the plain record; its text
// is registered as its value by the tokenizer.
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

  uint8_t hasValue;  // 1: the first valued VALUE decided the choice
};
