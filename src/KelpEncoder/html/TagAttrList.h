// The attributes of one start tag, scanned once: each as {name id, name
// span, value span} in a small fixed array, in the order they stand. The
// tokenizer step fills one for every start tag and hands it to the tag
// factory and the translator, which query it instead of reading the text
// again.
//
// The grammar is html/AttrScan.h's. Spans point into the tag text, which
// must stay unchanged while the list is used; nothing is copied or
// allocated. A tag with more attributes than the array holds keeps the
// first kCapacity in it and where the text goes on: iterating goes on
// scanning from there, so every question gets the answer a walk over the
// whole text gives, whatever the count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "html/Ascii.h"
#include "html/AttrNames.h"
#include "html/AttrScan.h"
#include "html/NumberParse.h"

// One attribute. Trivially constructible: an array of them costs nothing
// until filled.
struct KelpTagAttr {
  const char* nameStart;
  const char* valueStart;
  uint32_t nameLength;
  uint32_t valueLength;  // 0: no value (an empty value counts as none)
  KelpAttrName id;

  std::string_view name() const { return {nameStart, nameLength}; }
  // The value where it stands (not NUL-terminated); empty without a value.
  std::string_view value() const {
    return valueLength == 0 ? std::string_view() : std::string_view(valueStart, valueLength);
  }
  bool HasValue() const { return valueLength > 0; }
  // The value equals `keyword` without regard to ASCII case; false without
  // a value.
  bool ValueIs(std::string_view keyword) const {
    return HasValue() && kelp::ascii::EqualsNoCase(value(), keyword);
  }
  // The value begins with `keyword`, case ignored; false without a value.
  bool ValueStartsWith(std::string_view keyword) const {
    return HasValue() && kelp::ascii::StartsWithNoCase(value(), keyword);
  }
  // The value equals `text`, case included; false without a value.
  bool ValueIsExactly(std::string_view text) const { return HasValue() && value() == text; }
  // The value holds the byte c.
  bool ValueHas(char c) const {
    return HasValue() && std::memchr(valueStart, c, valueLength) != nullptr;
  }
  // The value read as KelpParseInt32(value, 0) reads it; 0 without a value.
  long ValueDecimal() const { return KelpParseInt32Decimal(value()); }
};

class KelpTagAttrs {
 public:
  // Attributes kept in the array; a tag with more is read on from the text.
  // Start tags of real pages rarely carry more than ten.
  static constexpr size_t kCapacity = 16;

  // The list of `text` (the tag text after its name, NUL-terminated; null:
  // no attributes). The text is scanned once, when the list is first
  // asked a question, so that a tag whose translator reads no attribute
  // costs nothing. Reads nothing past the text's NUL.
  explicit KelpTagAttrs(char* text) : text_(text) {}
  KelpTagAttrs(const KelpTagAttrs&) = delete;
  KelpTagAttrs& operator=(const KelpTagAttrs&) = delete;

  // The text this list reads.
  const char* text() const { return text_; }
  // Attributes held in the array, and whether the text holds more.
  size_t stored() const {
    Scan();
    return count_;
  }
  bool overflowed() const {
    Scan();
    return rest_ != nullptr;
  }
  // The i-th attribute held in the array; i must be below stored().
  const KelpTagAttr& at(size_t i) const {
    Scan();
    return attrs_[i];
  }

  // Iteration over every attribute in order (past the array too).
  struct End {};
  class Iterator {
   public:
    explicit Iterator(const KelpTagAttrs& list) : list_(&list) {
      list.Scan();
      rest_ = list.rest_;
      if (list.count_ == 0) ScanRest();
    }
    const KelpTagAttr& operator*() const {
      return index_ < list_->count_ ? list_->attrs_[index_] : spill_;
    }
    const KelpTagAttr* operator->() const { return &**this; }
    Iterator& operator++() {
      ++index_;
      if (index_ >= list_->count_) ScanRest();
      return *this;
    }
    bool operator==(End) const { return done_; }
    // The current attribute lies in the list's array (not past it).
    bool InArray() const { return index_ < list_->count_; }

   private:
    void ScanRest() { done_ = rest_ == nullptr || !ScanOne(rest_, spill_); }
    const KelpTagAttrs* list_;
    size_t index_ = 0;
    char* rest_ = nullptr;
    KelpTagAttr spill_;
    bool done_ = false;
  };
  Iterator begin() const { return Iterator(*this); }
  End end() const { return {}; }

  // The first attribute named `id`, or null. The pointers these give are
  // valid while the list lives and until its next query.
  const KelpTagAttr* First(KelpAttrName id) const { return Find(id, false, false); }
  // The first attribute named `id` that has a value, or null.
  const KelpTagAttr* FirstValued(KelpAttrName id) const { return Find(id, true, false); }
  // The last attribute named `id` that has a value, or null.
  const KelpTagAttr* LastValued(KelpAttrName id) const { return Find(id, true, true); }
  bool Has(KelpAttrName id) const { return First(id) != nullptr; }
  bool HasValued(KelpAttrName id) const { return FirstValued(id) != nullptr; }

 private:
  friend class Iterator;
  // Reads the attribute at `cursor` into `attr`; false when none starts
  // there.
  static bool ScanOne(char*& cursor, KelpTagAttr& attr) {
    KelpAttrSpan span;
    if (!KelpScanAttr(cursor, span)) return false;
    attr.nameStart = span.name;
    attr.nameLength = static_cast<uint32_t>(span.nameLength);
    attr.valueStart = span.value;
    attr.valueLength = static_cast<uint32_t>(span.valueLength);
    attr.id = KelpClassifyAttrName({span.name, span.nameLength});
    return true;
  }
  // Fills the array, once.
  void Scan() const {
    if (!scanned_) Fill();
  }
  void Fill() const;
  const KelpTagAttr* Find(KelpAttrName id, bool valued, bool last) const {
    const KelpTagAttr* found = nullptr;
    for (Iterator it(*this); !(it == End()); ++it) {
      if (it->id != id || (valued && !it->HasValue())) continue;
      if (it.InArray()) {
        found = &*it;
      } else {
        found_ = *it;
        found = &found_;
      }
      if (!last) break;
    }
    return found;
  }

  char* const text_;
  // Filled by the first question.
  mutable bool scanned_ = false;
  mutable size_t count_ = 0;
  mutable char* rest_ = nullptr;  // where the text goes on past the array; null: it does not
  mutable KelpTagAttr found_;     // a queried attribute that lay past the array
  mutable KelpTagAttr attrs_[kCapacity];
};
