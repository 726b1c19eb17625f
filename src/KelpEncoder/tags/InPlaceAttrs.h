// Reading a tag's attributes where they stand, for translators whose values
// are keywords and numbers: nothing is copied and nothing is allocated, so
// these reads cannot fail.
//
// Contract: `attrs` is null or NUL-terminated (null has no attributes); the
// grammar is KelpScanAttr's (html/AttrScan.h), the same as TagAttrWalker's.
// The walker works on its own copy of the cursor (the caller's pointer is
// never moved) and reads nothing outside the text. Names and keywords are
// compared without regard to ASCII case; the `upper` arguments must be
// written in upper case. Each answer equals what the same question asked of
// a NUL-terminated copy of the value would give.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "frame/KelpMemory.h"
#include "html/AttrScan.h"

class InPlaceAttrWalker {
 public:
  explicit InPlaceAttrWalker(char* attrs) : cursor_(attrs) {}

  // Moves to the next attribute; false when there is none.
  bool Next() { return KelpScanAttr(cursor_, span_); }

  bool NameIs(std::string_view upper) const {
    return span_.nameLength == upper.size() && SameNoCase(span_.name, upper);
  }
  // True when the current attribute has a non-empty value.
  bool HasValue() const { return span_.valueLength > 0; }
  // The whole value equals `upper` without regard to case; false without a
  // value.
  bool ValueIs(std::string_view upper) const {
    return span_.valueLength > 0 && span_.valueLength == upper.size() &&
           SameNoCase(span_.value, upper);
  }
  // The value begins with `upper` without regard to case; false without a
  // value.
  bool ValueStartsWith(std::string_view upper) const {
    return span_.valueLength > 0 && span_.valueLength >= upper.size() &&
           SameNoCase(span_.value, upper);
  }
  // The whole value equals `text`, case included; false without a value.
  bool ValueIsExactly(std::string_view text) const {
    return span_.valueLength > 0 && span_.valueLength == text.size() &&
           std::memcmp(span_.value, text.data(), text.size()) == 0;
  }
  // The value as it stands (not NUL-terminated); empty without a value.
  std::string_view Value() const {
    if (span_.valueLength == 0) return {};
    return {span_.value, span_.valueLength};
  }
  // The value holds the byte c; false without a value.
  bool ValueHas(char c) const {
    return span_.valueLength > 0 &&
           std::memchr(span_.value, c, span_.valueLength) != nullptr;
  }
  // The value read as a decimal number the way KelpParseInt32(value, 0)
  // reads it: leading white space (bytes 9..13 and 32) skipped, then the
  // decimal digits that follow, no sign; 0 without digits or without a
  // value; beyond 2147483647 it gives 2147483647.
  long ValueDecimal() const {
    if (span_.valueLength == 0) return 0;
    const char* p = span_.value;
    const char* const end = p + span_.valueLength;
    while (p < end && (*p == 32 || (*p >= 9 && *p <= 13))) ++p;
    constexpr long kMax = INT_MAX;
    long n = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
      const long digit = *p - '0';
      n = n > (kMax - digit) / 10 ? kMax : n * 10 + digit;
    }
    return n;
  }

 private:
  static bool SameNoCase(const char* text, std::string_view upper) {
    for (size_t i = 0; i < upper.size(); ++i) {
      auto c = static_cast<unsigned char>(text[i]);
      if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
      if (c != static_cast<unsigned char>(upper[i])) return false;
    }
    return true;
  }

  char* cursor_;
  KelpAttrSpan span_;
};

// The current value of an InPlaceAttrWalker as a NUL-terminated text, for
// parsers that read one: copied into a buffer on the stack when it fits,
// else allocated (and freed by the destructor). When that allocation fails,
// *failed is set to 1 (so that the page ends with a memory error) and the
// text is empty. The text is this object's own: it may be changed, and
// stays valid while the object lives.
class InPlaceValueText {
 public:
  InPlaceValueText(const InPlaceAttrWalker& walk, uint8_t* failed) {
    const std::string_view value = walk.Value();
    text_ = local_;
    local_[0] = 0;
    if (value.size() < sizeof local_) {
      if (!value.empty()) std::memcpy(local_, value.data(), value.size());
      local_[value.size()] = 0;
      return;
    }
    heap_ = KelpStrNDup(value.data(), value.size());
    if (heap_ == nullptr) {
      if (failed != nullptr) *failed = 1;
      return;
    }
    text_ = heap_;
  }
  ~InPlaceValueText() { KelpFree(heap_); }
  InPlaceValueText(const InPlaceValueText&) = delete;
  InPlaceValueText& operator=(const InPlaceValueText&) = delete;

  char* text() { return text_; }

 private:
  char local_[64];
  char* heap_ = nullptr;
  char* text_;
};
