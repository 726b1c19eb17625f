// Attribute walking and keyword comparison shared by the translators.
#include "tags/TagAttrs.h"

#include "frame/KelpEncoder.h"
#include "frame/KelpMemory.h"

namespace {

unsigned char Upper(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

bool IsSpace(unsigned char c) { return c == 32 || (c >= 9 && c <= 13); }

}  // namespace

char* TagAttrWalker::value() const {
  if (!copied_) {
    copied_ = true;
    if (span_.valueLength > 0) {
      value_ = KelpStrNDup(span_.value, span_.valueLength);
      if (value_ == nullptr) {
        copyFailed_ = true;
        if (encoder_ != nullptr) encoder_->allocationFailed = 1;
      }
    }
  }
  if (copyFailed_) {
    failedCopy_[0] = 0;
    return failedCopy_;
  }
  return value_;
}

char* TagAttrWalker::TakeValue() {
  value();
  char* taken = value_;
  value_ = nullptr;
  return taken;
}

void TagAttrWalker::Release() {
  KelpFree(value_);
  value_ = nullptr;
  copied_ = false;
  copyFailed_ = false;
  span_ = KelpAttrSpan();
}

bool TagEqualsNoCase(const char* text, const char* keyword) {
  if (text == nullptr || keyword == nullptr) return false;
  const auto* a = reinterpret_cast<const unsigned char*>(text);
  const auto* b = reinterpret_cast<const unsigned char*>(keyword);
  for (; *a != 0 && *b != 0; ++a, ++b) {
    if (Upper(*a) != Upper(*b)) return false;
  }
  return *a == 0 && *b == 0;
}

bool TagEquals(const char* text, const char* keyword) {
  if (text == nullptr || keyword == nullptr) return false;
  for (; *text != 0 && *text == *keyword; ++text, ++keyword) {
  }
  return *text == *keyword;
}

bool TagContains(const char* text, char c) {
  if (text == nullptr) return false;
  for (; *text != 0; ++text) {
    if (*text == c) return true;
  }
  return false;
}

const char* TagSkipSpace(const char* text) {
  if (text == nullptr) return nullptr;
  while (IsSpace(static_cast<unsigned char>(*text))) ++text;
  return text;
}

long TagReadSignedDecimal(const char* text) {
  if (text == nullptr) return 0;
  const char* p = TagSkipSpace(text);
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  constexpr long kMax = 2147483647L;
  long magnitude = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    const long digit = *p - '0';
    magnitude = magnitude > (kMax - digit) / 10 ? kMax : magnitude * 10 + digit;
  }
  return negative ? -magnitude : magnitude;
}
