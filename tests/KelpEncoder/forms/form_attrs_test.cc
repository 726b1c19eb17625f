#include "forms/FormAttrs.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "forms/FieldScan.h"
#include "frame/KelpEncoder.h"

namespace {

TEST(FormAttrsTest, HasAttrWithValue) {
  struct Case {
    const char* attrs;
    const char* name;
    bool expected;
  };
  const Case cases[] = {
      {" name=q", "NAME", true},
      {" NaMe=\"q\"", "NAME", true},
      {" name", "NAME", false},
      {" name=\"\" name=x", "NAME", true},  // a later valued one counts
      {" name= ", "NAME", false},
      {" names=q", "NAME", false},
      {"", "NAME", false},
  };
  for (const Case& c : cases) {
    std::string attrs = c.attrs;
    char* start = attrs.data();
    EXPECT_EQ(FormHasAttrWithValue(start, c.name), c.expected) << c.attrs;
    EXPECT_EQ(attrs, c.attrs);  // the text is only read
  }
  EXPECT_FALSE(FormHasAttrWithValue(nullptr, "NAME"));
}

TEST(FormAttrsTest, AttributeNamesAreFoldedOnlyForLetters) {
  struct Case {
    const char* name;
    FormAttr expected;
  };
  const Case cases[] = {
      {"name", FormAttr::kName},         {"NaMe", FormAttr::kName},
      {"TYPE", FormAttr::kType},         {"size", FormAttr::kSize},
      {"Cols", FormAttr::kCols},         {"rOWS", FormAttr::kRows},
      {"value", FormAttr::kValue},       {"Action", FormAttr::kAction},
      {"method", FormAttr::kMethod},     {"checked", FormAttr::kChecked},
      {"EncType", FormAttr::kEncType},   {"multiple", FormAttr::kMultiple},
      {"Selected", FormAttr::kSelected}, {"maxLength", FormAttr::kMaxLength},
      // Bytes that differ from a letter only in bit 0x20 are not letters.
      {"n\x01me", FormAttr::kOther},     {"NAM\x05", FormAttr::kOther},
      {"\xCE" "AME", FormAttr::kOther},     {"n@me", FormAttr::kOther},
      {"VALU\x65", FormAttr::kValue},    {"VALU\xC5", FormAttr::kOther},
      {"nam", FormAttr::kOther},         {"names", FormAttr::kOther},
      {"maxlengths", FormAttr::kOther},  {"metho", FormAttr::kOther},
      {"actiob", FormAttr::kOther},      {"selecteD", FormAttr::kSelected},
  };
  for (const Case& c : cases) {
    const std::string name = c.name;
    EXPECT_EQ(ClassifyFormAttr(name.data(), name.size()), c.expected) << c.name;
  }
}

TEST(FormAttrsTest, WalkReadsValuesInPlace) {
  std::string attrs = " Name = \"a b \" checked VALUE=x<y size=\"\"";
  FormAttrWalk walk(attrs.data());
  FormAttrRead read;
  ASSERT_TRUE(walk.Next(read));
  EXPECT_EQ(read.name, FormAttr::kName);
  EXPECT_EQ(read.value, "a b");  // trailing white space is not part of it
  EXPECT_EQ(read.value.data(), attrs.data() + 9);
  ASSERT_TRUE(walk.Next(read));
  EXPECT_EQ(read.name, FormAttr::kChecked);
  EXPECT_FALSE(read.HasValue());
  ASSERT_TRUE(walk.Next(read));
  EXPECT_EQ(read.name, FormAttr::kValue);
  EXPECT_EQ(read.value, "x");
  EXPECT_TRUE(read.ValueIs("X"));
  EXPECT_FALSE(read.ValueIs("XY"));
  EXPECT_FALSE(walk.Next(read));  // '<' ends the attributes
  FormAttrWalk none(nullptr);
  EXPECT_FALSE(none.Next(read));
}

TEST(FormAttrsTest, FindNoCase) {
  const char* text = "zip=%ZipCode&x";
  EXPECT_EQ(FormFindNoCase(text, "%ZIPCODE"), text + 4);
  EXPECT_EQ(FormFindNoCase(text, "%zipcode&X"), text + 4);
  EXPECT_EQ(FormFindNoCase(text, "%DEVICEID"), nullptr);
  EXPECT_EQ(FormFindNoCase("%ZIPCOD", "%ZIPCODE"), nullptr);  // cut short
  EXPECT_EQ(FormFindNoCase(text, ""), text);
  EXPECT_EQ(FormFindNoCase("", "a"), nullptr);
  EXPECT_EQ(FormFindNoCase(nullptr, "a"), nullptr);
  EXPECT_EQ(FormFindNoCase(text, nullptr), nullptr);
}

}  // namespace
