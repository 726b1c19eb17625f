// Attribute walking and keyword comparison shared by the translators.
//
// TagAttrWalker walks an attribute text with the grammar of
// KelpEncoder::FindAttrValuePair (html/AttrScan.h), in place: names and
// keyword values are compared where they stand, and the copy of a value is
// made only when the value itself is asked for (value or TakeValue). The
// walker owns that copy until the next Next() unless it is taken; the
// destructor frees it.
// It works on its own copy of the cursor, so the caller's attribute pointer
// is never moved. A null attribute text has no attributes. Every in-place
// answer equals what the same question asked of a NUL-terminated copy of the
// value would give, and reads nothing outside the attribute text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "frame/KelpMemory.h"
#include "html/Ascii.h"
#include "html/AttrScan.h"
#include "html/TagAttrList.h"
#include "html/NumberParse.h"
#include "tags/FontTypes.h"

class KelpEncoder;

class TagAttrWalker {
 public:
  // When an encoder is given, a value whose copy cannot be allocated marks
  // the encoder's allocationFailed, so that the page reports the memory
  // error instead of reading the attribute as absent.
  explicit TagAttrWalker(char* attrs, KelpEncoder* encoder = nullptr)
      : cursor_(attrs), encoder_(encoder) {}
  ~TagAttrWalker() {
    if (value_ != nullptr) KelpFree(value_);
  }
  TagAttrWalker(const TagAttrWalker&) = delete;
  TagAttrWalker& operator=(const TagAttrWalker&) = delete;

  // Moves to the next attribute; false when there is none.
  bool Next() {
    if (value_ != nullptr) Release();
    copied_ = false;
    copyFailed_ = false;
    return KelpScanAttr(cursor_, span_);
  }
  // Name of the current attribute compared without regard to ASCII case.
  // Inline, so that the length and case of a literal name fold away.
  bool NameIs(const char* name) const {
    if (span_.name == nullptr || name == nullptr) return false;
    if (__builtin_strlen(name) != span_.nameLength) return false;
    for (size_t i = 0; i < span_.nameLength; ++i) {
      if (!kelp_ascii::SameLetter(static_cast<unsigned char>(span_.name[i]),
                                  static_cast<unsigned char>(name[i]))) {
        return false;
      }
    }
    return true;
  }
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
  bool ValueIs(const char* keyword) const {
    if (keyword == nullptr || span_.valueLength == 0) return false;
    if (__builtin_strlen(keyword) != span_.valueLength) return false;
    for (size_t i = 0; i < span_.valueLength; ++i) {
      if (!kelp_ascii::SameLetter(static_cast<unsigned char>(span_.value[i]),
                                  static_cast<unsigned char>(keyword[i]))) {
        return false;
      }
    }
    return true;
  }
  // True when the value begins with `keyword`, ASCII case ignored; false
  // without a value. In place.
  bool ValueStartsWith(const char* keyword) const {
    if (keyword == nullptr || span_.valueLength == 0) return false;
    const size_t length = __builtin_strlen(keyword);
    if (length > span_.valueLength) return false;
    for (size_t i = 0; i < length; ++i) {
      if (!kelp_ascii::SameLetter(static_cast<unsigned char>(span_.value[i]),
                                  static_cast<unsigned char>(keyword[i]))) {
        return false;
      }
    }
    return true;
  }
  // True when the value equals `text`, case included; false without a
  // value. In place.
  bool ValueIsExactly(std::string_view text) const {
    return span_.valueLength > 0 && span_.valueLength == text.size() &&
           std::memcmp(span_.value, text.data(), text.size()) == 0;
  }
  // The value where it stands (not NUL-terminated); empty without a value.
  std::string_view ValueSpan() const {
    if (span_.valueLength == 0) return {};
    return {span_.value, span_.valueLength};
  }
  // True when the value holds the byte c. In place.
  bool ValueHas(char c) const {
    return span_.valueLength > 0 &&
           std::memchr(span_.value, c, span_.valueLength) != nullptr;
  }
  // The value read as KelpParseInt32(value, 0) reads it; 0 without a value.
  long ValueDecimal() const { return KelpParseInt32Decimal(ValueSpan()); }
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

// The current value of a TagAttrWalker as a NUL-terminated text, for
// parsers that read one: copied into a buffer on the stack when it fits,
// else allocated (and freed by the destructor). When that allocation fails,
// *failed is set to 1 (so that the page ends with a memory error) and the
// text is empty. The text is this object's own: it may be changed, and
// stays valid while the object lives.
class TagValueText {
 public:
  TagValueText(const TagAttrWalker& walk, uint8_t* failed) {
    const std::string_view value = walk.ValueSpan();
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
  ~TagValueText() { KelpFree(heap_); }
  TagValueText(const TagValueText&) = delete;
  TagValueText& operator=(const TagValueText&) = delete;

  char* text() { return text_; }

 private:
  char local_[64];
  char* heap_ = nullptr;
  char* text_;
};

// The walker's value read as a horizontal alignment: LEFT, CENTER or RIGHT
// compared whole (case ignored). False, *align unchanged, for any other.
bool TagReadAlign(const TagAttrWalker& walk, KelpAlignEnum* align);
bool TagReadAlign(const KelpTagAttr& attr, KelpAlignEnum* align);
// Whole-string comparison with case. Null equals nothing.
bool TagEquals(const char* text, const char* keyword);
// True when `text` holds the character c. Null: false.
bool TagContains(const char* text, char c);
// Skips bytes 9..13 and 32.
const char* TagSkipSpace(const char* text);
// KelpParseSignedDecimal on a NUL-terminated text; null gives 0.
inline long TagReadSignedDecimal(const char* text) {
  return text == nullptr ? 0 : KelpParseSignedDecimal(text);
}
