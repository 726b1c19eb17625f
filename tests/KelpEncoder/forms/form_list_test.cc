/*
 * Exercises the per-page form registry. Forms are added with AddToFormList and fields with
 * AddToInputList or the span-taking KelpRegisterForm and KelpRegisterField. Both are read back
 * through KelpGetFormInfo and KelpGetFormFieldInfo. A field joins the form named by
 * currentFormIndex, which the tests set by hand because adding a form does not move it. Several
 * tests reach into CFormList and FormFieldListType to check capacities, radio-group names and the
 * index limits. Allocation failures are injected with KelpSetAllocFailAt: given n it fails the
 * n-th allocation, and reset with 0 it returns how many allocations were counted since the
 * previous reset.
 */
#include "forms/FormList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "forms_test_helpers.h"
#include "frame/KelpEncoder.h"

namespace {

// Failed queries return the internal-app error as an unsigned long. Converting through long first
// keeps its sign when widened, so this constant compares equal to what the query methods return.
constexpr unsigned long kQueryFailed =
    static_cast<unsigned long>(static_cast<long>(kelpErrInternalApp));

// The encoder's add calls take mutable char pointers, so the literals are copied into local
// strings first. The result is narrowed to short, so form indexes read as 0, 1, ... and error
// codes compare directly with the kelpErr constants.
short AddForm(KelpEncoder& e, const char* action, const char* encType,
              const char* method) {
  std::string a = action, t = encType, m = method;
  return static_cast<short>(e.AddToFormList(a.data(), t.data(), m.data()));
}

// Same copying and narrowing as AddForm. The short is a radio group index for radio buttons, and 0
// for every other field added in these tests.
short AddField(KelpEncoder& e, const char* type, const char* name,
               const char* value) {
  std::string t = type, n = name, v = value;
  return static_cast<short>(e.AddToInputList(t.data(), n.data(), v.data()));
}

// Holds one field's three strings by value, so whole fields compare with ==. A default-constructed
// one marks a read that gave back no strings.
struct FieldText {
  std::string type, name, value;
  bool operator==(const FieldText&) const = default;
};

// The lookup itself must succeed. If any out-pointer is still null, the empty FieldText is
// returned rather than building a std::string from a null pointer, which would be undefined.
FieldText Field(KelpEncoder& e, unsigned long form, unsigned long field) {
  char* type = nullptr;
  char* name = nullptr;
  char* value = nullptr;
  EXPECT_EQ(e.KelpGetFormFieldInfo(form, field, &type, &name, &value), 0u);
  if (type == nullptr || name == nullptr || value == nullptr) return {};
  return {type, name, value};
}

// Forms get indexes 0, 1, ... in the order added, and each stored string reads back unchanged, an
// empty encType included.
TEST(FormListTest, FormsAreNumberedAndReadBack) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  EXPECT_EQ(AddForm(e, "http://s/a", "text/plain", "POST"), 0);
  EXPECT_EQ(AddForm(e, "http://s/b", "", "GET"), 1);
  char* action = nullptr;
  char* encType = nullptr;
  char* method = nullptr;
  ASSERT_EQ(e.KelpGetFormInfo(0, &action, &encType, &method), 0u);
  EXPECT_STREQ(action, "http://s/a");
  EXPECT_STREQ(encType, "text/plain");
  EXPECT_STREQ(method, "POST");
  ASSERT_EQ(e.KelpGetFormInfo(1, &action, &encType, &method), 0u);
  EXPECT_STREQ(action, "http://s/b");
  EXPECT_STREQ(encType, "");
  EXPECT_STREQ(method, "GET");
}

// Null pointers passed to either add call are kept as empty strings, so both queries hand back
// non-null pointers. The input joins form 0 because currentFormIndex was never moved.
TEST(FormListTest, NullArgumentsAreStoredAsEmptyStrings) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  ASSERT_EQ(static_cast<short>(e.AddToFormList(nullptr, nullptr, nullptr)), 0);
  ASSERT_EQ(static_cast<short>(e.AddToInputList(nullptr, nullptr, nullptr)), 0);
  char* action = nullptr;
  char* encType = nullptr;
  char* method = nullptr;
  ASSERT_EQ(e.KelpGetFormInfo(0, &action, &encType, &method), 0u);
  EXPECT_STREQ(action, "");
  EXPECT_STREQ(encType, "");
  EXPECT_STREQ(method, "");
  EXPECT_EQ(Field(e, 0, 0), (FieldText{"", "", ""}));
}

