// The TEXTAREA, SELECT and OPTION translators.
#include "forms/FieldScan.h"
#include "forms/FormAttrs.h"
#include "forms/FormTags.h"
#include "frame/KelpEncoder.h"

namespace {

constexpr long kDefaultRows = 2;
constexpr long kDefaultColumns = 20;
constexpr long kDefaultSelectSize = 1;

constexpr unsigned char kTextAreaFlagName = 0x01;
constexpr unsigned char kSelectFlagName = 0x01;
constexpr unsigned char kSelectFlagMultiple = 0x02;
constexpr unsigned char kOptionFlagSelected = 0x01;
constexpr unsigned char kOptionFlagValue = 0x02;

unsigned short Low16(long n) {
  return static_cast<unsigned short>(static_cast<unsigned long>(n) & 0xFFFF);
}

}  // namespace

unsigned char CTextAreaTag::CheckValidity(char* attrs) {
  return FormHasAttrWithValue(attrs, "NAME", encoder) ? 1 : 0;
}

short CTextAreaTag::PackData(char*& attrs) {
  long rows = kDefaultRows;
  long columns = kDefaultColumns;
  char* name = nullptr;
  TagAttrWalker walk(attrs, encoder);
  while (walk.Next()) {
    if (!walk.HasValue()) continue;
    if (walk.NameIs("NAME")) {
      CFieldScan::Keep(name, walk);
    } else if (walk.NameIs("COLS")) {
      columns = encoder->StrToInt32(walk.value(), 0);
    } else if (walk.NameIs("ROWS")) {
      rows = encoder->StrToInt32(walk.value(), 0);
    }
  }
  if (name == nullptr) return 0;
  char type[] = "TEXTAREA";
  char emptyValue[] = "";
  const auto registered =
      static_cast<short>(encoder->AddToInputList(type, name, emptyValue));
  if (registered < 0) {
    KelpFree(name);
    return registered;
  }
  const unsigned char flags = encoder->formIsRemote != 0 ? kTextAreaFlagName : 0;
  PackTag();
  encoder->StoreDataWord(Low16(rows));
  encoder->StoreDataWord(Low16(columns));
  encoder->StoreDataChar(flags);
  if ((flags & kTextAreaFlagName) != 0) encoder->StoreTextZ(name);
  KelpFree(name);
  // The initial text starts after the record: its leading white space is
  // not content.
  encoder->dropLeadingSpace = 1;
  return 1;
}

unsigned char CSelectTag::CheckValidity(char* attrs) {
  return FormHasAttrWithValue(attrs, "NAME", encoder) ? 1 : 0;
}

short CSelectTag::PackData(char*& attrs) {
  long size = kDefaultSelectSize;
  bool multiple = false;
  char* name = nullptr;
  TagAttrWalker walk(attrs, encoder);
  while (walk.Next()) {
    if (walk.NameIs("MULTIPLE")) {
      multiple = true;
    } else if (!walk.HasValue()) {
      continue;
    } else if (walk.NameIs("NAME")) {
      CFieldScan::Keep(name, walk);
    } else if (walk.NameIs("SIZE")) {
      size = encoder->StrToInt32(walk.value(), 0);
    }
  }
  if (name == nullptr) return 0;
  // The options that follow register under this name.
  KelpFree(encoder->currentSelectName);
  encoder->currentSelectName = name;

  unsigned char flags = 0;
  if (multiple) flags |= kSelectFlagMultiple;
  if (encoder->formIsRemote != 0) flags |= kSelectFlagName;
  PackTag();
  encoder->StoreDataChar(flags);
  encoder->StoreDataWord(static_cast<unsigned short>(Low16(size) - 1));
  if ((flags & kSelectFlagName) != 0) encoder->StoreTextZ(name);
  return 1;
}

short COptionValueTag::PackData(char*& attrs) {
  bool selected = false;
  char* value = nullptr;
  TagAttrWalker walk(attrs, encoder);
  while (walk.Next()) {
    if (walk.NameIs("VALUE") && walk.HasValue()) {
      CFieldScan::Keep(value, walk);
    } else if (walk.NameIs("SELECTED")) {
      selected = true;
    }
  }
  unsigned char flags = 0;
  if (value != nullptr) flags |= kOptionFlagValue;
  if (selected) flags |= kOptionFlagSelected;
  if (value != nullptr) {
    char type[] = "SELECT";
    const auto registered = static_cast<short>(
        encoder->AddToInputList(type, encoder->currentSelectName, value));
    if (registered < 0) {
      KelpFree(value);
      return registered;
    }
  }
  PackTag();
  encoder->StoreDataChar(flags);
  if (value != nullptr) encoder->StoreTextZ(value);
  KelpFree(value);
  encoder->dropLeadingSpace = 1;
  return 1;
}

KelpStateEnum COptionValueTag::GetFirstKelpState(char*) {
  return hasValue == 1 ? kelpStateOptionWithValue : kelpStateOptionText;
}
