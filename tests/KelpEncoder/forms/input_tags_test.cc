/*
 * Checks the INPUT translators that HtmlToInputTag picks from the TYPE attribute: which class each
 * type yields, when CheckValidity accepts a tag, and which state GetFirstKelpState starts in. It
 * also checks the record bytes PackData writes and the field it registers in the current form.
 * Each test gets a FormsEncoder with one registered form, and a registered control is read back
 * through KelpGetFormFieldInfo by its field index, in packing order. formIsRemote and
 * ternDadorizuzPlatform are switched between calls on the same encoder, so each call's expected
 * bytes depend on the flags set just before it. Output is cleared between records, so each
 * comparison sees exactly one record.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "forms/FormList.h"
#include "forms/FormTags.h"
#include "forms_test_helpers.h"

namespace {

// Type, name and value of one registered field; the defaulted equality requires all three to
// match.
struct FieldText {
  std::string type, name, value;
  bool operator==(const FieldText&) const = default;
};

class InputTagTest : public ::testing::Test {
 protected:
  // The default form is registered first because controls packed with no form list fail with
  // kelpErrInternalEncoder, as FailedRegistrationWritesNothing shows.
  void SetUp() override { fx.AddForm(); }

  // Runs the translator HtmlToInputTag chooses for attrs.
  short Input(const std::string& attrs) {
    // HtmlToInputTag reads this copy to choose the class, while PackWith packs its own copy of
    // attrs, so the chooser and the translator never share one buffer.
    std::string copy = attrs;
    std::unique_ptr<CTag> tag(HtmlToInputTag(INPUT, &e, copy.data()));
    EXPECT_NE(tag, nullptr);
    // With no translator, kelpErrMemory is returned so the caller's result check fails too,
    // instead of dereferencing null.
    if (tag == nullptr) return kelpErrMemory;
    return PackWith(*tag, attrs);
  }
  FieldText Field(unsigned long index) {
    char* type = nullptr;
    char* name = nullptr;
    char* value = nullptr;
    EXPECT_EQ(e.KelpGetFormFieldInfo(e.currentFormIndex, index, &type, &name,
                                     &value),
              0u);
    // A null type leaves every string empty instead of building std::string from null pointers.
    if (type == nullptr) return {};
    return {type, name, value};
  }
  // Reads the count directly from the first form's field list, which is the form SetUp added.
  uint16_t FieldCount() { return e.formList->forms[0]->fields.fieldCount; }

  FormsEncoder fx;
  // Alias for the fixture's encoder, so tests can set its flags directly.
  KelpEncoder& e = fx.encoder;
};

TEST_F(InputTagTest, TypeChoosesTheTranslator) {
  struct Case {
    const char* attrs;
    KelpTag code;
  };
  // No TYPE, an unknown TYPE, type=image and near matches such as texts all give a text field.
  // Type names match in any case. The first recognised TYPE wins over later ones, an unknown, bare
  // or empty TYPE is passed over, and quoted values are trimmed.
  const Case cases[] = {
      {"", kelpTagInputText},
      {" name=q", kelpTagInputText},
      {" type=text", kelpTagInputText},
      {" TYPE=PassWord", kelpTagInputPassword},
      {" type=radio", kelpTagInputRadio},
      {" type=checkbox", kelpTagInputCheckbox},
      {" type=submit", kelpTagInputSubmit},
      {" type=reset", kelpTagInputReset},
      {" type=hidden", kelpTagInputHidden},
      {" type=timepicker", kelpTagInputTimePicker},
      {" type=DatePicker", kelpTagInputDatePicker},
      {" type=image name=x", kelpTagInputText},
      {" type=bogus type=radio name=r", kelpTagInputRadio},
      {" type=radio type=checkbox", kelpTagInputRadio},
      {" type type=hidden", kelpTagInputHidden},
      {" type=\"\" type=submit", kelpTagInputSubmit},
      {" type=texts", kelpTagInputText},
      {" type=\"radio \"", kelpTagInputRadio},  // trailing space trimmed
  };
  for (const Case& c : cases) {
    std::string attrs = c.attrs;
    char* start = attrs.data();
    std::unique_ptr<CTag> tag(HtmlToInputTag(INPUT, &e, start));
    ASSERT_NE(tag, nullptr) << c.attrs;
    // Every translator keeps the HTML tag code and the encoder it was made with.
    EXPECT_EQ(tag->kelpTag, c.code) << c.attrs;
    EXPECT_EQ(tag->htmlTag, INPUT) << c.attrs;
    EXPECT_EQ(tag->encoder, &e);
  }
  // Each kind has its own class.
  std::string attrs = " type=checkbox";
  std::unique_ptr<CTag> checkbox(HtmlToInputTag(INPUT, &e, attrs.data()));
  EXPECT_NE(dynamic_cast<CInputCheckboxTag*>(checkbox.get()), nullptr);
  EXPECT_EQ(dynamic_cast<CInputRadioTag*>(checkbox.get()), nullptr);
  attrs = " type=password";
  std::unique_ptr<CTag> password(HtmlToInputTag(INPUT, &e, attrs.data()));
  // A password translator is not a CInputTextTag, so text-field behaviour cannot be reached by
  // casting it to the text class.
  EXPECT_NE(dynamic_cast<CInputPasswordTag*>(password.get()), nullptr);
  EXPECT_EQ(dynamic_cast<CInputTextTag*>(password.get()), nullptr);
}

// A radio translator that cannot be made still leaves HtmlToInputTag returning a text translator
// rather than null.
TEST_F(InputTagTest, FailedCreationFallsBackToATextField) {
  std::string attrs = " type=radio name=r";
  KelpSetAllocFailAt(0);
  delete HtmlToInputTag(INPUT, &e, attrs.data());
  // The count read back after one complete creation is fed in again, so that the second creation
  // fails at the allocation named below.
  const size_t used = KelpSetAllocFailAt(0);
  ASSERT_GT(used, 0u);
  KelpSetAllocFailAt(used);  // the translator itself is the last allocation
  std::unique_ptr<CTag> tag(HtmlToInputTag(INPUT, &e, attrs.data()));
  // Injection is switched off before the assertions, so an early return from a failing ASSERT
  // cannot leave it active for later tests.
  KelpSetAllocFailAt(0);
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->kelpTag, kelpTagInputText);
}

TEST_F(InputTagTest, ValidityNeedsAValuedNameExceptForButtons) {
  struct Case {
    const char* attrs;
    unsigned char valid;
  };
  // A tag is valid only with a NAME that has a non-empty value, and the attribute name matches in
  // any case. Submit and reset are valid without one, while radio, checkbox, hidden and the
  // pickers are not.
  const Case cases[] = {
      {" name=q", 1},          {" type=password NAME=p", 1},
      {"", 0},                 {" name", 0},
      {" name=\"\"", 0},       {" type=radio", 0},
      {" type=checkbox value=1", 0},
      {" type=hidden value=1", 0},
      {" type=datepicker", 0}, {" type=timepicker name=t", 1},
      {" type=submit", 1},     {" type=reset", 1},
  };
  for (const Case& c : cases) {
    std::string attrs = c.attrs;
    std::unique_ptr<CTag> tag(HtmlToInputTag(INPUT, &e, attrs.data()));
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(ValidWith(*tag, c.attrs), c.valid) << c.attrs;
  }
}

TEST_F(InputTagTest, ValidityOfTheChosenTextIsKnownFromTheChoice) {
  // The text the translator was chosen for answers as a fresh reading
  // would; any other text is read.
  struct Case {
    const char* attrs;
    unsigned char valid;
  };
  // Cases cover NAME before and after TYPE, a bare NAME after an empty one, an unknown type,
  // duplicate types and a quoted name containing a space.
  const Case cases[] = {
      {" name=q type=radio", 1},    {" type=radio name=q", 1},
      {" type=radio", 0},           {" type=hidden name=\"\" name", 0},
      {" type=bogus name=n", 1},    {" type=checkbox type=radio name=x", 1},
      {" name type=text", 0},       {" NAME=\"a b\" type=password", 1},
  };
  for (const Case& c : cases) {
    std::string attrs = c.attrs;
    std::unique_ptr<CTag> tag(HtmlToInputTag(INPUT, &e, attrs.data()));
    ASSERT_NE(tag, nullptr);
    // The pointer the translator was created from and a fresh copy of the same text must give the
    // same answer.
    EXPECT_EQ(tag->CheckValidity(attrs.data()), c.valid) << c.attrs;
    EXPECT_EQ(ValidWith(*tag, c.attrs), c.valid) << c.attrs;
    // Other texts are read afresh: a valued name passes and an empty text fails, whatever text
    // chose the translator.
    EXPECT_EQ(ValidWith(*tag, " name=other"), 1) << c.attrs;
    EXPECT_EQ(ValidWith(*tag, ""), 0) << c.attrs;
    // A null text is refused.
    EXPECT_EQ(tag->CheckValidity(nullptr), 0) << c.attrs;
  }
}

TEST_F(InputTagTest, FirstStatesOfInputs) {
  // Text, submit, hidden and picker inputs always start as empty elements.
  const char* empties[] = {" name=q", " type=submit", " type=hidden name=h",
                           " type=datepicker name=d"};
  for (const char* a : empties) {
    std::string attrs = a;
    std::unique_ptr<CTag> tag(HtmlToInputTag(INPUT, &e, attrs.data()));
    EXPECT_EQ(tag->GetFirstKelpState(attrs.data()), kelpStateEmptyElement) << a;
  }
  for (const char* a : {" type=radio name=r", " type=checkbox name=c"}) {
    std::string attrs = a;
    std::unique_ptr<CTag> tag(HtmlToInputTag(INPUT, &e, attrs.data()));
    // Radio and checkbox start as a button label only while ternDadorizuzPlatform is set;
    // otherwise they are empty elements like the rest.
    e.ternDadorizuzPlatform = 0;
    EXPECT_EQ(tag->GetFirstKelpState(attrs.data()), kelpStateEmptyElement) << a;
    e.ternDadorizuzPlatform = 1;
    EXPECT_EQ(tag->GetFirstKelpState(attrs.data()), kelpStateButtonLabel) << a;
  }
}

// A text record holds kind 0x22, then size and maximum length as 16-bit numbers, then a flag byte,
// then the zero-terminated name and value that the flag announces. Without SIZE or MAXLENGTH these
// numbers are 0x000C and 0x0050, that is 12 and 80.
TEST_F(InputTagTest, TextFieldRecords) {
  e.formIsRemote = 1;
  EXPECT_EQ(Input(" NAME=q"), 1);
  // The flag is 1 when only the name follows, 2 when only the value follows and 3 when both
  // follow. The name is written only while formIsRemote is set; the value is written whenever one
  // is given.
  EXPECT_EQ(fx.Output(), Cat({{0x01, 0x22, 0x00, 0x0C, 0x00, 0x50, 0x01}, Z("q")}));
  fx.ClearOutput();
  e.formIsRemote = 0;
  EXPECT_EQ(Input(" NAME=q"), 1);
  EXPECT_EQ(fx.Output(), (Bytes{0x01, 0x22, 0x00, 0x0C, 0x00, 0x50, 0x00}));
  fx.ClearOutput();
  // SIZE=5 gives 0x0005, and MAXLENGTH=300 gives 0x012C because 300 = 0x12C; the value abc alone
  // follows with flag 2.
  EXPECT_EQ(Input(" TYPE=text NAME=q VALUE=abc SIZE=5 MAXLENGTH=300"), 1);
  EXPECT_EQ(fx.Output(),
            Cat({{0x01, 0x22, 0x00, 0x05, 0x01, 0x2C, 0x02}, Z("abc")}));
  fx.ClearOutput();
  e.formIsRemote = 1;
  EXPECT_EQ(Input(" type=password name=pw value=\"se cret\""), 1);
  EXPECT_EQ(fx.Output(), Cat({{0x01, 0x23, 0x00, 0x0C, 0x00, 0x50, 0x03},
                              Z("pw"), Z("se cret")}));

  // Every packed text field is registered, remote or not, as TEXT or PASSWORD, with an empty value
  // when none was given.
  EXPECT_EQ(Field(0), (FieldText{"TEXT", "q", ""}));
  EXPECT_EQ(Field(1), (FieldText{"TEXT", "q", ""}));
  EXPECT_EQ(Field(2), (FieldText{"TEXT", "q", "abc"}));
  EXPECT_EQ(Field(3), (FieldText{"PASSWORD", "pw", "se cret"}));
}

// Worked example: 70000 - 65536 = 4464 = 0x1170, so SIZE=70000 writes 0x11 0x70.
TEST_F(InputTagTest, TextFieldNumbersKeepTheirLow16Bits) {
  struct Case {
    const char* attrs;
    Bytes sizes;  // size, then maximum length
  };
  // A non-number reads as 0 and a minus sign is not read. A bare attribute leaves the default, the
  // last SIZE wins, and MAXLENGTH=99999999999 gives 0xFFFF.
  const Case cases[] = {
      {" name=q size=70000", {0x11, 0x70, 0x00, 0x50}},
      {" name=q size=x", {0x00, 0x00, 0x00, 0x50}},
      {" name=q maxlength=-5", {0x00, 0x0C, 0x00, 0x00}},  // no sign is read
      {" name=q size maxlength", {0x00, 0x0C, 0x00, 0x50}},  // bare: ignored
      {" name=q size=1 size=2", {0x00, 0x02, 0x00, 0x50}},
      {" name=q maxlength=99999999999", {0x00, 0x0C, 0xFF, 0xFF}},  // saturates
  };
  for (const Case& c : cases) {
    fx.ClearOutput();
    EXPECT_EQ(Input(c.attrs), 1) << c.attrs;
    // Flag 0 follows the four size bytes, since neither a remote name nor a VALUE is written here.
    EXPECT_EQ(fx.Output(), Cat({{0x01, 0x22}, c.sizes, {0x00}})) << c.attrs;
  }
}

// Without a valued name, every type except submit and reset returns 0, writes nothing and
// registers nothing; the field count is still 0 after all eight.
TEST_F(InputTagTest, NamelessFieldsWriteAndRegisterNothing) {
  const char* attrs[] = {" value=x",          " name",
                         " type=password",    " type=radio value=1",
                         " type=checkbox checked",
                         " type=hidden value=%zipcode",
                         " type=datepicker value=1/1/01",
                         " type=timepicker"};
  for (const char* a : attrs) {
    EXPECT_EQ(Input(a), 0) << a;
    EXPECT_EQ(e.outputLength(), 0u) << a;
  }
  EXPECT_EQ(FieldCount(), 0);
}

TEST_F(InputTagTest, RadioButtonRecordsCarryTheGroupIndex) {
  // Groups a, b and c are registered through AddToInputList and take fields 0 to 2, which is why
  // the packed radios are read back from field 3 on.
  for (const char* group : {"a", "b", "c"}) {
    std::string t = "RADIO", n = group, v = "x";
    e.AddToInputList(t.data(), n.data(), v.data());
  }
  e.formIsRemote = 1;
  // A radio record is kind 0x24, then the group index as 16 bits, then the flag. The new name r
  // gets index 3 after a, b and c, and flag 3 writes the name and the default value on.
  EXPECT_EQ(Input(" TYPE=radio NAME=r"), 1);
  EXPECT_EQ(fx.Output(), Cat({{0x01, 0x24, 0x00, 0x03, 0x03}, Z("r"), Z("on")}));
  fx.ClearOutput();
  e.formIsRemote = 0;
  // R reuses index 3 from r, so group names match in any case. CHECKED alone on a non-remote form
  // gives flag 4.
  EXPECT_EQ(Input(" TYPE=radio NAME=R CHECKED"), 1);
  EXPECT_EQ(fx.Output(), (Bytes{0x01, 0x24, 0x00, 0x03, 0x04}));
  fx.ClearOutput();
  // Name b finds the existing group index 1, and checked=no still sets the checked flag.
  EXPECT_EQ(Input(" TYPE=radio NAME=b value=2 checked=no"), 1);
  EXPECT_EQ(fx.Output(), (Bytes{0x01, 0x24, 0x00, 0x01, 0x04}));
  fx.ClearOutput();
  // With ternDadorizuzPlatform set, flag 0x0F adds 0x08 to name 1, value 2 and checked 4; the new
  // group gets index 4.
  e.ternDadorizuzPlatform = 1;
  e.formIsRemote = 1;
  EXPECT_EQ(Input(" type=radio name=new value=v checked"), 1);
  EXPECT_EQ(fx.Output(),
            Cat({{0x01, 0x24, 0x00, 0x04, 0x0F}, Z("new"), Z("v")}));

  // The registered value is the given value or on, and R keeps its own case even though it shares
  // the index of r.
  EXPECT_EQ(Field(3), (FieldText{"RADIO", "r", "on"}));
  EXPECT_EQ(Field(4), (FieldText{"RADIO", "R", "on"}));
  EXPECT_EQ(Field(5), (FieldText{"RADIO", "b", "2"}));
  EXPECT_EQ(Field(6), (FieldText{"RADIO", "new", "v"}));
}

TEST_F(InputTagTest, CheckboxRecordsHaveNoIndex) {
  e.formIsRemote = 1;
  EXPECT_EQ(Input(" TYPE=checkbox NAME=c VALUE=1"), 1);
  // A checkbox record is kind 0x25 and the flag, with no group index.
  EXPECT_EQ(fx.Output(), Cat({{0x01, 0x25, 0x03}, Z("c"), Z("1")}));
  fx.ClearOutput();
  e.formIsRemote = 0;
  e.ternDadorizuzPlatform = 1;
  EXPECT_EQ(Input(" type=checkbox name=c checked"), 1);
  // 0x0C is checked 4 plus the platform bit 8; on a non-remote form with no VALUE, nothing follows
  // the flag.
  EXPECT_EQ(fx.Output(), (Bytes{0x01, 0x25, 0x0C}));
  EXPECT_EQ(Field(0), (FieldText{"CHECKBOX", "c", "1"}));
  // The unvalued checkbox registers with the value on.
  EXPECT_EQ(Field(1), (FieldText{"CHECKBOX", "c", "on"}));
}

TEST_F(InputTagTest, SubmitIsAlwaysRegistered) {
  EXPECT_EQ(Input(" TYPE=submit"), 1);
  // Submit is packed and registered even without a name, as kind 0x26 with flag 0.
  EXPECT_EQ(fx.Output(), (Bytes{0x01, 0x26, 0x00}));
  fx.ClearOutput();
  EXPECT_EQ(Input(" type=submit name=go value=Go"), 1);
  // On a non-remote form only the value Go is written, with flag 2, but the registered field still
  // records the name go.
  EXPECT_EQ(fx.Output(), Cat({{0x01, 0x26, 0x02}, Z("Go")}));
  fx.ClearOutput();
  e.formIsRemote = 1;
  EXPECT_EQ(Input(" type=submit name=go value=Go"), 1);
  // On a remote form, flag 3 writes the name and then the value.
  EXPECT_EQ(fx.Output(), Cat({{0x01, 0x26, 0x03}, Z("go"), Z("Go")}));
  fx.ClearOutput();
  EXPECT_EQ(Input(" type=submit name=go"), 1);
  EXPECT_EQ(fx.Output(), Cat({{0x01, 0x26, 0x01}, Z("go")}));

  EXPECT_EQ(Field(0), (FieldText{"SUBMIT", "", ""}));
  EXPECT_EQ(Field(1), (FieldText{"SUBMIT", "go", "Go"}));
  // Field 2 is the remote go/Go submit and is not checked again; field 3 has a name and an empty
  // value.
  EXPECT_EQ(Field(3), (FieldText{"SUBMIT", "go", ""}));
}

TEST_F(InputTagTest, ResetIsRegisteredWithoutName) {
  EXPECT_EQ(Input(" TYPE=reset VALUE=Clear"), 1);
  // Reset never writes or registers a name, even on a remote form; only a VALUE sets flag 1 and
  // follows it.
  EXPECT_EQ(fx.Output(), Cat({{0x01, 0x27, 0x01}, Z("Clear")}));
  fx.ClearOutput();
  e.formIsRemote = 1;
  EXPECT_EQ(Input(" type=reset name=r"), 1);
  EXPECT_EQ(fx.Output(), (Bytes{0x01, 0x27, 0x00}));
  EXPECT_EQ(Field(0), (FieldText{"RESET", "", "Clear"}));
  EXPECT_EQ(Field(1), (FieldText{"RESET", "", ""}));
}

TEST_F(InputTagTest, HiddenFieldsShowPlaceholdersOrRemoteValues) {
  struct Case {
    const char* attrs;
    uint8_t remote;
    Bytes record;
  };
  // On a non-remote form a hidden value is written, with flag 2, only when it contains %zipcode or
  // %DeviceId. Plain text, a bare %zip or a missing value gives flag 0. On a remote form the name
  // and any value are written as for other inputs.
  const Case cases[] = {
      {R"( TYPE=hidden NAME=z VALUE="zip=%zipcode")", 0,
       Cat({{0x01, 0x28, 0x02}, Z("zip=%zipcode")})},
      {R"( type=hidden name=z value="%DeviceId")", 0,
       Cat({{0x01, 0x28, 0x02}, Z("%DeviceId")})},
      {R"( type=hidden name=z value="abc")", 0, {0x01, 0x28, 0x00}},
      {R"( type=hidden name=z value="%zip")", 0, {0x01, 0x28, 0x00}},
      {R"( type=hidden name=z)", 0, {0x01, 0x28, 0x00}},
      {R"( type=hidden name=z value="abc")", 1,
       Cat({{0x01, 0x28, 0x03}, Z("z"), Z("abc")})},
      {R"( type=hidden name=z)", 1, Cat({{0x01, 0x28, 0x01}, Z("z")})},
  };
  // Each case registers one more HIDDEN field, so the field index follows the case number.
  uint16_t index = 0;
  for (const Case& c : cases) {
    fx.ClearOutput();
    e.formIsRemote = c.remote;
    EXPECT_EQ(Input(c.attrs), 1) << c.attrs;
    EXPECT_EQ(fx.Output(), c.record) << c.attrs;
    EXPECT_EQ(Field(index).type, "HIDDEN");
    EXPECT_EQ(Field(index).name, "z");
    ++index;
  }
  EXPECT_EQ(Field(0).value, "zip=%zipcode");  // as written, not upper-cased
  // A value that was not written to the record is still registered.
  EXPECT_EQ(Field(2).value, "abc");
}

TEST_F(InputTagTest, PickersWriteTheParsedNumber) {
  EXPECT_EQ(Input(" TYPE=datepicker NAME=d"), 1);
  // A picker record is kind 0x2D or 0x2E, then a flag, then the parsed value as a big-endian
  // 32-bit number, then the remote name. A missing VALUE gives 0.
  EXPECT_EQ(fx.Output(), (Bytes{0x01, 0x2D, 0x00, 0x00, 0x00, 0x00, 0x00}));
  fx.ClearOutput();
  e.formIsRemote = 1;
  EXPECT_EQ(Input(" TYPE=datepicker NAME=d VALUE=3/1/00"), 1);
  // 2000-03-01 is 3034713600 seconds after 1904-01-01.
  EXPECT_EQ(fx.Output(),
            Cat({{0x01, 0x2D, 0x01, 0xB4, 0xE2, 0x0E, 0x00}, Z("d")}));
  fx.ClearOutput();
  e.formIsRemote = 0;
  EXPECT_EQ(Input(" type=timepicker name=t value=\"9:30 PM\""), 1);
  // 9:30 PM is 21 × 3600 + 30 × 60 = 77400 seconds, which is 0x00012E58.
  EXPECT_EQ(fx.Output(), (Bytes{0x01, 0x2E, 0x00, 0x00, 0x01, 0x2E, 0x58}));
  fx.ClearOutput();
  // An unparsed time such as noon gives 0.
  EXPECT_EQ(Input(" type=timepicker name=t value=\"noon\""), 1);
  EXPECT_EQ(fx.Output(), (Bytes{0x01, 0x2E, 0x00, 0x00, 0x00, 0x00, 0x00}));

  // The unvalued date registers an empty value. The parsed date registers its number, and
  // 3034713600 is above 2^31, so it reads back as 3034713600 - 4294967296 = -1260253696.
  EXPECT_EQ(Field(0), (FieldText{"DATEPICKER", "d", ""}));
  // The number as 32-bit signed decimal text.
  EXPECT_EQ(Field(1), (FieldText{"DATEPICKER", "d", "-1260253696"}));
  EXPECT_EQ(Field(2), (FieldText{"TIMEPICKER", "t", "77400"}));
  EXPECT_EQ(Field(3), (FieldText{"TIMEPICKER", "t", "0"}));
}

TEST_F(InputTagTest, FailedRegistrationWritesNothing) {
  // Dropping the form list makes registration fail for every type, including submit and reset,
  // which need no name; each returns kelpErrInternalEncoder before any byte is written.
  delete e.formList;
  e.formList = nullptr;
  const char* attrs[] = {" name=q",
                         " type=radio name=r",
                         " type=checkbox name=c",
                         " type=submit",
                         " type=reset",
                         " type=hidden name=h value=%zipcode",
                         " type=datepicker name=d value=1/1/01",
                         " type=timepicker name=t"};
  for (const char* a : attrs) {
    EXPECT_EQ(Input(a), kelpErrInternalEncoder) << a;
    EXPECT_EQ(e.outputLength(), 0u) << a;
  }
}

TEST_F(InputTagTest, LastNameAndValueWin) {
  e.formIsRemote = 1;
  // The last valued NAME and VALUE are kept and the bare ones at the end are ignored, giving name
  // b, value 2 and flag 3.
  EXPECT_EQ(Input(" name=a value=1 name=b value=2 name value"), 1);
  EXPECT_EQ(fx.Output(), Cat({{0x01, 0x22, 0x00, 0x0C, 0x00, 0x50, 0x03},
                              Z("b"), Z("2")}));
}

}  // namespace