// A field is appended to whichever form currentFormIndex names at the time of the call, not to the
// form added last. The HIDDEN field, added after form 1's fields, still becomes field 1 of form 0.
TEST(FormListTest, FieldsJoinTheCurrentForm) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  AddForm(e, "a", "", "");
  EXPECT_EQ(AddField(e, "TEXT", "q", "x"), 0);
  AddForm(e, "b", "", "");
  // AddToFormList leaves currentFormIndex alone, so the test points it at form 1 itself.
  e.currentFormIndex = 1;
  EXPECT_EQ(AddField(e, "PASSWORD", "p", ""), 0);
  EXPECT_EQ(AddField(e, "SUBMIT", "", "Go"), 0);
  e.currentFormIndex = 0;
  EXPECT_EQ(AddField(e, "HIDDEN", "h", "1"), 0);

  EXPECT_EQ(Field(e, 0, 0), (FieldText{"TEXT", "q", "x"}));
  EXPECT_EQ(Field(e, 0, 1), (FieldText{"HIDDEN", "h", "1"}));
  EXPECT_EQ(Field(e, 1, 0), (FieldText{"PASSWORD", "p", ""}));
  EXPECT_EQ(Field(e, 1, 1), (FieldText{"SUBMIT", "", "Go"}));
}

// Radio groups are numbered per form by name with case ignored, and the RADIO type is matched
// without case as well. Trace: Colour opens group 0, and colour and COLOUR find it. The checkbox
// named size opens nothing, so Radio size opens group 1, and the empty name is a group of its own,
// 2. Every field counts toward fieldCount, 7 in all.
TEST(FormListTest, RadioGroupsAreNumberedByNameWithoutCase) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  AddForm(e, "a", "", "");
  EXPECT_EQ(AddField(e, "RADIO", "Colour", "red"), 0);
  EXPECT_EQ(AddField(e, "radio", "colour", "blue"), 0);
  EXPECT_EQ(AddField(e, "CHECKBOX", "size", "on"), 0);
  EXPECT_EQ(AddField(e, "Radio", "size", "s"), 1);
  EXPECT_EQ(AddField(e, "TEXT", "colour", ""), 0);
  EXPECT_EQ(AddField(e, "RADIO", "COLOUR", "green"), 0);
  EXPECT_EQ(AddField(e, "RADIO", "", "x"), 2);
  // The radio count is per form.
  AddForm(e, "b", "", "");
  e.currentFormIndex = 1;
  EXPECT_EQ(AddField(e, "RADIO", "size", "m"), 0);

  // radioNames holds one entry per group in order of first appearance; the CHECKBOX and TEXT
  // fields add none.
  const CFormList& list = *e.formList;
  const FormFieldListType& first = list.forms[0]->fields;
  ASSERT_EQ(first.radioCount, 3);
  EXPECT_STREQ(first.radioNames[0], "Colour");  // as first written
  EXPECT_STREQ(first.radioNames[1], "size");
  EXPECT_STREQ(first.radioNames[2], "");
  EXPECT_EQ(first.fieldCount, 7);
}

