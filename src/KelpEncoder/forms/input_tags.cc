// The INPUT translators: the choice by TYPE and the nine field records.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include "forms/FieldScan.h"
#include "forms/FormAttrs.h"
#include "forms/FormList.h"
#include "forms/FormTags.h"
#include "frame/KelpEncoder.h"
#include "html/NumberParse.h"

namespace {

// Each kind maps, in MakeInputTag, to one translator class and its record code; ChooseInput picks
// the kind from the TYPE attributes.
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

// One row of kInputTypes; ChooseInput matches typeValue against a TYPE attribute with ValueIs.
struct InputTypeRowType {
  std::string_view typeValue;  // TYPE value, compared whole without regard to case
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
// Set when the value text follows the flags byte; when both texts are written the name comes
// first.
constexpr unsigned char kFlagValue = 0x02;
constexpr unsigned char kFlagChecked = 0x04;
// Set on radio and check box records whenever encoder->ternDadorizuzPlatform is nonzero, whatever
// the form.
constexpr unsigned char kFlagTernPlatform = 0x08;
// Reset and picker records have their own flag bytes, so bit 0x01 means a value in a reset record
// but a name in a picker record.
constexpr unsigned char kResetFlagValue = 0x01;
constexpr unsigned char kPickerFlagName = 0x01;

// Default size and maximum length of a text field.
constexpr long kDefaultTextSize = 12;
// Used when no valued MAXLENGTH is seen; a bare <INPUT NAME=q> writes size 12 and maximum length
// 80.
constexpr long kDefaultTextMaxLength = 80;

// Placeholders the device fills in for a hidden field, in test order.
constexpr const char* kHiddenPlaceholders[] = {
    "%ZIPCODE",
    "%DEVICEID",
};

// The kind of an INPUT: the first TYPE value that names one; text when
// none does.
InputKind ChooseInput(const KelpTagAttrs& attrs) {
  // A TYPE whose value names no row is skipped, so a later TYPE can still decide: TYPE=IMAGE
  // TYPE=RADIO gives a radio.
  for (const KelpTagAttr& attr : attrs) {
    if (attr.id != KelpAttrName::kType) continue;
    for (const InputTypeRowType& row : kInputTypes) {
      if (attr.ValueIs(row.typeValue)) return row.kind;
    }
  }
  // No TYPE at all, or none with a known value, gives a text field.
  return InputKind::kText;
}

// Builds a T in `place` when it fits there, else on the heap.
template <typename T>
CTag* Build(void* place, size_t placeSize, _HTMLTag tag, KelpTag code,
            KelpEncoder* encoder) {
  // The storage in `place` is aligned for any object, so this check is what makes building any T
  // there legal.
  static_assert(alignof(T) <= alignof(std::max_align_t));
  // When place is null or too small the heap is used; the nothrow new yields null instead of
  // throwing when memory runs out.
  if (place != nullptr && sizeof(T) <= placeSize) {
    return ::new (place) T(tag, code, encoder);
  }
  return new (std::nothrow) T(tag, code, encoder);
}

// The switch covers each enumerator, so the final null is reached only for a value outside
// InputKind.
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
  // Keeps only the low 16 bits: SIZE=70000 writes 4464, and SIZE=-1 writes 65535.
  return static_cast<unsigned short>(static_cast<unsigned long>(n) & 0xFFFF);
}

// True when either placeholder appears anywhere in the value, without regard to case; a null value
// finds nothing and gives false.
bool HasPlaceholder(const char* value) {
  for (const char* placeholder : kHiddenPlaceholders) {
    if (FormFindNoCase(value, placeholder) != nullptr) return true;
  }
  return false;
}

// Registers a field as AddToInputList does (an absent text is stored as
// ""); negative codes are failures. On success *field is the record, whose
// NUL-terminated copies are what the translators write.
short Register(KelpEncoder* encoder, std::string_view type, std::string_view name,
               std::string_view value, const FormFieldType*& field) {
  // The result is 0 for most fields and the radio group index for radio fields; negative values
  // are errors.
  const auto result =
      static_cast<short>(KelpRegisterField(encoder, type, name, value, &field));
  // Success without a record is turned into a memory error, so callers can read field's texts
  // whenever the result is not negative.
  if (result >= 0 && field == nullptr) return kelpErrMemory;
  return result;
}

}  // namespace

// No placement storage is given, so the translator always comes from the heap.
CTag* HtmlToInputTag(_HTMLTag tag, KelpEncoder* encoder, char* attrs) {
  return HtmlToInputTag(tag, encoder, attrs, nullptr, 0);
}

CTag* HtmlToInputTag(_HTMLTag tag, KelpEncoder* encoder, char* attrs,
                     void* place, size_t placeSize) {
  return HtmlToInputTag(tag, encoder, KelpTagAttrs(attrs), place, placeSize);
}

