// The registry of the current page's forms and their fields, read by the
// host through KelpGetFormInfo and KelpGetFormFieldInfo.
//
// Owns every record, string and array below it; destroying the registry
// releases them all. Strings handed out by the queries stay valid until then.
// All memory comes from KelpMemory; nothing throws. Form records, field
// records, their strings and the field arrays are carved from blocks the
// registry owns (a page's forms cost a few allocations, not several per
// control); the form array, the radio names, their array and the radio
// index are separate allocations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "frame/HashIndex.h"
#include "frame/KelpArena.h"
#include "frame/KelpMemory.h"

class KelpEncoder;

// One control of a form: three owned strings, never null (a missing
// argument is stored as "").
struct FormFieldType {
  char* type;
  char* name;
  char* value;
};

// The controls of one form and the distinct NAMEs of its radio buttons.
// Arrays grow geometrically (by half, at least by the minimum step), so a
// form with tens of thousands of controls registers in linear time.
struct FormFieldListType {
  uint16_t fieldCapacity;  // 1 at creation
  uint16_t fieldCount;
  uint16_t radioCapacity;  // 10 at creation (one slot kept free)
  uint16_t radioCount;
  FormFieldType** fields;  // slot i: field i; null when its record failed
  // In order of first appearance, each a KelpMalloc'd copy; the array
  // (KelpCalloc'd, radioCapacity slots) is made with the first radio name
  // and is null until then.
  char** radioNames;
  // radioNames' group indices by name (ASCII case ignored); no table until
  // the first radio name.
  HashIndex radioIndex;
};

// One form: owned strings, never null ("" when absent).
struct FormRecordType {
  char* action;   // absolute action URL
  char* encType;  // ENCTYPE as written
  char* method;   // "GET", "POST" or ""
  FormFieldListType fields;
};

class CFormList : public KelpHeapObject {
 public:
  // Most forms, fields per form and radio groups per form. Form and radio
  // indexes travel back to their callers as a signed 16-bit status, so they
  // stay below 0x8000; field counts are 16-bit.
  static constexpr uint16_t kMaxForms = 0x7FFF;
  static constexpr uint16_t kMaxFields = 0xFFFF;
  static constexpr uint16_t kMaxRadioGroups = 0x7FFF;

  // A registry with 10 empty form slots, or null when memory runs out.
  static CFormList* Create();
  ~CFormList();
  CFormList(const CFormList&) = delete;
  CFormList& operator=(const CFormList&) = delete;

  // Appends a form with copies of the strings (null stored as "") and an
  // empty field list. Returns its index, or kelpErrMemory. When only the
  // record fails, the count has been raised and the slot stays null.
  int32_t AddForm(const char* action, const char* encType, const char* method);
  // Appends a field to form formIndex. Returns 0, or for a type "RADIO"
  // (any case) the radio group index of name (any case); kelpErrInternalEncoder
  // when the form does not exist, kelpErrMemory when memory runs out (a field
  // whose count was raised keeps a null slot).
  int32_t AddField(uint16_t formIndex, const char* type, const char* name,
                   const char* value);
  // The same with the three texts given as spans (they hold no NUL; a
  // missing one is an empty span). When `added` is given it receives the
  // new record (its NUL-terminated copies), or null when nothing was added.
  int32_t AddField(uint16_t formIndex, std::string_view type,
                   std::string_view name, std::string_view value,
                   const FormFieldType** added);
  // AddForm with spans; `added` as above.
  int32_t AddForm(std::string_view action, std::string_view encType,
                  std::string_view method, const FormRecordType** added);
  // Form formIndex, or null when it does not exist or its record failed.
  const FormRecordType* GetForm(uint16_t formIndex) const;
  // Field fieldIndex of form formIndex, or null when either does not exist.
  const FormFieldType* GetField(uint16_t formIndex, uint16_t fieldIndex) const;

  uint16_t formCapacity = 0;  // 10 at creation, grows by 2 when full
  uint16_t formCount = 0;
  FormRecordType** forms = nullptr;  // slot i: form i; null when empty

 private:
  CFormList() = default;

  KelpArena arena_;  // the records, their strings and field arrays
};

// AddToInputList with spans: registers a field in the current form of
// encoder (as AddToInputList does, with the same results); `added` receives
// the record, whose strings are NUL-terminated copies, or null.
int32_t KelpRegisterField(KelpEncoder* encoder, std::string_view type,
                          std::string_view name, std::string_view value,
                          const FormFieldType** added);
// AddToFormList with spans: creates the registry when there is none, then
// registers the form (same results); `added` receives the record or null.
int32_t KelpRegisterForm(KelpEncoder* encoder, std::string_view action,
                         std::string_view encType, std::string_view method,
                         const FormRecordType** added);