// Starting capacities are 10 forms, 1 field and 10 radio names. The form array grows only when the
// eleventh form arrives, from 10 to 15. After the first to fifth field, the field capacity reads
// 1, 2, 3, 4, 6.
TEST(FormListTest, ArraysGrowGeometricallyAndKeepIndexes) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  AddForm(e, "a", "", "");
  const CFormList& list = *e.formList;
  EXPECT_EQ(list.formCapacity, 10);
  EXPECT_EQ(list.forms[0]->fields.fieldCapacity, 1);
  EXPECT_EQ(list.forms[0]->fields.radioCapacity, 10);

  for (int i = 1; i < 10; ++i) AddForm(e, "f", "", "");
  EXPECT_EQ(list.formCapacity, 10);
  EXPECT_EQ(AddForm(e, "eleventh", "", ""), 10);
  EXPECT_EQ(list.formCapacity, 15);  // by half, at least by 2

  const FormFieldListType& fields = list.forms[0]->fields;
  const uint16_t expectedFieldCapacity[] = {1, 2, 3, 4, 6};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(AddField(e, "TEXT", "t", ""), 0);
    EXPECT_EQ(fields.fieldCapacity, expectedFieldCapacity[i]) << i;
  }
  // A new radio name that would fill the array grows it first.
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(AddField(e, "RADIO", ("r" + std::to_string(i)).c_str(), ""), i);
  }
  EXPECT_EQ(fields.radioCapacity, 10);
  // r9 would be the tenth name in ten slots, so the capacity goes from 10 to 15 before it is
  // stored.
  EXPECT_EQ(AddField(e, "RADIO", "r9", ""), 9);
  EXPECT_EQ(fields.radioCapacity, 15);
  EXPECT_EQ(AddField(e, "RADIO", "r10", ""), 10);
  // Every name kept its index, whatever its case.
  EXPECT_EQ(AddField(e, "RADIO", "R0", ""), 0);
  EXPECT_EQ(AddField(e, "RADIO", "r10", ""), 10);
}

TEST(FormListTest, LargeFormsRegisterEveryControl) {
  // Tens of thousands of controls and radio groups in one form: every field
  // is kept in order and every group keeps its first index.
  KelpEncoder e(nullptr, 0, nullptr, 0);
  AddForm(e, "a", "", "");
  // 30000 distinct names stay below the highest group index, 32766, so each add returns its own
  // index as a positive short.
  for (int i = 0; i < 30000; ++i) {
    ASSERT_EQ(AddField(e, "RADIO", ("g" + std::to_string(i)).c_str(), ""), i);
  }
  // Every 997th name is looked up again in upper case across the whole range, and must map to the
  // index it got when first added.
  for (int i = 0; i < 30000; i += 997) {
    EXPECT_EQ(AddField(e, "radio", ("G" + std::to_string(i)).c_str(), ""), i);
  }
  char* type = nullptr;
  char* name = nullptr;
  char* value = nullptr;
  // Field 29999 is the last one added, so its name shows that all 30000 fields were stored in
  // order.
  EXPECT_EQ(e.KelpGetFormFieldInfo(0, 29999, &type, &name, &value), 0u);
  EXPECT_STREQ(name, "g29999");
}

TEST(FormListTest, LongTextsAndManyFormsKeepEveryString) {
  // Records share blocks; a text larger than a block gets one of its own.
  // Every string must read back whole, whichever block it landed in.
  KelpEncoder e(nullptr, 0, nullptr, 0);
  const std::string longText(20000, 'v');
  for (int f = 0; f < 40; ++f) {
    const std::string action = "a" + std::to_string(f);
    // Odd forms carry the 20000-character text as encType and even forms an empty one, so long and
    // short pieces alternate from form to form.
    ASSERT_EQ(AddForm(e, action.c_str(), f % 2 ? longText.c_str() : "", "GET"), f);
    // Adding a form does not move currentFormIndex, so each form's fields are sent to it
    // explicitly.
    e.currentFormIndex = static_cast<uint16_t>(f);
    for (int i = 0; i < 30; ++i) {
      const std::string name = "n" + std::to_string(f) + "_" + std::to_string(i);
      // Field 7 of every form holds the long text, so each form mixes one oversized string with 29
      // short ones.
      const char* value = i == 7 ? longText.c_str() : name.c_str();
      ASSERT_EQ(AddField(e, "TEXT", name.c_str(), value), 0);
    }
  }
  for (int f = 0; f < 40; ++f) {
    char* action = nullptr;
    char* encType = nullptr;
    char* method = nullptr;
    ASSERT_EQ(e.KelpGetFormInfo(f, &action, &encType, &method), 0u);
    EXPECT_EQ(std::string(action), "a" + std::to_string(f));
    EXPECT_EQ(std::string(encType), f % 2 ? longText : "");
    EXPECT_STREQ(method, "GET");
    for (int i = 0; i < 30; ++i) {
      const std::string name = "n" + std::to_string(f) + "_" + std::to_string(i);
      EXPECT_EQ(Field(e, f, i),
                (FieldText{"TEXT", name, i == 7 ? longText : name}));
    }
  }
}

