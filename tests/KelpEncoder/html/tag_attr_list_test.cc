/*
 * Tests KelpTagAttrs, which scans a tag's attribute text into KelpTagAttr entries, each with a
 * name, a value and a KelpAttrName id. The list answers First, FirstValued, LastValued, Has and
 * the value tests by reading the text in place. All flattens a list into Seen records for
 * comparison. ManyAttrs builds texts long enough to pass kCapacity, where overflowed() turns true
 * and the answers must stay the same as for a walk over the whole text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/TagAttrList.h"

namespace {

// A comparable copy of one attribute, so that whole lists can be checked with one EXPECT_EQ on all
// three fields.
struct Seen {
  std::string name;
  std::string value;
  KelpAttrName id;
  bool operator==(const Seen&) const = default;
};

std::vector<Seen> All(const KelpTagAttrs& list) {
  std::vector<Seen> seen;
  for (const KelpTagAttr& attr : list) {
    // A missing value comes back empty here, so a bare name and an empty quoted value both give
    // "".
    seen.push_back({std::string(attr.name()), std::string(attr.value()), attr.id});
  }
  return seen;
}

// A text of `count` attributes "a0=v0 a1=v1 ..." with `extra` appended.
std::string ManyAttrs(size_t count, const std::string& extra) {
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    // Each pair gets a leading space: a count of 2 with extra " x" gives " a0=v0 a1=v1 x".
    text += " a" + std::to_string(i) + "=v" + std::to_string(i);
  }
  return text + extra;
}

TEST(TagAttrListTest, ScansNamesIdsAndValuesInOrder) {
  // The text mixes several forms: a quoted value with a trailing space (which is cut to "a b"),
  // spaces around '=', a bare name, an empty quoted value, and an unknown name that takes kOther.
  std::string text = " HREF=\"a b \" title  =  x NOSHADE value=\"\" onclick=go";
  const KelpTagAttrs list(text.data());
  const std::vector<Seen> expected = {
      {"HREF", "a b", KelpAttrName::kHref},
      {"title", "x", KelpAttrName::kTitle},
      {"NOSHADE", "", KelpAttrName::kNoShade},
      {"value", "", KelpAttrName::kValue},  // an empty value counts as none
      {"onclick", "go", KelpAttrName::kOther},
  };
  EXPECT_EQ(All(list), expected);
  // text() returns the very pointer the list was built from.
  EXPECT_EQ(list.text(), text.data());
  EXPECT_FALSE(list.overflowed());
}

TEST(TagAttrListTest, EmptyAndNullTextsHaveNoAttributes) {
  std::string blank = "   ";
  // A null text and an all-space text both give an empty list and null answers.
  for (char* text : {static_cast<char*>(nullptr), blank.data()}) {
    const KelpTagAttrs list(text);
    EXPECT_TRUE(All(list).empty());
    EXPECT_EQ(list.First(KelpAttrName::kHref), nullptr);
    EXPECT_EQ(list.LastValued(KelpAttrName::kHref), nullptr);
  }
}

TEST(TagAttrListTest, FirstAndLastQueries) {
  // The first name has no value, so First and FirstValued differ. The final name="" has no value
  // either, so LastValued gives b.
  std::string text = "name NAME=a href=1 Name=b name=\"\" HREF=2";
  const KelpTagAttrs list(text.data());
  ASSERT_NE(list.First(KelpAttrName::kName), nullptr);
  EXPECT_FALSE(list.First(KelpAttrName::kName)->HasValue());
  EXPECT_EQ(list.FirstValued(KelpAttrName::kName)->value(), "a");
  EXPECT_EQ(list.LastValued(KelpAttrName::kName)->value(), "b");
  EXPECT_EQ(list.First(KelpAttrName::kHref)->value(), "1");
  EXPECT_TRUE(list.Has(KelpAttrName::kHref));
  EXPECT_FALSE(list.Has(KelpAttrName::kSrc));
  EXPECT_FALSE(list.HasValued(KelpAttrName::kSrc));
}

// Past the array's capacity the list reads on from the text: every
// question gets the answer of a walk over the whole text, on both sides of
// the boundary.
TEST(TagAttrListTest, AttributesPastTheCapacityAreStillFound) {
  const size_t capacity = KelpTagAttrs::kCapacity;
  struct Case {
    size_t before;  // attributes ahead of the interesting ones
    bool overflowed;
  };
  // Each text holds `before` fillers plus four more attributes, for `before` + 4 in all. At
  // capacity - 4 that total equals kCapacity; from capacity - 3 on it exceeds it.
  const Case cases[] = {
      {capacity - 4, false},  // the last one fills the array exactly
      {capacity - 3, true},   // one past it
      {capacity, true},
      {capacity + 10, true},
  };
  for (const Case& c : cases) {
    std::string text = ManyAttrs(c.before, " href=x name=a name=b src");
    const KelpTagAttrs list(text.data());
    EXPECT_EQ(list.overflowed(), c.overflowed) << c.before;
    const std::vector<Seen> all = All(list);
    ASSERT_EQ(all.size(), c.before + 4) << c.before;
    // Checking the last filler and the final src covers both ends of the walk across the boundary.
    EXPECT_EQ(all[c.before - 1], (Seen{"a" + std::to_string(c.before - 1),
                                      "v" + std::to_string(c.before - 1),
                                      KelpAttrName::kOther}));
    EXPECT_EQ(all.back(), (Seen{"src", "", KelpAttrName::kSrc}));
    ASSERT_NE(list.First(KelpAttrName::kHref), nullptr) << c.before;
    EXPECT_EQ(list.First(KelpAttrName::kHref)->value(), "x");
    EXPECT_EQ(list.FirstValued(KelpAttrName::kName)->value(), "a");
    EXPECT_EQ(list.LastValued(KelpAttrName::kName)->value(), "b");
    EXPECT_TRUE(list.Has(KelpAttrName::kSrc));
    EXPECT_FALSE(list.Has(KelpAttrName::kAlt));
  }
}

TEST(TagAttrListTest, ValueQuestionsReadInPlace) {
  // ValueIs compares the whole value ignoring case, ValueIsExactly compares it with case, and
  // ValueStartsWith compares only a prefix. ValueDecimal reads the leading number, so "50%" gives
  // 50.
  std::string text = "align=Center width=\"50%\" size=+3 type=textarea";
  const KelpTagAttrs list(text.data());
  const KelpTagAttr& align = *list.First(KelpAttrName::kAlign);
  EXPECT_TRUE(align.ValueIs("CENTER"));
  EXPECT_FALSE(align.ValueIs("CENT"));
  EXPECT_FALSE(align.ValueIsExactly("CENTER"));
  EXPECT_TRUE(align.ValueIsExactly("Center"));
  EXPECT_TRUE(list.First(KelpAttrName::kWidth)->ValueHas('%'));
  EXPECT_EQ(list.First(KelpAttrName::kWidth)->ValueDecimal(), 50);
  EXPECT_TRUE(list.First(KelpAttrName::kType)->ValueStartsWith("TEXT"));
  EXPECT_FALSE(list.First(KelpAttrName::kType)->ValueIs("TEXT"));
}

}  // namespace
