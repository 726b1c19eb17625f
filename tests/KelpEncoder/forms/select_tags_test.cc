/*
 * Packs TEXTAREA, SELECT and OPTION translators constructed directly, and checks their records,
 * validity, first states and the fields they register in the form SetUp adds. SELECT stores its
 * name in currentSelectName, and each OPTION with a value registers a SELECT field under the name
 * stored at that moment, so the order of calls decides which select an option joins. Packing a
 * textarea or an option also sets the encoder's dropLeadingSpace flag.
 */
#include <gtest/gtest.h>

#include <string>

#include "forms/FormList.h"
#include "forms/FormTags.h"
#include "forms_test_helpers.h"

namespace {

struct FieldText {
  std::string type, name, value;
  bool operator==(const FieldText&) const = default;
};

class SelectTagsTest : public ::testing::Test {
 protected:
  void SetUp() override { fx.AddForm(); }

  short TextArea(const std::string& attrs) {
    CTextAreaTag tag(TEXTAREA, kelpTagTextArea, &e);
    return PackWith(tag, attrs);
  }
  short Select(const std::string& attrs) {
    CSelectTag tag(SELECT, kelpTagSelect, &e);
    return PackWith(tag, attrs);
  }
  short Option(const std::string& attrs, unsigned char hasValue) {
    // hasValue chooses between the with-value and selected-only kinds, and it decides the first
    // state, as OptionStates shows.
    COptionValueTag tag(OPTION, kelpTagOptionValue, &e, hasValue);
    return PackWith(tag, attrs);
  }
  FieldText Field(unsigned long index) {
    char* type = nullptr;
    char* name = nullptr;
    char* value = nullptr;
    // Fields are always read from form 0, the form SetUp adds.
    EXPECT_EQ(e.KelpGetFormFieldInfo(0, index, &type, &name, &value), 0u);
    if (type == nullptr) return {};
    return {type, name, value};
  }
  uint16_t FieldCount() { return e.formList->forms[0]->fields.fieldCount; }

