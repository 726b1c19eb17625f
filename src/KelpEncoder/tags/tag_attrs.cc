// Attribute value helpers shared by the translators.
#include "tags/TagAttrs.h"

#include "frame/KelpEncoder.h"
#include "frame/KelpMemory.h"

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

// The first keyword the value matches wins; on no match *align is left as it was.
bool TagReadAlign(const KelpTagAttr& attr, KelpAlignEnum* align) {
  for (const AlignKeyword& keyword : kAlignKeywords) {
    if (attr.ValueIs(keyword.name)) {
      *align = keyword.align;
      return true;
    }
  }
  return false;
}

// Exact and case-sensitive: "TOP" against "TOPS" stops at the first terminator, and the differing
// characters give false. A null on either side is false.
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

// Returns the first non-space character, or the terminator; null passes through.
const char* TagSkipSpace(const char* text) {
  if (text == nullptr) return nullptr;
  while (kelp::ascii::IsSpace(*text)) ++text;
  return text;
}
