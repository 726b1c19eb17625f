/*
 * Checks the attribute-name classifier. KelpClassifyAttrName maps a name to its KelpAttrName id,
 * ignoring ASCII case, and gives kOther unless the whole name matches. KelpAttrNameText gives each
 * id's name back, and the second test ties the two together.
 */
#include <gtest/gtest.h>

#include <string>

#include "html/AttrNames.h"

namespace {

TEST(AttrNamesTest, ClassifiesNamesWithoutRegardToCase) {
  struct Case {
    const char* name;
    KelpAttrName id;
  };
  // A match must cover the whole name, so a prefix, a longer name or a one-byte change all give
  // kOther. Only ASCII letters fold, so '_' never stands for '-'.
  const Case cases[] = {
      {"HREF", KelpAttrName::kHref},
      {"href", KelpAttrName::kHref},
      {"hReF", KelpAttrName::kHref},
      {"http-equiv", KelpAttrName::kHttpEquiv},
      {"TableKeepCol", KelpAttrName::kTableKeepCol},  // the longest name
      {"cols", KelpAttrName::kCols},
      {"colspan", KelpAttrName::kColSpan},
      {"a", KelpAttrName::kOther},
      {"", KelpAttrName::kOther},
      {"HRE", KelpAttrName::kOther},     // a prefix of a name
      {"HREFS", KelpAttrName::kOther},   // a name with more after it
      {"TABLEKEEPCOLS", KelpAttrName::kOther},  // longer than any name
      {"HTTP_EQUIV", KelpAttrName::kOther},     // '-' matches only itself
      {"-HREF", KelpAttrName::kOther},
      {"\xC8REF", KelpAttrName::kOther},  // bytes past ASCII never fold
      {"onclick", KelpAttrName::kOther},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KelpClassifyAttrName(c.name), c.id) << c.name;
  }
}

TEST(AttrNamesTest, EveryIdRoundTripsThroughItsName) {
  // The loop relies on the ids running 1 to kWidth without gaps, and on kOther having no text.
  for (int i = 1; i <= static_cast<int>(KelpAttrName::kWidth); ++i) {
    const auto id = static_cast<KelpAttrName>(i);
    const std::string name(KelpAttrNameText(id));
    ASSERT_FALSE(name.empty()) << i;
    EXPECT_EQ(KelpClassifyAttrName(name), id) << name;
  }
  EXPECT_TRUE(KelpAttrNameText(KelpAttrName::kOther).empty());
}

}  // namespace