  FormsEncoder fx;
  KelpEncoder& e = fx.encoder;
};

TEST_F(SelectTagsTest, TextAreaRecords) {
  e.formIsRemote = 1;
  // A textarea record is kind 41, then rows and columns as 16-bit numbers, then a flag, which is 1
  // with the name following on a remote form.
  EXPECT_EQ(TextArea(" NAME=msg ROWS=4 COLS=30"), 1);
  EXPECT_EQ(fx.Output(), Cat({{0x01, 41, 0, 4, 0, 30, 1}, Z("msg")}));
  EXPECT_EQ(e.dropLeadingSpace(), 1);
  fx.ClearOutput();
  e.formIsRemote = 0;
  // The flag is cleared by hand so that the next pack shows it being set again.
  e.textFlags.dropLeadingSpace = 0;
  EXPECT_EQ(TextArea(" NAME=msg ROWS=4 COLS=30"), 1);
  EXPECT_EQ(fx.Output(), (Bytes{0x01, 41, 0, 4, 0, 30, 0}));
  EXPECT_EQ(e.dropLeadingSpace(), 1);
  fx.ClearOutput();
  EXPECT_EQ(TextArea(" name=only"), 1);
  // Without ROWS and COLS the numbers are 2 and 20.
  EXPECT_EQ(fx.Output(), (Bytes{0x01, 41, 0, 2, 0, 20, 0}));
  fx.ClearOutput();
  // The last valued NAME and COLS win and the bare ROWS is ignored; ROWS=70000 keeps its low 16
  // bits: 70000 - 65536 = 0x1170.
  EXPECT_EQ(TextArea(" name=a rows=70000 cols=x name=b rows cols=1"), 1);
  EXPECT_EQ(fx.Output(), (Bytes{0x01, 41, 0x11, 0x70, 0, 1, 0}));

  // All four textareas register with empty values, and field 1 repeats msg.
  EXPECT_EQ(FieldCount(), 4);
  EXPECT_EQ(Field(0), (FieldText{"TEXTAREA", "msg", ""}));
  EXPECT_EQ(Field(2), (FieldText{"TEXTAREA", "only", ""}));
  EXPECT_EQ(Field(3), (FieldText{"TEXTAREA", "b", ""}));
}

TEST_F(SelectTagsTest, TextAreaWithoutNameIsRefusedAndWritesNothing) {
  CTextAreaTag tag(TEXTAREA, kelpTagTextArea, &e);
  EXPECT_EQ(ValidWith(tag, " rows=3"), 0);
  EXPECT_EQ(ValidWith(tag, " name"), 0);
  EXPECT_EQ(ValidWith(tag, " NAME=n"), 1);
  // A refused textarea writes nothing, leaves dropLeadingSpace clear and registers no field.
  EXPECT_EQ(TextArea(" rows=3 name"), 0);
  EXPECT_EQ(e.outputLength(), 0u);
  EXPECT_EQ(e.dropLeadingSpace(), 0);
  EXPECT_EQ(FieldCount(), 0);
  // The first state does not depend on the text, so it answers even for null.
  EXPECT_EQ(tag.GetFirstKelpState(nullptr), kelpStateTextArea);
}

TEST_F(SelectTagsTest, SelectRecords) {
  e.formIsRemote = 1;
  // A select record is kind 42, then a flag with 2 for MULTIPLE and 1 when the remote name
  // follows, then SIZE minus one as 16 bits; SIZE=3 gives 0x0002.
  EXPECT_EQ(Select(" NAME=s MULTIPLE SIZE=3"), 1);
  EXPECT_EQ(fx.Output(), Cat({{0x01, 42, 3, 0, 2}, Z("s")}));
  // currentSelectName is updated whether or not the form is remote.
  EXPECT_STREQ(e.currentSelectName, "s");
  fx.ClearOutput();
  e.formIsRemote = 0;
  EXPECT_EQ(Select(" NAME=t"), 1);
  EXPECT_EQ(fx.Output(), (Bytes{0x01, 42, 0, 0, 0}));
  EXPECT_STREQ(e.currentSelectName, "t");
  fx.ClearOutput();
  // SIZE=0 wraps to 0 - 1 = 0xFFFF, and multiple=yes counts as MULTIPLE.
  EXPECT_EQ(Select(" name=u size=0 multiple=yes"), 1);
  EXPECT_EQ(fx.Output(), (Bytes{0x01, 42, 2, 0xFF, 0xFF}));
  fx.ClearOutput();
  EXPECT_EQ(Select(" name=v size"), 1);  // a bare SIZE keeps size 1
  EXPECT_EQ(fx.Output(), (Bytes{0x01, 42, 0, 0, 0}));
  // SELECT registers no field itself.
  EXPECT_EQ(FieldCount(), 0);
}

TEST_F(SelectTagsTest, SelectWithoutNameKeepsThePreviousName) {
  EXPECT_EQ(Select(" name=first"), 1);
  fx.ClearOutput();
  CSelectTag tag(SELECT, kelpTagSelect, &e);
  EXPECT_EQ(ValidWith(tag, " size=2"), 0);
  // A refused select writes nothing and leaves currentSelectName at the last accepted name.
  EXPECT_EQ(Select(" size=2 multiple"), 0);
  EXPECT_EQ(e.outputLength(), 0u);
  EXPECT_STREQ(e.currentSelectName, "first");
  EXPECT_EQ(tag.GetFirstKelpState(nullptr), kelpStateSelect);
}

TEST_F(SelectTagsTest, OptionRecords) {
  EXPECT_EQ(Select(" name=s"), 1);
  fx.ClearOutput();
  // An option record is kind 44 and a flag with 1 for SELECTED and 2 for a value, and the value
  // then follows.
  EXPECT_EQ(Option(" VALUE=a SELECTED", 1), 1);
  EXPECT_EQ(fx.Output(), Cat({{0x01, 44, 3}, Z("a")}));
  EXPECT_EQ(e.dropLeadingSpace(), 1);
  fx.ClearOutput();
  e.textFlags.dropLeadingSpace = 0;
  // The selected-only kind writes no value and registers nothing, but it still sets
  // dropLeadingSpace.
  EXPECT_EQ(Option(" SELECTED", 0), 1);
  EXPECT_EQ(fx.Output(), (Bytes{0x01, 44, 1}));
  EXPECT_EQ(e.dropLeadingSpace(), 1);
  fx.ClearOutput();
  // selected=no still sets the selected bit, and the last VALUE wins.
  EXPECT_EQ(Option(" selected=no value=1 value=2", 1), 1);
  EXPECT_EQ(fx.Output(), Cat({{0x01, 44, 3}, Z("2")}));
  fx.ClearOutput();
  // The record carries the decoded x&y, while the registered field keeps the raw text x&amp;y.
  EXPECT_EQ(Option(" value=\"x&amp;y\"", 1), 1);
  EXPECT_EQ(fx.Output(), Cat({{0x01, 44, 2}, Z("x&y")}));

  // Only options with a value register here.
  ASSERT_EQ(FieldCount(), 3);
  EXPECT_EQ(Field(0), (FieldText{"SELECT", "s", "a"}));
  EXPECT_EQ(Field(1), (FieldText{"SELECT", "s", "2"}));
  EXPECT_EQ(Field(2), (FieldText{"SELECT", "s", "x&amp;y"}));
}

TEST_F(SelectTagsTest, PlainOptionWritesItsCode) {
  COptionTag tag(OPTION, kelpTagOption, &e);
  // COptionTag writes only its two bytes for an empty text.
  EXPECT_EQ(PackWith(tag, ""), 1);
  EXPECT_EQ(fx.Output(), (Bytes{0x01, 43}));
}

TEST_F(SelectTagsTest, OptionStates) {
  COptionValueTag withValue(OPTION, kelpTagOptionValue, &e, 1);
  COptionValueTag selectedOnly(OPTION, kelpTagOptionValue, &e, 0);
  EXPECT_EQ(withValue.GetFirstKelpState(nullptr), kelpStateOptionWithValue);
  EXPECT_EQ(selectedOnly.GetFirstKelpState(nullptr), kelpStateOptionText);
}

TEST_F(SelectTagsTest, OptionsRegisterUnderTheLatestSelect) {
  // Each option joins the select packed most recently before it.
  EXPECT_EQ(Select(" name=one"), 1);
  EXPECT_EQ(Option(" value=1", 1), 1);
  EXPECT_EQ(Select(" name=two"), 1);
  EXPECT_EQ(Option(" value=2", 1), 1);
  EXPECT_EQ(Field(0), (FieldText{"SELECT", "one", "1"}));
  EXPECT_EQ(Field(1), (FieldText{"SELECT", "two", "2"}));
}

TEST_F(SelectTagsTest, OptionBeforeAnySelectRegistersWithoutName) {
  ASSERT_EQ(e.currentSelectName, nullptr);
  // Before any select, currentSelectName is null and the option registers with an empty name.
  EXPECT_EQ(Option(" value=x", 1), 1);
  EXPECT_EQ(Field(0), (FieldText{"SELECT", "", "x"}));
}

TEST_F(SelectTagsTest, ControlsBeforeAnyFormFailAndWriteNothing) {
  delete e.formList;
  e.formList = nullptr;
  // Without a form list, a textarea and a valued option fail with kelpErrInternalEncoder and write
  // nothing.
  EXPECT_EQ(TextArea(" name=t"), kelpErrInternalEncoder);
  EXPECT_EQ(Option(" value=a selected", 1), kelpErrInternalEncoder);
  EXPECT_EQ(e.outputLength(), 0u);
  EXPECT_EQ(e.dropLeadingSpace(), 0);
  // An option without value and SELECT register nothing, so they still work.
  EXPECT_EQ(Option(" selected", 0), 1);
  EXPECT_EQ(Select(" name=s"), 1);
  // The two records follow one another in one buffer: the option with flag 1, then the non-remote
  // select with size 1 written as 0.
  EXPECT_EQ(fx.Output(), (Bytes{0x01, 44, 1, 0x01, 42, 0, 0, 0}));
}

}  // namespace