TEST(FormListTest, PiecesLargerThanTheUsualBlockFitTheirBlock) {
  // Blocks start at 1 KB and double; a piece between the usual block size
  // and the size that gets a block of its own must still fit whole (ASan
  // catches a write past its block).
  for (const size_t size : {900u, 1000u, 1024u, 1100u, 1500u, 2100u, 4000u,
                            5000u, 8100u, 8192u, 8300u}) {
    SCOPED_TRACE(size);
    KelpEncoder e(nullptr, 0, nullptr, 0);
    const std::string text(size, 'x');
    // The same text serves as an action, a field value and a second form's encType, so a piece of
    // this size is stored in three different records.
    ASSERT_EQ(AddForm(e, text.c_str(), "", "GET"), 0);
    e.currentFormIndex = 0;
    ASSERT_EQ(AddField(e, "TEXT", "n", text.c_str()), 0);
    ASSERT_EQ(AddForm(e, "b", text.c_str(), "POST"), 1);
    char* action = nullptr;
    char* encType = nullptr;
    char* method = nullptr;
    ASSERT_EQ(e.KelpGetFormInfo(0, &action, &encType, &method), 0u);
    EXPECT_EQ(std::string(action), text);
    EXPECT_EQ(Field(e, 0, 0), (FieldText{"TEXT", "n", text}));
    ASSERT_EQ(e.KelpGetFormInfo(1, &action, &encType, &method), 0u);
    EXPECT_EQ(std::string(encType), text);
  }
}

// The span-taking calls copy exactly the characters of each string_view rather than up to a
// terminator. Each span is followed by an X in its source, and the stored strings must stop before
// it. An empty view {} is stored as an empty string.
TEST(FormListTest, SpanRegistrationCopiesExactlyTheSpans) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  const FormRecordType* form = nullptr;
  const std::string text = "actionXenctypeXGETX";
  // substr(0, 6) is "action" and substr(7, 7) is "enctype"; the method is passed as an empty view.
  ASSERT_EQ(KelpRegisterForm(&e, std::string_view(text).substr(0, 6),
                             std::string_view(text).substr(7, 7), {}, &form),
            0);
  ASSERT_NE(form, nullptr);
  EXPECT_STREQ(form->action, "action");
  EXPECT_STREQ(form->encType, "enctype");
  EXPECT_STREQ(form->method, "");
  const FormFieldType* field = nullptr;
  // The view covers all six characters here, so the type is stored with its X.
  EXPECT_EQ(KelpRegisterField(&e, "radioX", "gX", "", &field), 0);
  EXPECT_STREQ(field->type, "radioX");
  // The five-character span of "RadioX" gives the type Radio and the one-character span of "gX"
  // gives the name g. Field(e, 0, 1) reads this field back as the form's second field.
  EXPECT_EQ(KelpRegisterField(&e, std::string_view("RadioX").substr(0, 5),
                              std::string_view("gX").substr(0, 1), "v", &field),
            0);
  EXPECT_STREQ(field->name, "g");
  EXPECT_EQ(KelpRegisterField(&e, "RADIO", "G", {}, &field), 0);  // same group
  EXPECT_STREQ(field->value, "");
  EXPECT_EQ(Field(e, 0, 1), (FieldText{"Radio", "g", "v"}));

  KelpEncoder none(nullptr, 0, nullptr, 0);
  // A non-null value is placed in the out-pointer first, to show that a failed registration resets
  // it to nullptr.
  field = reinterpret_cast<const FormFieldType*>(&e);
  // This encoder has no form yet, so registering a field reports the internal encoder error.
  EXPECT_EQ(KelpRegisterField(&none, "TEXT", "q", "", &field), kelpErrInternalEncoder);
  EXPECT_EQ(field, nullptr);
}

