// Attribute walking and keyword comparison shared by the translators.
//
// TagAttrWalker walks an attribute text with the grammar of
// KelpEncoder::FindAttrValuePair (html/AttrScan.h), in place: names and
// keyword values are compared where they stand, and the copy of a value is
// made only when the value itself is asked for (value or TakeValue). The
// walker owns that copy until the next Next() unless it is taken; the
// destructor frees it.
// It works on its own copy of the cursor, so the caller's attribute pointer
// is never moved. A null attribute text has no attributes.
#pragma once

#include <cstddef>

#include "html/AttrScan.h"

class KelpEncoder;

class TagAttrWalker {
 public:
  // When an encoder is given, a value whose copy cannot be allocated marks
  // the encoder's allocationFailed, so that the page reports the memory
  // error instead of reading the attribute as absent.
  explicit TagAttrWalker(char* attrs, KelpEncoder* encoder = nullptr)
      : cursor_(attrs), encoder_(encoder) {}
  ~TagAttrWalker() { Release(); }
  TagAttrWalker(const TagAttrWalker&) = delete;
  TagAttrWalker& operator=(const TagAttrWalker&) = delete;

  // Moves to the next attribute; false when there is none.
  bool Next();
  // Name of the current attribute compared without regard to case.
  bool NameIs(const char* name) const;
  // True when the current attribute has a non-empty value. Reads in place.
  bool HasValue() const { return span_.valueLength > 0; }
  // Value of the current attribute, or null when it has none. Owned by the
  // walker until the next Next() unless taken with TakeValue(). When its
  // copy cannot be allocated the encoder is marked (the page then fails
  // with a memory error) and an empty string is returned, so that a caller
  // that checked HasValue() never reads through null.
  char* value() const;
  // True when the current attribute has a value equal to `keyword` without
  // regard to ASCII case. Compares in place: nothing is allocated.
  bool ValueIs(const char* keyword) const;
  // Hands the value over to the caller (who frees it with KelpFree); the
  // walker forgets it. Null when there is none or its copy failed.
  char* TakeValue();

 private:
  void Release();

  char* cursor_;
  KelpEncoder* encoder_;
  KelpAttrSpan span_;
  mutable char* value_ = nullptr;
  mutable bool copyFailed_ = false;
  mutable char failedCopy_[1] = {0};  // what value() gives when a copy fails
  mutable bool copied_ = false;  // value_ made for the current attribute
};

// Whole-string comparison without regard to ASCII case. Null equals nothing.
bool TagEqualsNoCase(const char* text, const char* keyword);
// True when `text` begins with `keyword` (ASCII case ignored). Null: false.
bool TagStartsWithNoCase(const char* text, const char* keyword);
// Whole-string comparison with case. Null equals nothing.
bool TagEquals(const char* text, const char* keyword);
// True when `text` holds the character c. Null: false.
bool TagContains(const char* text, char c);
// Skips bytes 9..13 and 32.
const char* TagSkipSpace(const char* text);
// Reads a decimal integer the way a C library's atoi does: leading white
// space, an optional sign, then digits up to the first other byte. No digits
// give 0. The magnitude saturates at 2147483647 (so the result stays within
// the 32-bit range for any input). Null gives 0.
long TagReadSignedDecimal(const char* text);
