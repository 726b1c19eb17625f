// The INPUT translators: the choice by TYPE and the nine field records.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>

#include "forms/FieldScan.h"
#include "forms/FormAttrs.h"
#include "forms/FormTags.h"
#include "frame/KelpEncoder.h"

namespace {

enum class InputKind {
  kText,
  kPassword,
  kRadio,
  kCheckbox,
  kSubmit,
  kReset,
  kHidden,
  kTimePicker,
  kDatePicker
};

struct InputTypeRowType {
  const char* typeValue;  // TYPE value, compared whole without regard to case
  InputKind kind;
};

// Tested in this order; the first match decides.
constexpr InputTypeRowType kInputTypes[] = {
    {"TEXT", InputKind::kText},
    {"PASSWORD", InputKind::kPassword},
    {"RADIO", InputKind::kRadio},
    {"CHECKBOX", InputKind::kCheckbox},
    {"SUBMIT", InputKind::kSubmit},
    {"RESET", InputKind::kReset},
    {"HIDDEN", InputKind::kHidden},
    {"TIMEPICKER", InputKind::kTimePicker},
    {"DATEPICKER", InputKind::kDatePicker},
};

// Flag bits of the field records.
constexpr unsigned char kFlagName = 0x01;
constexpr unsigned char kFlagValue = 0x02;
constexpr unsigned char kFlagChecked = 0x04;
constexpr unsigned char kFlagTernPlatform = 0x08;
constexpr unsigned char kResetFlagValue = 0x01;
constexpr unsigned char kPickerFlagName = 0x01;

// Default size and maximum length of a text field.
constexpr long kDefaultTextSize = 12;
constexpr long kDefaultTextMaxLength = 80;

// Placeholders the device fills in for a hidden field, in test order.
constexpr const char* kHiddenPlaceholders[] = {
    "%ZIPCODE",
    "%DEVICEID",
};

// The first TYPE value that names a kind; text when none does.
InputKind ChooseInputKind(char* attrs, KelpEncoder* encoder) {
  TagAttrWalker walk(attrs, encoder);
  while (walk.Next()) {
    if (!walk.NameIs("TYPE") || !walk.HasValue()) continue;
    for (const InputTypeRowType& row : kInputTypes) {
      if (TagEqualsNoCase(walk.value(), row.typeValue)) return row.kind;
    }
  }
  return InputKind::kText;
}

// Builds a T in `place` when it fits there, else on the heap.
template <typename T>
CTag* Build(void* place, size_t placeSize, _HTMLTag tag, KelpTag code,
            KelpEncoder* encoder) {
  static_assert(alignof(T) <= alignof(std::max_align_t));
  if (place != nullptr && sizeof(T) <= placeSize) {
    return ::new (place) T(tag, code, encoder);
  }
  return new (std::nothrow) T(tag, code, encoder);
}

CTag* MakeInputTag(InputKind kind, _HTMLTag tag, KelpEncoder* encoder,
                   void* place, size_t placeSize) {
  switch (kind) {
    case InputKind::kText:
      return Build<CInputTextTag>(place, placeSize, tag, kelpTagInputText, encoder);
    case InputKind::kPassword:
      return Build<CInputPasswordTag>(place, placeSize, tag, kelpTagInputPassword,
                                      encoder);
    case InputKind::kRadio:
      return Build<CInputRadioTag>(place, placeSize, tag, kelpTagInputRadio, encoder);
    case InputKind::kCheckbox:
      return Build<CInputCheckboxTag>(place, placeSize, tag, kelpTagInputCheckbox,
                                      encoder);
    case InputKind::kSubmit:
      return Build<CInputSubmitTag>(place, placeSize, tag, kelpTagInputSubmit,
                                    encoder);
    case InputKind::kReset:
      return Build<CInputResetTag>(place, placeSize, tag, kelpTagInputReset, encoder);
    case InputKind::kHidden:
      return Build<CInputHiddenTag>(place, placeSize, tag, kelpTagInputHidden,
                                    encoder);
    case InputKind::kTimePicker:
      return Build<CInputTimePickerTag>(place, placeSize, tag,
                                        kelpTagInputTimePicker, encoder);
    case InputKind::kDatePicker:
      return Build<CInputDatePickerTag>(place, placeSize, tag,
                                        kelpTagInputDatePicker, encoder);
  }
  return nullptr;
}

// The low 16 bits of a number read from an attribute.
unsigned short Low16(long n) {
  return static_cast<unsigned short>(static_cast<unsigned long>(n) & 0xFFFF);
}

bool HasPlaceholder(const char* value) {
  for (const char* placeholder : kHiddenPlaceholders) {
    if (FormFindNoCase(value, placeholder) != nullptr) return true;
  }
  return false;
}

// Registers a field; negative codes are failures.
short Register(KelpEncoder* encoder, char* type, char* name, char* value) {
  return static_cast<short>(encoder->AddToInputList(type, name, value));
}

}  // namespace