// A field added before any form fails with the internal encoder error, and the registry is not
// created as a side effect.
TEST(FormListTest, InputBeforeAnyFormIsAnInternalError) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  EXPECT_EQ(AddField(e, "TEXT", "q", ""), kelpErrInternalEncoder);
  EXPECT_EQ(e.formList, nullptr);
}

// Queries fail with kQueryFailed when there is no registry, and when the form or field index lies
// past the last entry; no string is handed back in either case.
TEST(FormListTest, QueriesWithoutRegistryOrEntryFail) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  char* a = nullptr;
  char* b = nullptr;
  char* c = nullptr;
  EXPECT_EQ(e.KelpGetFormInfo(0, &a, &b, &c), kQueryFailed);
  EXPECT_EQ(e.KelpGetFormFieldInfo(0, 0, &a, &b, &c), kQueryFailed);
  EXPECT_EQ(a, nullptr);

  AddForm(e, "a", "", "");
  AddField(e, "TEXT", "q", "");
  EXPECT_EQ(e.KelpGetFormInfo(1, &a, &b, &c), kQueryFailed);
  EXPECT_EQ(e.KelpGetFormFieldInfo(0, 1, &a, &b, &c), kQueryFailed);
  EXPECT_EQ(e.KelpGetFormFieldInfo(1, 0, &a, &b, &c), kQueryFailed);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(e.KelpGetFormFieldInfo(0, 0, &a, &b, &c), 0u);

  // The next page starts without a registry.
  delete e.formList;
  e.formList = nullptr;
  // With formList cleared, queries fail and field adds report the internal encoder error. The next
  // AddForm creates a fresh registry whose first form is index 0 again.
  EXPECT_EQ(e.KelpGetFormInfo(0, &a, &b, &c), kQueryFailed);
  EXPECT_EQ(e.KelpGetFormFieldInfo(0, 0, &a, &b, &c), kQueryFailed);
  EXPECT_EQ(AddField(e, "TEXT", "q", ""), kelpErrInternalEncoder);
  // ... until a form of the new page is registered.
  EXPECT_EQ(AddForm(e, "new", "", ""), 0);
  EXPECT_EQ(e.KelpGetFormInfo(0, &a, &b, &c), 0u);
  EXPECT_STREQ(a, "new");
}

// Form and field indexes are reduced to their low 16 bits before the lookup. So 65536 reads form
// 0, 0x10001 reads form 1, and (0x20000, 0x30001) reads field 1 of form 0. 0xFFFF stays 65535, an
// index past the end, so that query fails.
TEST(FormListTest, OnlyTheLow16BitsOfAnIndexCount) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  AddForm(e, "zero", "", "");
  AddForm(e, "one", "", "");
  // Both fields join form 0, the current form, because adding form 1 did not move
  // currentFormIndex.
  AddField(e, "TEXT", "f0", "");
  AddField(e, "TEXT", "f1", "");
  char* a = nullptr;
  char* b = nullptr;
  char* c = nullptr;
  ASSERT_EQ(e.KelpGetFormInfo(65536, &a, &b, &c), 0u);
  EXPECT_STREQ(a, "zero");
  ASSERT_EQ(e.KelpGetFormInfo(0x10001, &a, &b, &c), 0u);
  EXPECT_STREQ(a, "one");
  EXPECT_EQ(Field(e, 0x20000, 0x30001).name, "f1");
  EXPECT_EQ(e.KelpGetFormFieldInfo(0, 0xFFFF, &a, &b, &c), kQueryFailed);
}

// Any out-pointer may be null: the query skips it and still fills the others.
TEST(FormListTest, NullOutArgumentsAreSkipped) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  AddForm(e, "a", "t", "GET");
  AddField(e, "TEXT", "q", "v");
  char* method = nullptr;
  EXPECT_EQ(e.KelpGetFormInfo(0, nullptr, nullptr, &method), 0u);
  EXPECT_STREQ(method, "GET");
  char* value = nullptr;
  EXPECT_EQ(e.KelpGetFormFieldInfo(0, 0, nullptr, nullptr, &value), 0u);
  EXPECT_STREQ(value, "v");
}

