#include "forms/FormAttrs.h"

#include <gtest/gtest.h>

#include <string>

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
