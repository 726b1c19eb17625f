// The form registry: forms, their fields and radio groups, the encoder's
// registration calls and the host's queries.
#include <cstring>

#include "forms/FormAttrs.h"
#include "forms/FormList.h"
#include "frame/KelpEncoder.h"

namespace {

constexpr uint16_t kInitialForms = 10;
constexpr uint16_t kFormGrowth = 2;
constexpr uint16_t kInitialFields = 1;
constexpr uint16_t kFieldGrowth = 1;
constexpr uint16_t kInitialRadioNames = 10;
constexpr uint16_t kRadioGrowth = 2;

char* DupOrEmpty(const char* s) { return KelpStrDup(s != nullptr ? s : ""); }

// Replaces *slots (holding `used` pointers) by a zeroed array of newCount
// pointers with the same first entries. False when memory runs out (the
// old array is kept).
// The next capacity of an array of at most `limit` entries: by half, and at
// least by `step`.
uint32_t NextCapacity(uint32_t capacity, uint32_t step, uint32_t limit) {
  uint32_t grown = capacity + capacity / 2;
  if (grown < capacity + step) grown = capacity + step;
  return grown > limit ? limit : grown;
}

template <typename T>
bool GrowPointerArray(T**& slots, uint16_t used, uint32_t newCount) {
  auto** grown = static_cast<T**>(KelpCalloc(newCount, sizeof(T*)));
  if (grown == nullptr) return false;
  if (slots != nullptr && used > 0) std::memcpy(grown, slots, used * sizeof(T*));
  KelpFree(slots);
  slots = grown;
  return true;
}

// A field and its three strings are one allocation (MakeField).
void FreeField(FormFieldType* field) { KelpFree(field); }

void FreeForm(FormRecordType* form) {
  if (form == nullptr) return;
  KelpFree(form->action);
  KelpFree(form->encType);
  KelpFree(form->method);
  FormFieldListType& list = form->fields;
  for (uint16_t i = 0; i < list.fieldCount; ++i) FreeField(list.fields[i]);
  KelpFree(list.fields);
  for (uint16_t i = 0; i < list.radioCount; ++i) KelpFree(list.radioNames[i]);
  KelpFree(list.radioNames);
  KelpFree(list.radioIndex);
  KelpFree(form);
}

FormRecordType* MakeForm(const char* action, const char* encType,
                         const char* method) {
  auto* form = static_cast<FormRecordType*>(KelpCalloc(1, sizeof(FormRecordType)));
  if (form == nullptr) return nullptr;
  form->action = DupOrEmpty(action);
  form->encType = DupOrEmpty(encType);
  form->method = DupOrEmpty(method);
  FormFieldListType& list = form->fields;
  list.fields = static_cast<FormFieldType**>(
      KelpCalloc(kInitialFields, sizeof(FormFieldType*)));
  list.radioNames =
      static_cast<char**>(KelpCalloc(kInitialRadioNames, sizeof(char*)));
  list.fieldCapacity = kInitialFields;
  list.radioCapacity = kInitialRadioNames;
  if (form->action == nullptr || form->encType == nullptr ||
      form->method == nullptr || list.fields == nullptr ||
      list.radioNames == nullptr) {
    FreeForm(form);
    return nullptr;
  }
  return form;
}

// One block: the record, then its three strings (null stored as "").
FormFieldType* MakeField(const char* type, const char* name, const char* value) {
  const char* texts[3] = {type != nullptr ? type : "", name != nullptr ? name : "",
                          value != nullptr ? value : ""};
  size_t lengths[3];
  size_t size = sizeof(FormFieldType);
  for (int i = 0; i < 3; ++i) {
    lengths[i] = std::strlen(texts[i]);
    size += lengths[i] + 1;
  }
  auto* field = static_cast<FormFieldType*>(KelpMalloc(size));
  if (field == nullptr) return nullptr;
  char* at = reinterpret_cast<char*>(field + 1);
  char** slots[3] = {&field->type, &field->name, &field->value};
  for (int i = 0; i < 3; ++i) {
    std::memcpy(at, texts[i], lengths[i] + 1);
    *slots[i] = at;
    at += lengths[i] + 1;
  }
  return field;
}

uint32_t FoldedHash(const char* s) {
  uint32_t h = 2166136261u;
  for (; *s != '\0'; ++s) {
    unsigned char c = static_cast<unsigned char>(*s);
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    h = (h ^ c) * 16777619u;
  }
  return h;
}

// The slot of `key` in the radio index: the slot holding its group, or the
// empty slot where it would go.
uint32_t RadioSlot(const FormFieldListType& list, const char* key) {
  const uint32_t mask = list.radioIndexSize - 1;
  uint32_t slot = FoldedHash(key) & mask;
  while (list.radioIndex[slot] != 0 &&
         !TagEqualsNoCase(list.radioNames[list.radioIndex[slot] - 1], key)) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

// Makes the radio index hold at least twice `groups` slots, rebuilding it
// from radioNames when it grows. False when memory runs out.
bool ReserveRadioIndex(FormFieldListType& list, uint32_t groups) {
  if (list.radioIndex != nullptr && list.radioIndexSize >= 2 * groups) return true;
  uint32_t size = 16;
  while (size < 2 * groups) size *= 2;
  auto* index = static_cast<uint16_t*>(KelpCalloc(size, sizeof(uint16_t)));
  if (index == nullptr) return false;
  KelpFree(list.radioIndex);
  list.radioIndex = index;
  list.radioIndexSize = size;
  for (uint16_t i = 0; i < list.radioCount; ++i) {
    list.radioIndex[RadioSlot(list, list.radioNames[i])] =
        static_cast<uint16_t>(i + 1);
  }
  return true;
}

// The radio group index of name in list (the first group whose name equals
// it without regard to case), appending it as a new group when it is not
// there yet.
int32_t FindOrAddRadioName(FormFieldListType& list, const char* name) {
  const char* key = name != nullptr ? name : "";
  if (!ReserveRadioIndex(list, uint32_t{list.radioCount} + 1)) return kelpErrMemory;
  const uint32_t slot = RadioSlot(list, key);
  if (list.radioIndex[slot] != 0) return list.radioIndex[slot] - 1;
  if (list.radioCount >= CFormList::kMaxRadioGroups) return kelpErrMemory;
  // One slot is always kept free: grow as soon as the new name would fill
  // the array.
  if (list.radioCount + 1 >= list.radioCapacity) {
    const uint32_t newCapacity =
        NextCapacity(list.radioCapacity, kRadioGrowth, CFormList::kMaxRadioGroups + 1u);
    if (!GrowPointerArray(list.radioNames, list.radioCount, newCapacity)) {
      return kelpErrMemory;
    }
    list.radioCapacity = static_cast<uint16_t>(newCapacity);
  }
  char* copy = KelpStrDup(key);
  if (copy == nullptr) return kelpErrMemory;
  list.radioNames[list.radioCount] = copy;
  list.radioIndex[slot] = static_cast<uint16_t>(list.radioCount + 1);
  return list.radioCount++;
}

unsigned long AsResult(short code) {
  return static_cast<unsigned long>(static_cast<long>(code));
}

}  // namespace

CFormList* CFormList::Create() {
  auto* list = new (std::nothrow) CFormList();
  if (list == nullptr) return nullptr;
  list->forms = static_cast<FormRecordType**>(
      KelpCalloc(kInitialForms, sizeof(FormRecordType*)));
  if (list->forms == nullptr) {
    delete list;
    return nullptr;
  }
  list->formCapacity = kInitialForms;
  return list;
}

CFormList::~CFormList() {
  for (uint16_t i = 0; i < formCount; ++i) FreeForm(forms[i]);
  KelpFree(forms);
}

int32_t CFormList::AddForm(const char* action, const char* encType,
                           const char* method) {
  if (formCount >= kMaxForms) return kelpErrMemory;
  if (formCount >= formCapacity) {
    const uint32_t newCapacity = NextCapacity(formCapacity, kFormGrowth, kMaxForms);
    if (!GrowPointerArray(forms, formCount, newCapacity)) return kelpErrMemory;
    formCapacity = static_cast<uint16_t>(newCapacity);
  }
  const uint16_t index = formCount++;
  forms[index] = MakeForm(action, encType, method);
  if (forms[index] == nullptr) return kelpErrMemory;
  return index;
}

int32_t CFormList::AddField(uint16_t formIndex, const char* type,
                            const char* name, const char* value) {
  if (formIndex >= formCount || forms[formIndex] == nullptr) {
    return kelpErrInternalEncoder;
  }
  FormFieldListType& list = forms[formIndex]->fields;
  if (list.fieldCount >= kMaxFields) return kelpErrMemory;
  if (list.fieldCount >= list.fieldCapacity) {
    const uint32_t newCapacity =
        NextCapacity(list.fieldCapacity, kFieldGrowth, kMaxFields);
    if (!GrowPointerArray(list.fields, list.fieldCount, newCapacity)) {
      return kelpErrMemory;
    }
    list.fieldCapacity = static_cast<uint16_t>(newCapacity);
  }
  const uint16_t index = list.fieldCount++;
  list.fields[index] = MakeField(type, name, value);
  if (list.fields[index] == nullptr) return kelpErrMemory;
  if (TagEqualsNoCase(type, "RADIO")) return FindOrAddRadioName(list, name);
  return 0;
}

const FormRecordType* CFormList::GetForm(uint16_t formIndex) const {
  if (formIndex >= formCount) return nullptr;
  return forms[formIndex];
}

const FormFieldType* CFormList::GetField(uint16_t formIndex,
                                         uint16_t fieldIndex) const {
  const FormRecordType* form = GetForm(formIndex);
  if (form == nullptr || fieldIndex >= form->fields.fieldCount) return nullptr;
  return form->fields.fields[fieldIndex];
}

unsigned short KelpEncoder::AddToFormList(char* action, char* encType,
                                          char* method) {
  if (formList == nullptr) {
    formList = CFormList::Create();
    if (formList == nullptr) return static_cast<unsigned short>(kelpErrMemory);
  }
  return static_cast<unsigned short>(formList->AddForm(action, encType, method));
}

unsigned short KelpEncoder::AddToInputList(char* type, char* name, char* value) {
  if (formList == nullptr) {
    return static_cast<unsigned short>(kelpErrInternalEncoder);
  }
  return static_cast<unsigned short>(
      formList->AddField(currentFormIndex, type, name, value));
}

unsigned long KelpEncoder::KelpGetFormInfo(unsigned long formIndex,
                                           char** action, char** encType,
                                           char** method) {
  if (formList == nullptr) return AsResult(kelpErrInternalApp);
  const FormRecordType* form =
      formList->GetForm(static_cast<uint16_t>(formIndex & 0xFFFF));
  if (form == nullptr) return AsResult(kelpErrInternalApp);
  if (action != nullptr) *action = form->action;
  if (encType != nullptr) *encType = form->encType;
  if (method != nullptr) *method = form->method;
  return 0;
}

unsigned long KelpEncoder::KelpGetFormFieldInfo(unsigned long formIndex,
                                                unsigned long fieldIndex,
                                                char** type, char** name,
                                                char** value) {
  if (formList == nullptr) return AsResult(kelpErrInternalApp);
  const FormFieldType* field =
      formList->GetField(static_cast<uint16_t>(formIndex & 0xFFFF),
                         static_cast<uint16_t>(fieldIndex & 0xFFFF));
  if (field == nullptr) return AsResult(kelpErrInternalApp);
  if (type != nullptr) *type = field->type;
  if (name != nullptr) *name = field->name;
  if (value != nullptr) *value = field->value;
  return 0;
}