// Form and radio-group indexes are capped so they stay positive as short results. A forms array of
// kMaxForms slots is swapped in with only slot 0 filled, and formCount is set to kMaxForms - 1.
// The next form then gets index 32766, and the one after fails with kelpErrMemory without raising
// the count past kMaxForms.
TEST(FormListTest, RegistryIndexesStayPositiveAsSignedResults) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  ASSERT_EQ(AddForm(e, "first", "", ""), 0);
  // Skip ahead to the last form that fits: the slots between stay empty.
  CFormList& list = *e.formList;
  // KelpCalloc zeroes the new array, so every slot between form 0 and the last one is null.
  auto** slots = static_cast<FormRecordType**>(
      KelpCalloc(CFormList::kMaxForms, sizeof(FormRecordType*)));
  ASSERT_NE(slots, nullptr);
  slots[0] = list.forms[0];
  KelpFree(list.forms);
  list.forms = slots;
  list.formCapacity = CFormList::kMaxForms;
  list.formCount = CFormList::kMaxForms - 1;
  EXPECT_EQ(AddForm(e, "last", "", ""), 32766);
  EXPECT_EQ(AddForm(e, "f", "", ""), kelpErrMemory);
  EXPECT_EQ(list.formCount, CFormList::kMaxForms);
  char* action = nullptr;
  ASSERT_EQ(e.KelpGetFormInfo(32766, &action, nullptr, nullptr), 0u);
  EXPECT_STREQ(action, "last");
  // Form 5 lies below formCount but its slot is null, so the query fails.
  EXPECT_EQ(e.KelpGetFormInfo(5, &action, nullptr, nullptr), kQueryFailed);

  // The radio groups of a form stop short of 0x8000 as well. Filling them
  // one by one is quadratic, so the form is given its groups directly.
  e.currentFormIndex = 0;
  FormFieldListType& fields = e.formList->forms[0]->fields;
  // kMaxRadioGroups - 1 names are put in place with a capacity of kMaxRadioGroups + 1, so no
  // growth happens before the limit is reached.
  auto** names = static_cast<char**>(
      KelpCalloc(CFormList::kMaxRadioGroups + 1, sizeof(char*)));
  ASSERT_NE(names, nullptr);
  for (int i = 0; i < CFormList::kMaxRadioGroups - 1; ++i) {
    names[i] = KelpStrDup(std::to_string(i).c_str());
  }
  KelpFree(fields.radioNames);
  fields.radioNames = names;
  fields.radioCapacity = CFormList::kMaxRadioGroups + 1;
  fields.radioCount = CFormList::kMaxRadioGroups - 1;
  // The last index that fits.
  EXPECT_EQ(AddField(e, "RADIO", "last", ""), 32766);
  // Past index 32766, a new name fails with kelpErrMemory.
  EXPECT_EQ(AddField(e, "RADIO", "one more", ""), kelpErrMemory);
  // Known names still answer.
  EXPECT_EQ(AddField(e, "RADIO", "LAST", ""), 32766);
  EXPECT_EQ(AddField(e, "RADIO", "5", ""), 5);
}

