/*
 * Tests the helpers that read tag attribute text in place. They check whether a named attribute
 * carries a non-empty value, and how attribute names map to known ids, with case folded only for
 * letters. They also check how an attribute list is walked without copying, and a case-blind
 * substring search. Null and empty inputs are tried for the helpers that take pointers.
 */
#include "forms/FormAttrs.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "frame/KelpEncoder.h"
#include "html/AttrNames.h"
#include "html/TagAttrList.h"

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
    // The unchanged string shows that no terminator is written into the caller's buffer.
    EXPECT_EQ(attrs, c.attrs);  // the text is only read
  }
  EXPECT_FALSE(FormHasAttrWithValue(nullptr, "NAME"));
}

TEST(FormAttrsTest, AttributeNamesAreFoldedOnlyForLetters) {
  struct Case {
    const char* name;
    KelpAttrName expected;
  };
  const Case cases[] = {
      {"name", KelpAttrName::kName},         {"NaMe", KelpAttrName::kName},
      {"TYPE", KelpAttrName::kType},         {"size", KelpAttrName::kSize},
      {"Cols", KelpAttrName::kCols},         {"rOWS", KelpAttrName::kRows},
      {"value", KelpAttrName::kValue},       {"Action", KelpAttrName::kAction},
      {"method", KelpAttrName::kMethod},     {"checked", KelpAttrName::kChecked},
      {"EncType", KelpAttrName::kEncType},   {"multiple", KelpAttrName::kMultiple},
      {"Selected", KelpAttrName::kSelected}, {"maxLength", KelpAttrName::kMaxLength},
      // Bytes that differ from a letter only in bit 0x20 are not letters.
      {"n\x01me", KelpAttrName::kOther},     {"NAM\x05", KelpAttrName::kOther},
      {"\xCE" "AME", KelpAttrName::kOther},     {"n@me", KelpAttrName::kOther},
      {"VALU\x65", KelpAttrName::kValue},    {"VALU\xC5", KelpAttrName::kOther},
      {"nam", KelpAttrName::kOther},         {"names", KelpAttrName::kOther},
      {"maxlengths", KelpAttrName::kOther},  {"metho", KelpAttrName::kOther},
      {"actiob", KelpAttrName::kOther},      {"selecteD", KelpAttrName::kSelected},
  };
  for (const Case& c : cases) {
    const std::string name = c.name;
    EXPECT_EQ(KelpClassifyAttrName(name), c.expected) << c.name;
  }
}

TEST(FormAttrsTest, AttributeListReadsValuesInPlace) {
  std::string attrs = " Name = \"a b \" checked VALUE=x<y size=\"\"";
  const KelpTagAttrs list(attrs.data());
  KelpTagAttrs::Iterator read = list.begin();
  ASSERT_FALSE(read == list.end());
  EXPECT_EQ(read->id, KelpAttrName::kName);
  // The value points into the caller's string: offset 9 is the first character after the opening
  // quote.
  EXPECT_EQ(read->value(), "a b");  // trailing white space is not part of it
  EXPECT_EQ(read->value().data(), attrs.data() + 9);
  ++read;
  ASSERT_FALSE(read == list.end());
  EXPECT_EQ(read->id, KelpAttrName::kChecked);
  EXPECT_FALSE(read->HasValue());
  ++read;
  ASSERT_FALSE(read == list.end());
  EXPECT_EQ(read->id, KelpAttrName::kValue);
  EXPECT_EQ(read->value(), "x");
  // ValueIs ignores case but compares the whole value, so "XY" does not match "x".
  EXPECT_TRUE(read->ValueIs("X"));
  EXPECT_FALSE(read->ValueIs("XY"));
  ++read;
  EXPECT_TRUE(read == list.end());  // '<' ends the attributes
  const KelpTagAttrs none(nullptr);
  // A null attribute text gives an empty list.
  EXPECT_TRUE(none.begin() == none.end());
}

TEST(FormAttrsTest, FindNoCase) {
  const char* text = "zip=%ZipCode&x";
  // The match is returned as a pointer into text, and case is ignored on both sides, across the
  // ampersand as well.
  EXPECT_EQ(FormFindNoCase(text, "%ZIPCODE"), text + 4);
  EXPECT_EQ(FormFindNoCase(text, "%zipcode&X"), text + 4);
  EXPECT_EQ(FormFindNoCase(text, "%DEVICEID"), nullptr);
  // The text ends before the whole needle is matched, so the result is null.
  EXPECT_EQ(FormFindNoCase("%ZIPCOD", "%ZIPCODE"), nullptr);  // cut short
  // An empty needle matches at the start of the text.
  EXPECT_EQ(FormFindNoCase(text, ""), text);
  EXPECT_EQ(FormFindNoCase("", "a"), nullptr);
  EXPECT_EQ(FormFindNoCase(nullptr, "a"), nullptr);
  EXPECT_EQ(FormFindNoCase(text, nullptr), nullptr);
}

}  // namespace
