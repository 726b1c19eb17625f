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
template <typename T>
bool GrowPointerArray(T**& slots, uint16_t used, uint32_t newCount) {
  auto** grown = static_cast<T**>(KelpCalloc(newCount, sizeof(T*)));
  if (grown == nullptr) return false;
  if (slots != nullptr && used > 0) std::memcpy(grown, slots, used * sizeof(T*));
  KelpFree(slots);
  slots = grown;
  return true;
}

void FreeField(FormFieldType* field) {
  if (field == nullptr) return;
  KelpFree(field->type);
  KelpFree(field->name);
  KelpFree(field->value);
  KelpFree(field);
}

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

FormFieldType* MakeField(const char* type, const char* name, const char* value) {
  auto* field = static_cast<FormFieldType*>(KelpCalloc(1, sizeof(FormFieldType)));
  if (field == nullptr) return nullptr;
  field->type = DupOrEmpty(type);
  field->name = DupOrEmpty(name);
  field->value = DupOrEmpty(value);
  if (field->type == nullptr || field->name == nullptr ||
      field->value == nullptr) {
    FreeField(field);
    return nullptr;
  }
  return field;
}

// The radio group index of name in list, appending it as a new group when
// it is not there yet.
int32_t FindOrAddRadioName(FormFieldListType& list, const char* name) {
  const char* key = name != nullptr ? name : "";
  for (uint16_t i = 0; i < list.radioCount; ++i) {
    if (TagEqualsNoCase(list.radioNames[i], key)) return i;
  }
  if (list.radioCount >= CFormList::kMaxRadioGroups) return kelpErrMemory;
  // One slot is always kept free: grow as soon as the new name would fill
  // the array.
  if (list.radioCount + 1 >= list.radioCapacity) {
    const uint32_t newCapacity = list.radioCapacity + uint32_t{kRadioGrowth};
    if (!GrowPointerArray(list.radioNames, list.radioCount, newCapacity)) {
      return kelpErrMemory;
    }
    list.radioCapacity = static_cast<uint16_t>(newCapacity);
  }
  char* copy = KelpStrDup(key);
  if (copy == nullptr) return kelpErrMemory;
  list.radioNames[list.radioCount] = copy;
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
    const uint32_t newCapacity = formCapacity + uint32_t{kFormGrowth};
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
    const uint32_t newCapacity = list.fieldCapacity + uint32_t{kFieldGrowth};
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