CTag* HtmlToInputTag(_HTMLTag tag, KelpEncoder* encoder, const KelpTagAttrs& attrs,
                     void* place, size_t placeSize) {
  InputKind kind = ChooseInput(attrs);
  CTag* made = MakeInputTag(kind, tag, encoder, place, placeSize);
  // Only a failed non-text translator is retried; if the text translator also fails, null is
  // returned.
  if (made == nullptr && kind != InputKind::kText) {
    // The text field tried instead does not do what the page asked: the
    // page ends with a memory error after this step.
    if (encoder != nullptr) encoder->allocationFailed = 1;
    kind = InputKind::kText;
    made = MakeInputTag(kind, tag, encoder, place, placeSize);
  }
  return made;
}

unsigned char CNamedInputTag::CheckValidity(char* attrs) {
  return AttrsOf(attrs)->HasValued(KelpAttrName::kName) ? 1 : 0;
}

KelpStateEnum CNamedInputTag::ToggleState() const {
  return encoder->ternDadorizuzPlatform != 0 ? kelpStateButtonLabel
                                             : kelpStateEmptyElement;
}

// Writes the tag, the size word, the maximum length word and the flags byte, then the name (remote
// forms only) and the value (when VALUE is present).
short CNamedInputTag::PackTextField(char* attrs, char* typeText) {
  CFieldScan scan;
  std::string_view sizeText;
  std::string_view maxLengthText;
  for (const KelpTagAttr& attr : AttrsOf(attrs)) {
    if (scan.KeepNameOrValue(attr) || !attr.HasValue()) continue;
    if (attr.id == KelpAttrName::kSize) {
      sizeText = attr.value();
    } else if (attr.id == KelpAttrName::kMaxLength) {
      maxLengthText = attr.value();
    }
  }
  // Without a valued NAME nothing is registered or written, and 0 marks the tag as passed over.
  if (!scan.HasName()) return 0;
  // The last valued SIZE and MAXLENGTH decide.
  const long size =
      sizeText.empty() ? kDefaultTextSize : KelpParseInt32Decimal(sizeText);
  const long maxLength = maxLengthText.empty()
                             ? kDefaultTextMaxLength
                             : KelpParseInt32Decimal(maxLengthText);
  const FormFieldType* field = nullptr;
  const short registered =
      Register(encoder, typeText, scan.name, scan.value, field);
  if (registered < 0) return registered;

  unsigned char flags = 0;
  // The name is written only for remote forms, while the value is written whenever the tag had
  // one.
  if (encoder->formIsRemote != 0) flags |= kFlagName;
  if (scan.HasValue()) flags |= kFlagValue;
  PackTag();
  encoder->StoreDataWord(Low16(size));
  encoder->StoreDataWord(Low16(maxLength));
  encoder->StoreDataChar(flags);
  // The texts come from the registered record, whose copies are NUL-terminated as StoreTextZ
  // needs.
  if ((flags & kFlagName) != 0) encoder->StoreTextZ(field->name);
  if ((flags & kFlagValue) != 0) encoder->StoreTextZ(field->value);
  return 1;
}

// Writes the tag, the group index word (radio only), the flags byte, then name and value for
// remote forms.
short CNamedInputTag::PackToggle(char* attrs, char* typeText,
                                 bool withGroupIndex) {
  bool checked = false;
  CFieldScan scan;
  for (const KelpTagAttr& attr : AttrsOf(attrs)) {
    if (scan.KeepNameOrValue(attr)) continue;
    // CHECKED counts whether or not it has a value.
    if (attr.id == KelpAttrName::kChecked) checked = true;
  }
  if (!scan.HasName()) return 0;
  const std::string_view value = scan.HasValue() ? scan.value : "on";
  const FormFieldType* field = nullptr;
  // For RADIO the registry returns the group of the name, matched without regard to case:
  // NAME=color then NAME=COLOR both give group 0. Check boxes get 0, which is never written.
  const short groupIndex = Register(encoder, typeText, scan.name, value, field);
  if (groupIndex < 0) return groupIndex;

  unsigned char flags = 0;
  if (encoder->ternDadorizuzPlatform != 0) flags |= kFlagTernPlatform;
  if (checked) flags |= kFlagChecked;
  // Local forms write neither text; the record then holds only the flags.
  if (encoder->formIsRemote != 0) flags |= kFlagValue | kFlagName;
  PackTag();
  if (withGroupIndex) {
    encoder->StoreDataWord(static_cast<unsigned short>(groupIndex));
  }
  encoder->StoreDataChar(flags);
  if ((flags & kFlagName) != 0) encoder->StoreTextZ(field->name);
  if ((flags & kFlagValue) != 0) encoder->StoreTextZ(field->value);
  return 1;
}

