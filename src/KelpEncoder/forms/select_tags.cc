// The TEXTAREA, SELECT and OPTION translators.
#include <string_view>

#include "forms/FormAttrs.h"
#include "forms/FormList.h"
#include "forms/FormTags.h"
#include "frame/KelpEncoder.h"
#include "html/NumberParse.h"

namespace {

// Defaults used when ROWS, COLS or SIZE is absent or has an empty value, since an empty
// string_view covers both cases.
constexpr long kDefaultRows = 2;
constexpr long kDefaultColumns = 20;
constexpr long kDefaultSelectSize = 1;

// Bits of the one flag byte in each record; TEXTAREA, SELECT and OPTION records each read their
// own set, so equal values do not clash.
constexpr unsigned char kTextAreaFlagName = 0x01;
constexpr unsigned char kSelectFlagName = 0x01;
constexpr unsigned char kSelectFlagMultiple = 0x02;
constexpr unsigned char kOptionFlagSelected = 0x01;
constexpr unsigned char kOptionFlagValue = 0x02;

// Keeps the low 16 bits of the two's-complement value, so -1 gives 0xFFFF and 70000 gives 4464.
unsigned short Low16(long n) {
  return static_cast<unsigned short>(static_cast<unsigned long>(n) & 0xFFFF);
}

}  // namespace

unsigned char CTextAreaTag::CheckValidity(char* attrs) {
  return AttrsOf(attrs)->HasValued(KelpAttrName::kName) ? 1 : 0;
}

short CTextAreaTag::PackData(char*& attrs) {
  std::string_view name;
  std::string_view rowsText;
  std::string_view columnsText;
  for (const KelpTagAttr& attr : AttrsOf(attrs)) {
    if (!attr.HasValue()) continue;
    if (attr.id == KelpAttrName::kName) {
      name = attr.value();
    } else if (attr.id == KelpAttrName::kCols) {
      columnsText = attr.value();
    } else if (attr.id == KelpAttrName::kRows) {
      rowsText = attr.value();
    }
  }
  // A null data pointer means no NAME attribute carried a value: the tag writes no record and
  // returns 0.
  if (name.data() == nullptr) return 0;
  // The last valued ROWS and COLS decide.
  const long rows = rowsText.empty() ? kDefaultRows : KelpParseInt32Decimal(rowsText);
  const long columns =
      columnsText.empty() ? kDefaultColumns : KelpParseInt32Decimal(columnsText);
  const FormFieldType* field = nullptr;
  const auto registered =
      static_cast<short>(KelpRegisterField(encoder, "TEXTAREA", name, "", &field));
  // Negative registration results are error codes, passed straight back to the caller.
  if (registered < 0) return registered;
  if (field == nullptr) return kelpErrMemory;
  // The field name goes into the record only for a remote form.
  const unsigned char flags = encoder->formIsRemote != 0 ? kTextAreaFlagName : 0;
  // Record layout: the tag, rows and columns as big-endian words, the flag byte, then the
  // NUL-terminated name when flagged.
  PackTag();
  encoder->StoreDataWord(Low16(rows));
  encoder->StoreDataWord(Low16(columns));
  encoder->StoreDataChar(flags);
  if ((flags & kTextAreaFlagName) != 0) encoder->StoreTextZ(field->name);
  // The initial text starts after the record: its leading white space is
  // not content.
  encoder->textFlags.dropLeadingSpace = 1;
  return 1;
}

unsigned char CSelectTag::CheckValidity(char* attrs) {
  return AttrsOf(attrs)->HasValued(KelpAttrName::kName) ? 1 : 0;
}

short CSelectTag::PackData(char*& attrs) {
  bool multiple = false;
  std::string_view nameText;
  std::string_view sizeText;
  for (const KelpTagAttr& attr : AttrsOf(attrs)) {
    // MULTIPLE counts even without a value, so it is tested before the valueless attributes are
    // skipped.
    if (attr.id == KelpAttrName::kMultiple) {
      multiple = true;
    } else if (!attr.HasValue()) {
      continue;
    } else if (attr.id == KelpAttrName::kName) {
      nameText = attr.value();
    } else if (attr.id == KelpAttrName::kSize) {
      sizeText = attr.value();
    }
  }
  if (nameText.data() == nullptr) return 0;
  // Makes an owned copy because the name must outlive this tag: each later OPTION registers its
  // field under currentSelectName.
  char* name = KelpStrNDup(nameText.data(), nameText.size());
  if (name == nullptr) {
    // Read as absent; the page ends with a memory error after this step.
    encoder->allocationFailed = 1;
    return 0;
  }
  const long size = sizeText.empty() ? kDefaultSelectSize : KelpParseInt32Decimal(sizeText);
  // The options that follow register under this name.
  KelpFree(encoder->currentSelectName);
  encoder->currentSelectName = name;

  unsigned char flags = 0;
  if (multiple) flags |= kSelectFlagMultiple;
  if (encoder->formIsRemote != 0) flags |= kSelectFlagName;
  PackTag();
  encoder->StoreDataChar(flags);
  // The record holds SIZE minus one, so SIZE=1 stores 0 and SIZE=4 stores 3.
  encoder->StoreDataWord(static_cast<unsigned short>(Low16(size) - 1));
  if ((flags & kSelectFlagName) != 0) encoder->StoreTextZ(name);
  return 1;
}

short COptionValueTag::PackData(char*& attrs) {
  bool selected = false;
  std::string_view value;
  for (const KelpTagAttr& attr : AttrsOf(attrs)) {
    // VALUE counts only when it has a value; SELECTED counts with or without one.
    if (attr.id == KelpAttrName::kValue && attr.HasValue()) {
      value = attr.value();
    } else if (attr.id == KelpAttrName::kSelected) {
      selected = true;
    }
  }
  const bool hasValue = value.data() != nullptr;
  unsigned char flags = 0;
  if (hasValue) flags |= kOptionFlagValue;
  if (selected) flags |= kOptionFlagSelected;
  const FormFieldType* field = nullptr;
  // Only an option with a value becomes a form field; with no open SELECT name, it registers under
  // an empty name.
  if (hasValue) {
    const char* selectName = encoder->currentSelectName;
    const auto registered = static_cast<short>(KelpRegisterField(
        encoder, "SELECT",
        selectName != nullptr ? std::string_view(selectName) : std::string_view(),
        value, &field));
    if (registered < 0) return registered;
    if (field == nullptr) return kelpErrMemory;
  }
  PackTag();
  encoder->StoreDataChar(flags);
  // Writes the registered field's copy of the value, not the attribute text.
  if (hasValue) encoder->StoreTextZ(field->value);
  encoder->textFlags.dropLeadingSpace = 1;
  return 1;
}

// The member hasValue picks the state in which the option's contents are read.
KelpStateEnum COptionValueTag::GetFirstKelpState(char*) {
  return hasValue == 1 ? kelpStateOptionWithValue : kelpStateOptionText;
}
