// Attribute walking and keyword comparison shared by the translators.
//
// TagAttrWalker walks an attribute text with KelpEncoder::FindAttrValuePair
// and owns the name and value strings of the current attribute: each Next()
// frees the previous pair, and the destructor frees the last one. It works
// on its own copy of the cursor, so the caller's attribute pointer is never
// moved. A null attribute text has no attributes.
#pragma once

#include <cstddef>

class TagAttrWalker {
 public:
  explicit TagAttrWalker(char* attrs) : cursor_(attrs) {}
  ~TagAttrWalker() { Release(); }
  TagAttrWalker(const TagAttrWalker&) = delete;
  TagAttrWalker& operator=(const TagAttrWalker&) = delete;

  // Moves to the next attribute; false when there is none (or when its name
  // could not be allocated, which ends the walk as well).
  bool Next();
  // Name of the current attribute compared without regard to case.
  bool NameIs(const char* name) const;
  // Value of the current attribute, or null when it has none. Owned by the
  // walker until the next Next() unless taken with TakeValue().
  char* value() const { return value_; }
  bool HasValue() const { return value_ != nullptr; }
  // Hands the value over to the caller (who frees it with KelpFree); the
  // walker forgets it.
  char* TakeValue();

 private:
  void Release();

  char* cursor_;
  char* name_ = nullptr;
  char* value_ = nullptr;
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