CTag* HtmlToInputTag(_HTMLTag tag, KelpEncoder* encoder, char* attrs) {
  return HtmlToInputTag(tag, encoder, attrs, nullptr, 0);
}

CTag* HtmlToInputTag(_HTMLTag tag, KelpEncoder* encoder, char* attrs,
                     void* place, size_t placeSize) {
  const InputKind kind = ChooseInputKind(attrs, encoder);
  CTag* made = MakeInputTag(kind, tag, encoder, place, placeSize);
  if (made == nullptr && kind != InputKind::kText) {
    // The text field tried instead does not do what the page asked: the
    // page ends with a memory error after this step.
    if (encoder != nullptr) encoder->allocationFailed = 1;
    made = MakeInputTag(InputKind::kText, tag, encoder, place, placeSize);
  }
  return made;
}

unsigned char CNamedInputTag::CheckValidity(char* attrs) {
  return FormHasAttrWithValue(attrs, "NAME", encoder) ? 1 : 0;
}

KelpStateEnum CNamedInputTag::ToggleState() const {
  return encoder->ternDadorizuzPlatform != 0 ? kelpStateButtonLabel
                                             : kelpStateEmptyElement;
}

short CNamedInputTag::PackTextField(char* attrs, char* typeText) {
  long size = kDefaultTextSize;
  long maxLength = kDefaultTextMaxLength;
  CFieldScan scan;
  TagAttrWalker walk(attrs, encoder);
  while (walk.Next()) {
    if (scan.KeepNameOrValue(walk) || !walk.HasValue()) continue;
    if (walk.NameIs("SIZE")) {
      size = encoder->StrToInt32(walk.value(), 0);
    } else if (walk.NameIs("MAXLENGTH")) {
      maxLength = encoder->StrToInt32(walk.value(), 0);
    }
  }
  if (scan.name == nullptr) return 0;
  const short registered = Register(encoder, typeText, scan.name, scan.value);
  if (registered < 0) return registered;

  unsigned char flags = 0;
  if (encoder->formIsRemote != 0) flags |= kFlagName;
  if (scan.value != nullptr) flags |= kFlagValue;
  PackTag();
  encoder->StoreDataWord(Low16(size));
  encoder->StoreDataWord(Low16(maxLength));
  encoder->StoreDataChar(flags);
  if ((flags & kFlagName) != 0) encoder->StoreTextZ(scan.name);
  if ((flags & kFlagValue) != 0) encoder->StoreTextZ(scan.value);
  return 1;
}

short CNamedInputTag::PackToggle(char* attrs, char* typeText,
                                 bool withGroupIndex) {
  bool checked = false;
  CFieldScan scan;
  TagAttrWalker walk(attrs, encoder);
  while (walk.Next()) {
    if (scan.KeepNameOrValue(walk)) continue;
    if (walk.NameIs("CHECKED")) checked = true;
  }
  char on[] = "on";
  char* value = scan.value != nullptr ? scan.value : on;
  if (scan.name == nullptr) return 0;
  const short groupIndex = Register(encoder, typeText, scan.name, value);
  if (groupIndex < 0) return groupIndex;

  unsigned char flags = 0;
  if (encoder->ternDadorizuzPlatform != 0) flags |= kFlagTernPlatform;
  if (checked) flags |= kFlagChecked;
  if (encoder->formIsRemote != 0) flags |= kFlagValue | kFlagName;
  PackTag();
  if (withGroupIndex) {
    encoder->StoreDataWord(static_cast<unsigned short>(groupIndex));
  }
  encoder->StoreDataChar(flags);
  if ((flags & kFlagName) != 0) encoder->StoreTextZ(scan.name);
  if ((flags & kFlagValue) != 0) encoder->StoreTextZ(value);
  return 1;
}

