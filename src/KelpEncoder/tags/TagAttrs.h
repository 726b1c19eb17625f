// Attribute value helpers shared by the translators, which read their
// attributes from the tag's attribute list (html/TagAttrList.h): a value
// as a NUL-terminated text for the parsers that need one, the alignment
// keywords, and small text questions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "frame/KelpMemory.h"
#include "html/Ascii.h"
#include "html/TagAttrList.h"
#include "html/NumberParse.h"
#include "tags/FontTypes.h"

class KelpEncoder;

// The value of an attribute as a NUL-terminated text, for
// parsers that read one: copied into a buffer on the stack when it fits,
// else allocated (and freed by the destructor). When that allocation fails,
// *failed is set to 1 (so that the page ends with a memory error) and the
// text is empty. The text is this object's own: it may be changed, and
// stays valid while the object lives.
class TagValueText {
 public:
  TagValueText(const KelpTagAttr& attr, uint8_t* failed) {
    const std::string_view value = attr.value();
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

// The attribute's value read as a horizontal alignment: LEFT, CENTER or
// RIGHT compared whole (case ignored). False, *align unchanged, for any
// other.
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
