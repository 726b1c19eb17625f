// Attribute walking and keyword comparison shared by the translators.
#include "tags/TagAttrs.h"

#include "frame/KelpEncoder.h"
#include "frame/KelpMemory.h"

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

namespace {

struct AlignKeyword {
  const char* name;
  KelpAlignEnum align;
};
constexpr AlignKeyword kAlignKeywords[] = {
    {"LEFT", kelpAlignLeft},
    {"CENTER", kelpAlignCenter},
    {"RIGHT", kelpAlignRight},
};

}  // namespace

bool TagReadAlign(const TagAttrWalker& walk, KelpAlignEnum* align) {
  for (const AlignKeyword& keyword : kAlignKeywords) {
    if (walk.ValueIs(keyword.name)) {
      *align = keyword.align;
      return true;
    }
  }
  return false;
}

bool TagReadAlign(const KelpTagAttr& attr, KelpAlignEnum* align) {
  for (const AlignKeyword& keyword : kAlignKeywords) {
    if (attr.ValueIs(keyword.name)) {
      *align = keyword.align;
      return true;
    }
  }
  return false;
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
  while (kelp_ascii::IsSpace(*text)) ++text;
  return text;
}
