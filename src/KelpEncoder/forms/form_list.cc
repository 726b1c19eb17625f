// The form registry: forms, their fields and radio groups, the encoder's
// registration calls and the host's queries.
#include <cstring>
#include <new>

#include "forms/FormAttrs.h"
#include "forms/FormList.h"
#include "frame/KelpEncoder.h"
#include "html/Ascii.h"

namespace {

constexpr uint16_t kInitialForms = 10;
constexpr uint16_t kFormGrowth = 2;
constexpr uint16_t kInitialFields = 1;
constexpr uint16_t kFieldGrowth = 1;
constexpr uint16_t kInitialRadioNames = 10;
constexpr uint16_t kRadioGrowth = 2;

std::string_view View(const char* s) {
  return s != nullptr ? std::string_view(s) : std::string_view();
}

// The next capacity of an array of at most `limit` entries: by half, and at
// least by `step`.
uint32_t NextCapacity(uint32_t capacity, uint32_t step, uint32_t limit) {
  uint32_t grown = capacity + capacity / 2;
  if (grown < capacity + step) grown = capacity + step;
  return grown > limit ? limit : grown;
}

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

// The record and its strings live in the registry's blocks; the radio
// names, their array and index are the form's own.
void FreeForm(FormRecordType* form) {
  if (form == nullptr) return;
  FormFieldListType& list = form->fields;
  for (uint16_t i = 0; i < list.radioCount; ++i) KelpFree(list.radioNames[i]);
  KelpFree(list.radioNames);
  list.radioIndex.~HashIndex();
}

bool IsRadioType(std::string_view type) { return kelp::ascii::EqualsNoCase(type, "RADIO"); }

// Makes the radio index hold at least twice `groups` slots, rebuilding it
// from radioNames when it grows. False when memory runs out.
bool ReserveRadioIndex(FormFieldListType& list, uint32_t groups) {
  const uint32_t slots = HashIndex::SlotsFor(static_cast<int32_t>(groups));
  if (list.radioIndex.Slots() >= slots) return true;
  HashIndex grown;
  if (!grown.Reset(slots)) return false;
  for (uint16_t i = 0; i < list.radioCount; ++i) {
    grown.Insert(HashIndex::HashNoCase(list.radioNames[i]), i);
  }
  list.radioIndex.Take(grown);
  return true;
}

// The group of `key` in the radio index, or -1.
int32_t FindRadioName(const FormFieldListType& list, std::string_view key, uint32_t hash) {
  return list.radioIndex.Find(hash, [&](int32_t group) {
    return kelp::ascii::EqualsNoCase(std::string_view(list.radioNames[group]), key);
  });
}

// The radio group index of name in list (the first group whose name equals
// it without regard to case), appending it as a new group when it is not
// there yet.
int32_t FindOrAddRadioName(FormFieldListType& list, std::string_view key) {
  if (!ReserveRadioIndex(list, uint32_t{list.radioCount} + 1)) return kelpErrMemory;
  const uint32_t hash = HashIndex::HashNoCase(key);
  const int32_t found = FindRadioName(list, key, hash);
  if (found >= 0) return found;
  if (list.radioCount >= CFormList::kMaxRadioGroups) return kelpErrMemory;
  if (list.radioNames == nullptr) {
    list.radioNames =
        static_cast<char**>(KelpCalloc(list.radioCapacity, sizeof(char*)));
    if (list.radioNames == nullptr) return kelpErrMemory;
  }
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
  char* copy = KelpStrNDup(key.data(), key.size());
  if (copy == nullptr) return kelpErrMemory;
  list.radioNames[list.radioCount] = copy;
  list.radioIndex.Insert(hash, list.radioCount);
  return list.radioCount++;
}

// Writes the three texts one after the other, each with its NUL, from
// `at`, and points the slots at them.
void PlaceTexts(char* at, char** const (&slots)[3],
                const std::string_view (&texts)[3]) {
  for (int i = 0; i < 3; ++i) {
    const std::string_view text = texts[i];
    *slots[i] = at;
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    at += text.size();
    *at++ = '\0';
  }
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
  return AddForm(View(action), View(encType), View(method), nullptr);
}

int32_t CFormList::AddForm(std::string_view action, std::string_view encType,
                           std::string_view method,
                           const FormRecordType** added) {
  if (added != nullptr) *added = nullptr;
  if (formCount >= kMaxForms) return kelpErrMemory;
  if (formCount >= formCapacity) {
    const uint32_t newCapacity = NextCapacity(formCapacity, kFormGrowth, kMaxForms);
    if (!GrowPointerArray(forms, formCount, newCapacity)) return kelpErrMemory;
    formCapacity = static_cast<uint16_t>(newCapacity);
  }
  const uint16_t index = formCount++;
  // One piece: the record, its first field slot and its three strings.
  const size_t size = sizeof(FormRecordType) +
                      kInitialFields * sizeof(FormFieldType*) + action.size() +
                      encType.size() + method.size() + 3;
  auto* form = static_cast<FormRecordType*>(arena_.Allocate(size));
  if (form == nullptr) return kelpErrMemory;
  FormFieldListType& list = form->fields;
  list.fields = reinterpret_cast<FormFieldType**>(form + 1);
  list.fields[0] = nullptr;
  list.fieldCapacity = kInitialFields;
  list.fieldCount = 0;
  list.radioCapacity = kInitialRadioNames;
  list.radioCount = 0;
  list.radioNames = nullptr;
  new (&list.radioIndex) HashIndex();
  PlaceTexts(reinterpret_cast<char*>(list.fields + kInitialFields),
             {&form->action, &form->encType, &form->method},
             {action, encType, method});
  forms[index] = form;
  if (added != nullptr) *added = form;
  return index;
}

int32_t CFormList::AddField(uint16_t formIndex, const char* type,
                            const char* name, const char* value) {
  return AddField(formIndex, View(type), View(name), View(value), nullptr);
}

int32_t CFormList::AddField(uint16_t formIndex, std::string_view type,
                            std::string_view name, std::string_view value,
                            const FormFieldType** added) {
  if (added != nullptr) *added = nullptr;
  if (formIndex >= formCount || forms[formIndex] == nullptr) {
    return kelpErrInternalEncoder;
  }
  FormFieldListType& list = forms[formIndex]->fields;
  if (list.fieldCount >= kMaxFields) return kelpErrMemory;
  if (list.fieldCount >= list.fieldCapacity) {
    const uint32_t newCapacity =
        NextCapacity(list.fieldCapacity, kFieldGrowth, kMaxFields);
    // The old array stays in the blocks unused; the arrays grow
    // geometrically, so all of them together take at most three times the
    // last.
    auto** grown =
        static_cast<FormFieldType**>(arena_.Allocate(newCapacity * sizeof(FormFieldType*)));
    if (grown == nullptr) return kelpErrMemory;
    if (list.fieldCount > 0) {
      std::memcpy(grown, list.fields, list.fieldCount * sizeof(FormFieldType*));
    }
    std::memset(grown + list.fieldCount, 0,
                (newCapacity - list.fieldCount) * sizeof(FormFieldType*));
    list.fields = grown;
    list.fieldCapacity = static_cast<uint16_t>(newCapacity);
  }
  const uint16_t index = list.fieldCount++;
  // One piece: the record, then its three strings.
  const size_t size =
      sizeof(FormFieldType) + type.size() + name.size() + value.size() + 3;
  auto* field = static_cast<FormFieldType*>(arena_.Allocate(size));
  list.fields[index] = field;
  if (field == nullptr) return kelpErrMemory;
  PlaceTexts(reinterpret_cast<char*>(field + 1),
             {&field->type, &field->name, &field->value}, {type, name, value});
  if (added != nullptr) *added = field;
  if (IsRadioType(type)) return FindOrAddRadioName(list, name);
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

int32_t KelpRegisterField(KelpEncoder* encoder, std::string_view type,
                          std::string_view name, std::string_view value,
                          const FormFieldType** added) {
  if (added != nullptr) *added = nullptr;
  if (encoder->formList == nullptr) return kelpErrInternalEncoder;
  return encoder->formList->AddField(encoder->currentFormIndex, type, name,
                                     value, added);
}

int32_t KelpRegisterForm(KelpEncoder* encoder, std::string_view action,
                         std::string_view encType, std::string_view method,
                         const FormRecordType** added) {
  if (added != nullptr) *added = nullptr;
  if (encoder->formList == nullptr) {
    encoder->formList = CFormList::Create();
    if (encoder->formList == nullptr) return kelpErrMemory;
  }
  return encoder->formList->AddForm(action, encType, method, added);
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