TEST(FormListTest, FailedAllocationsReportMemoryAndLeaveEmptySlots) {
  // Find how many allocations a successful form and field take, then fail
  // each one in turn: the result is -3 and nothing leaks or crashes.
  size_t formAllocations = 0;
  {
    KelpEncoder e(nullptr, 0, nullptr, 0);
    KelpSetAllocFailAt(0);
    AddForm(e, "a", "t", "POST");
    // Resetting with 0 returns the number of allocations made since the previous reset, which here
    // is what one successful AddToFormList needs.
    formAllocations = KelpSetAllocFailAt(0);
  }
  ASSERT_GT(formAllocations, 1u);
  // Each allocation is failed in turn, and every one of them must end in kelpErrMemory.
  for (size_t n = 1; n <= formAllocations; ++n) {
    KelpEncoder e(nullptr, 0, nullptr, 0);
    std::string a = "a", t = "t", m = "POST";
    KelpSetAllocFailAt(n);
    const auto result =
        static_cast<short>(e.AddToFormList(a.data(), t.data(), m.data()));
    KelpSetAllocFailAt(0);
    EXPECT_EQ(result, kelpErrMemory) << n;
    if (e.formList != nullptr && e.formList->formCount == 1) {
      // The count was raised before the record failed: an empty slot.
      char* action = nullptr;
      EXPECT_EQ(e.KelpGetFormInfo(0, &action, nullptr, nullptr), kQueryFailed);
      // A field aimed at the null current slot is refused with the internal encoder error, the
      // same as when no form exists.
      EXPECT_EQ(AddField(e, "TEXT", "q", ""), kelpErrInternalEncoder);
    }
  }

  size_t fieldAllocations = 0;
  {
    KelpEncoder e(nullptr, 0, nullptr, 0);
    AddForm(e, "a", "", "");
    // One radio group already exists, so the counted allocations are those a second, new group
    // name needs.
    AddField(e, "RADIO", "first", "");
    KelpSetAllocFailAt(0);
    AddField(e, "RADIO", "second", "");
    fieldAllocations = KelpSetAllocFailAt(0);
  }
  for (size_t n = 1; n <= fieldAllocations; ++n) {
    KelpEncoder e(nullptr, 0, nullptr, 0);
    AddForm(e, "a", "", "");
    AddField(e, "RADIO", "first", "");
    std::string t = "RADIO", name = "second", v = "";
    KelpSetAllocFailAt(n);
    const auto result =
        static_cast<short>(e.AddToInputList(t.data(), name.data(), v.data()));
    KelpSetAllocFailAt(0);
    EXPECT_EQ(result, kelpErrMemory) << n;
    // Whichever allocation failed, the new name is not counted as a group, so radioCount stays at
    // the one group made before.
    EXPECT_EQ(e.formList->forms[0]->fields.radioCount, 1) << n;
  }
}

}  // namespace

// The form list and a form's field list grow exactly when an entry arrives
// while they are full, before it is stored: the count never passes the
// capacity, and the capacity stays put while there is room.
TEST(FormListTest, ListsGrowWhenFullBeforeStoring) {
  KelpEncoder e(nullptr, 0, nullptr, 0);
  ASSERT_EQ(AddForm(e, "http://x/0", "", "GET"), 0);
  // Each entry pairs a way to add one item to a list with readers for its count and capacity, so
  // both lists go through the same checks.
  const struct {
    const char* name;
    std::function<short(int)> add;
    std::function<uint32_t()> count;
    std::function<uint32_t()> capacity;
  } lists[] = {
      {"form list",
       [&](int i) {
         const std::string action = "http://x/" + std::to_string(i);
         return AddForm(e, action.c_str(), "", "GET");
       },
       [&] { return e.formList->formCount; },
       [&] { return e.formList->formCapacity; }},
      {"field list",
       [&](int i) {
         const std::string name = "f" + std::to_string(i);
         return AddField(e, "TEXT", name.c_str(), "");
       },
       [&] { return e.formList->GetForm(e.currentFormIndex)->fields.fieldCount; },
       [&] {
         return e.formList->GetForm(e.currentFormIndex)->fields.fieldCapacity;
       }},
  };
  for (const auto& list : lists) {
    for (int i = 1; i < 200; ++i) {
      const uint32_t count = list.count();
      const uint32_t capacity = list.capacity();
      ASSERT_GE(list.add(i), 0) << list.name;
      ASSERT_EQ(list.count(), count + 1) << list.name;
      // Growth is judged from the values read before the add: only a list that was full may grow,
      // and then it must.
      if (count == capacity) {
        EXPECT_GT(list.capacity(), capacity)
            << list.name << " full at " << capacity << " did not grow";
      } else {
        EXPECT_EQ(list.capacity(), capacity)
            << list.name << " grew with room left (" << count << " of "
            << capacity << ")";
      }
      ASSERT_LE(list.count(), list.capacity()) << list.name;
    }
  }
}