short CNamedInputTag::PackPicker(char* attrs, char* typeText, bool isTime) {
  CFieldScan scan;
  TagAttrWalker walk(attrs, encoder);
  while (walk.Next()) scan.KeepNameOrValue(walk);
  if (scan.name == nullptr) return 0;

  unsigned long number = 0;
  // The registered value is the number as signed 32-bit decimal text.
  char text[100];
  char* registeredValue = nullptr;
  if (scan.value != nullptr) {
    number = isTime ? encoder->MakeTimeFromStr(scan.value)
                    : encoder->MakeDateFromStr(scan.value);
    const auto asSigned =
        static_cast<int32_t>(static_cast<uint32_t>(number & 0xFFFFFFFFUL));
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(asSigned));
    registeredValue = text;
  }
  const short registered =
      Register(encoder, typeText, scan.name, registeredValue);
  if (registered < 0) return registered;

  const unsigned char flags = encoder->formIsRemote != 0 ? kPickerFlagName : 0;
  PackTag();
  encoder->StoreDataChar(flags);
  encoder->StoreDataUInt32(number);
  if ((flags & kPickerFlagName) != 0) encoder->StoreTextZ(scan.name);
  return 1;
}

short CInputTextTag::PackData(char*& attrs) {
  char type[] = "TEXT";
  return PackTextField(attrs, type);
}

short CInputPasswordTag::PackData(char*& attrs) {
  char type[] = "PASSWORD";
  return PackTextField(attrs, type);
}

short CInputRadioTag::PackData(char*& attrs) {
  char type[] = "RADIO";
  return PackToggle(attrs, type, true);
}

KelpStateEnum CInputRadioTag::GetFirstKelpState(char*) { return ToggleState(); }

short CInputCheckboxTag::PackData(char*& attrs) {
  char type[] = "CHECKBOX";
  return PackToggle(attrs, type, false);
}

KelpStateEnum CInputCheckboxTag::GetFirstKelpState(char*) {
  return ToggleState();
}

short CInputDatePickerTag::PackData(char*& attrs) {
  char type[] = "DATEPICKER";
  return PackPicker(attrs, type, false);
}

short CInputTimePickerTag::PackData(char*& attrs) {
  char type[] = "TIMEPICKER";
  return PackPicker(attrs, type, true);
}

short CInputSubmitTag::PackData(char*& attrs) {
  CFieldScan scan;
  TagAttrWalker walk(attrs, encoder);
  while (walk.Next()) scan.KeepNameOrValue(walk);
  char type[] = "SUBMIT";
  const short registered = Register(encoder, type, scan.name, scan.value);
  if (registered < 0) return registered;

  unsigned char flags = 0;
  if (scan.value != nullptr) flags |= kFlagValue;
  if (scan.name != nullptr && encoder->formIsRemote != 0) flags |= kFlagName;
  PackTag();
  encoder->StoreDataChar(flags);
  if ((flags & kFlagName) != 0) encoder->StoreTextZ(scan.name);
  if ((flags & kFlagValue) != 0) encoder->StoreTextZ(scan.value);
  return 1;
}

short CInputResetTag::PackData(char*& attrs) {
  char* value = nullptr;
  TagAttrWalker walk(attrs, encoder);
  while (walk.Next()) {
    if (walk.NameIs("VALUE") && walk.HasValue()) CFieldScan::Keep(value, walk);
  }
  char type[] = "RESET";
  char noName[] = "";
  const short registered = Register(encoder, type, noName, value);
  if (registered < 0) {
    KelpFree(value);
    return registered;
  }
  const unsigned char flags = value != nullptr ? kResetFlagValue : 0;
  PackTag();
  encoder->StoreDataChar(flags);
  if (value != nullptr) encoder->StoreTextZ(value);
  KelpFree(value);
  return 1;
}

short CInputHiddenTag::PackData(char*& attrs) {
  CFieldScan scan;
  TagAttrWalker walk(attrs, encoder);
  while (walk.Next()) scan.KeepNameOrValue(walk);
  if (scan.name == nullptr) return 0;

  unsigned char flags = 0;
  if (encoder->formIsRemote != 0) {
    flags |= kFlagName;
    if (scan.value != nullptr) flags |= kFlagValue;
  } else if (scan.value != nullptr && HasPlaceholder(scan.value)) {
    flags |= kFlagValue;
  }
  char type[] = "HIDDEN";
  const short registered = Register(encoder, type, scan.name, scan.value);
  if (registered < 0) return registered;

  PackTag();
  encoder->StoreDataChar(flags);
  if ((flags & kFlagName) != 0) encoder->StoreTextZ(scan.name);
  if ((flags & kFlagValue) != 0) encoder->StoreTextZ(scan.value);
  return 1;
}