// Writes the tag, the flags byte, the 32-bit number (0 when there is no VALUE), then the name for
// remote forms; the value text itself is never written.
short CNamedInputTag::PackPicker(char* attrs, char* typeText, bool isTime) {
  CFieldScan scan;
  for (const KelpTagAttr& attr : AttrsOf(attrs)) scan.KeepNameOrValue(attr);
  if (!scan.HasName()) return 0;

  unsigned long number = 0;
  // The registered value is the number as signed 32-bit decimal text.
  char text[100];
  std::string_view registeredValue;
  if (scan.HasValue()) {
    // The date and time readers take a NUL-terminated text: a copy on the
    // stack, or on the heap when the value is long.
    char local[128];
    char* copy = local;
    if (scan.value.size() < sizeof local) {
      std::memcpy(local, scan.value.data(), scan.value.size());
      local[scan.value.size()] = '\0';
    } else {
      copy = KelpStrNDup(scan.value.data(), scan.value.size());
    }
    // A failed heap copy leaves number at 0 and registeredValue empty, so the field is registered
    // with "".
    if (copy == nullptr) {
      // Read as absent; the page ends with a memory error after this step.
      encoder->allocationFailed = 1;
    } else {
      number = isTime ? encoder->MakeTimeFromStr(copy)
                      : encoder->MakeDateFromStr(copy);
      if (copy != local) KelpFree(copy);
      // The number is cut to 32 bits and read as signed, so 0xFFFFFFFF registers as "-1".
      const auto asSigned =
          static_cast<int32_t>(static_cast<uint32_t>(number & 0xFFFFFFFFUL));
      std::snprintf(text, sizeof text, "%ld", static_cast<long>(asSigned));
      registeredValue = text;
    }
  }
  const FormFieldType* field = nullptr;
  const short registered =
      Register(encoder, typeText, scan.name, registeredValue, field);
  if (registered < 0) return registered;

  const unsigned char flags = encoder->formIsRemote != 0 ? kPickerFlagName : 0;
  PackTag();
  encoder->StoreDataChar(flags);
  encoder->StoreDataUInt32(number);
  if ((flags & kPickerFlagName) != 0) encoder->StoreTextZ(field->name);
  return 1;
}

short CInputTextTag::PackData(char*& attrs) {
  // A writable array because the shared writers take char*; this text becomes the registered type.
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

// Registered even without a NAME, so every SUBMIT gets a field and a record.
short CInputSubmitTag::PackData(char*& attrs) {
  CFieldScan scan;
  for (const KelpTagAttr& attr : AttrsOf(attrs)) scan.KeepNameOrValue(attr);
  const FormFieldType* field = nullptr;
  const short registered = Register(encoder, "SUBMIT", scan.name, scan.value, field);
  if (registered < 0) return registered;

  unsigned char flags = 0;
  if (scan.HasValue()) flags |= kFlagValue;
  // The name needs both a valued NAME and a remote form, while the value needs only a VALUE.
  if (scan.HasName() && encoder->formIsRemote != 0) flags |= kFlagName;
  PackTag();
  encoder->StoreDataChar(flags);
  if ((flags & kFlagName) != 0) encoder->StoreTextZ(field->name);
  if ((flags & kFlagValue) != 0) encoder->StoreTextZ(field->value);
  return 1;
}

// The last valued VALUE wins, and the field is always registered with an empty name.
short CInputResetTag::PackData(char*& attrs) {
  std::string_view value;
  for (const KelpTagAttr& attr : AttrsOf(attrs)) {
    if (attr.id == KelpAttrName::kValue && attr.HasValue()) value = attr.value();
  }
  const FormFieldType* field = nullptr;
  const short registered = Register(encoder, "RESET", "", value, field);
  if (registered < 0) return registered;
  // value.data() stays null only when no valued VALUE was seen.
  const bool hasValue = value.data() != nullptr;
  PackTag();
  encoder->StoreDataChar(hasValue ? kResetFlagValue : 0);
  if (hasValue) encoder->StoreTextZ(field->value);
  return 1;
}

short CInputHiddenTag::PackData(char*& attrs) {
  CFieldScan scan;
  for (const KelpTagAttr& attr : AttrsOf(attrs)) scan.KeepNameOrValue(attr);
  if (!scan.HasName()) return 0;

  const FormFieldType* field = nullptr;
  const short registered = Register(encoder, "HIDDEN", scan.name, scan.value, field);
  if (registered < 0) return registered;
  unsigned char flags = 0;
  // Remote forms write the name and any value; local forms write no name, and write the value only
  // when it holds a placeholder, as with VALUE="%DEVICEID", which gives flags 0x02.
  if (encoder->formIsRemote != 0) {
    flags |= kFlagName;
    if (scan.HasValue()) flags |= kFlagValue;
  } else if (scan.HasValue() && HasPlaceholder(field->value)) {
    flags |= kFlagValue;
  }

  PackTag();
  encoder->StoreDataChar(flags);
  if ((flags & kFlagName) != 0) encoder->StoreTextZ(field->name);
  if ((flags & kFlagValue) != 0) encoder->StoreTextZ(field->value);
  return 1;
}
