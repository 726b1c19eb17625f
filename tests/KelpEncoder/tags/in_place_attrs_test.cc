/*
 * Checks InPlaceAttrWalker, which reads attributes straight from the caller's text, against
 * TagAttrWalker, which hands back copied values. Both walk the same text in step, and each query
 * must agree. Further tests show that the in-place walk stops at the terminating NUL, treats a
 * null text as one with no attributes, and leaves the caller's pointer and bytes as they were.
 * InPlaceValueText gives a NUL-terminated copy of the current value; when its allocation fails it
 * sets the caller's flag and reads empty.
 */
#include "tags/InPlaceAttrs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/KelpMemory.h"
#include "html/NumberParse.h"
#include "tags/TagAttrs.h"

namespace {

// Every answer of the in-place walker must be the answer the copying walker
// gives for the same attribute text, with its value read by the library's
// number parser and keyword compare.
TEST(InPlaceAttrs, AgreesWithTheCopyingWalker) {
  const char* texts[] = {
      "",
      "   ",
      " border",
      " BORDER=3 width=\"50%\" align=Left",
      " colspan=\"  12  \" rowspan=007 height=65535 width=65536",
      " valign = bottom nowrap  align=\"center\"x=1",
      " width=99999999999999999999999999 size=-3 size=+2",
      " a=\"unclosed",
      " name=<b> other='single' =x",
      " WiDtH=\"12abc\" HEIGHT=abc",
      " align=\"\" valign= top",
      " x=\t7\t y=\"\t 8\"",
      " type=a TYPE=\"A\" type=I type=1 type=11 align=top ALIGN=Left",
      " align=centered ALIGN=RIGHTWARDS align=lef align=\"Top \"",
  };
  const char* names[] = {"BORDER", "WIDTH", "ALIGN", "VALIGN", "COLSPAN",
                         "ROWSPAN", "HEIGHT", "NOWRAP", "SIZE", "A", "X", "Y"};
  const char* keywords[] = {"LEFT", "CENTER", "RIGHT", "TOP", "BOTTOM", "12ABC"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    // Each walker gets its own copy, so whatever one does to its buffer cannot change what the
    // other reads.
    std::string a = text;
    std::string b = text;
    TagAttrWalker copying(a.data());
    InPlaceAttrWalker inPlace(b.data());
    int count = 0;
    while (true) {
      const bool more = copying.Next();
      // ASSERT rather than EXPECT, because once the walkers disagree on whether an attribute
      // follows, every later comparison would pair different attributes.
      ASSERT_EQ(inPlace.Next(), more);
      if (!more) break;
      ++count;
      for (const char* name : names) {
        EXPECT_EQ(inPlace.NameIs(name), copying.NameIs(name)) << name;
      }
      ASSERT_EQ(inPlace.HasValue(), copying.HasValue());
      // For a bare attribute such as " border" the copying walker's value is null, so the in-place
      // answers are checked against the helpers' answers for a null value.
      const char* value = copying.value();
      for (const char* keyword : keywords) {
        EXPECT_EQ(inPlace.ValueIs(keyword), TagEqualsNoCase(value, keyword))
            << keyword;
      }
      for (const char* exact : {"1", "a", "A", "i", "I", "Left", "top"}) {
        EXPECT_EQ(inPlace.ValueIsExactly(exact), TagEquals(value, exact)) << exact;
      }
      for (const char* keyword : keywords) {
        EXPECT_EQ(inPlace.ValueStartsWith(keyword),
                  TagStartsWithNoCase(value, keyword))
            << keyword;
      }
      EXPECT_EQ(inPlace.ValueHas('%'), TagContains(value, '%'));
      // A value with no digits, such as "abc", must read as the parser's default of 0.
      EXPECT_EQ(inPlace.ValueDecimal(), KelpParseInt32(value, 0));
    }
    // The texts above hold only a few attributes each, so an upper bound catches a walk that
    // splits one attribute into many or keeps repeating.
    EXPECT_LE(count, 8);
  }
}

TEST(InPlaceAttrs, ReadsNothingPastTheText) {
  // The text ends right after a value: the walker stops at the NUL.
  std::vector<char> text = {' ', 'w', '=', '1', '2', '\0'};
  InPlaceAttrWalker walk(text.data());
  ASSERT_TRUE(walk.Next());
  EXPECT_TRUE(walk.NameIs("W"));
  EXPECT_EQ(walk.ValueDecimal(), 12);
  // Once past the end, further calls keep returning false instead of reading on.
  EXPECT_FALSE(walk.Next());
  EXPECT_FALSE(walk.Next());

  // A null text behaves as an empty one: no attribute, no value, and each query answers false or
  // 0.
  InPlaceAttrWalker none(nullptr);
  EXPECT_FALSE(none.Next());
  EXPECT_FALSE(none.HasValue());
  EXPECT_EQ(none.ValueDecimal(), 0);
  EXPECT_FALSE(none.ValueIs("LEFT"));
  EXPECT_FALSE(none.ValueHas('%'));
}

TEST(InPlaceAttrs, LeavesTheCallersTextAlone) {
  char text[] = " align=right";
  char* attrs = text;
  InPlaceAttrWalker walk(attrs);
  while (walk.Next()) {
  }
  // Both the pointer and the bytes are checked, so the walker may neither advance the caller's
  // pointer nor write terminators into the text.
  EXPECT_EQ(attrs, text);
  EXPECT_STREQ(text, " align=right");
}

}  // namespace

namespace {

TEST(InPlaceValueText, ShortAndLongValuesReadAsTheirCopies) {
  // Values of 7, 200, 63 and 64 characters are read, followed by a bare attribute that must read
  // as an empty string, matching a null copy.
  const std::string longValue(200, '7');
  const std::string text = " color=\"#FF8800\" size=" + longValue +
                           " face=\"" + std::string(63, 'x') + "\" e=\"" +
                           std::string(64, 'y') + "\" none";
  std::string a = text;
  std::string b = text;
  TagAttrWalker copying(a.data());
  InPlaceAttrWalker inPlace(b.data());
  while (copying.Next()) {
    ASSERT_TRUE(inPlace.Next());
    // The failure flag starts fresh for each value and must stay 0 while every copy succeeds.
    uint8_t failed = 0;
    InPlaceValueText value(inPlace, &failed);
    const char* expected = copying.value();
    EXPECT_STREQ(value.text(), expected != nullptr ? expected : "");
    EXPECT_EQ(failed, 0);
  }
  EXPECT_FALSE(inPlace.Next());
}

}  // namespace

namespace {

TEST(InPlaceValueText, FailedCopyMarksAndReadsEmpty) {
  std::string text = " size=\"" + std::string(100, '5') + "\"";
  InPlaceAttrWalker walk(text.data());
  ASSERT_TRUE(walk.Next());
  uint8_t failed = 0;
  // Failing the first allocation shows that the 100-character value needs one. The value object is
  // destroyed inside the braces while failure is still armed, and the flag it set is checked
  // afterwards.
  KelpSetAllocFailAt(1);
  {
    InPlaceValueText value(walk, &failed);
    EXPECT_STREQ(value.text(), "");
  }
  KelpSetAllocFailAt(0);
  EXPECT_EQ(failed, 1);
}

}  // namespace
