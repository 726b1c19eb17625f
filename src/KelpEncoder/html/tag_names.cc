// Lookup of HTML tag names in the table of recognised names.
#include <array>
#include <cstdint>
#include <string_view>

#include "frame/KelpEncoder.h"

namespace {

// The recognised names, sorted by byte value, so that index == _HTMLTag.
constexpr std::array<std::string_view, kHtmlTagCount> kHtmlTagNames = {
    "A",
    "ADDRESS",
    "APPLET",
    "AREA",
    "B",
    "BASE",
    "BASEFONT",
    "BGSOUND",
    "BIG",
    "BLINK",
    "BLOCKQUOTE",
    "BODY",
    "BR",
    "CAPTION",
    "CENTER",
    "CITE",
    "CODE",
    "COL",
    "COLGROUP",
    "COMMENT",
    "DD",
    "DFN",
    "DIR",
    "DIV",
    "DL",
    "DT",
    "EM",
    "EMBED",
    "FONT",
    "FORM",
    "FRAME",
    "FRAMESET",
    "H1",
    "H2",
    "H3",
    "H4",
    "H5",
    "H6",
    "HEAD",
    "HR",
    "HTML",
    "I",
    "IFRAME",
    "ILAYER",
    "IMG",
    "INPUT",
    "ISINDEX",
    "KBD",
    "LAYER",
    "LI",
    "LINK",
    "LISTING",
    "MAP",
    "MARQUEE",
    "MENU",
    "META",
    "MULTICOL",
    "NOBR",
    "NOEMBED",
    "NOFRAMES",
    "NOSCRIPT",
    "OBJECT",
    "OL",
    "OPTION",
    "P",
    "PARAM",
    "PLAINTEXT",
    "PRE",
    "S",
    "SAMP",
    "SCRIPT",
    "SELECT",
    "SERVER",
    "SMALL",
    "SMALLSCREENIGNORE",
    "SPACER",
    "SPAN",
    "STRIKE",
    "STRONG",
    "STYLE",
    "SUB",
    "SUP",
    "TABLE",
    "TBODY",
    "TD",
    "TEXTAREA",
    "TFOOT",
    "TH",
    "THEAD",
    "TITLE",
    "TR",
    "TT",
    "U",
    "UL",
    "VAR",
    "WBR",
    "XMP",
};

constexpr bool NamesAreSorted() {
  for (size_t i = 1; i < kHtmlTagNames.size(); ++i) {
    if (!(kHtmlTagNames[i - 1] < kHtmlTagNames[i])) return false;
  }
  return true;
}
// The buckets of kFirstIndex need the names sorted, so that names sharing a first byte sit next to
// each other.
static_assert(NamesAreSorted(), "the binary search needs byte-sorted names");
static_assert(kHtmlTagNames[BLINK] == "BLINK" && kHtmlTagNames[P] == "P" &&
                  kHtmlTagNames[XMP] == "XMP",
              "table index and _HTMLTag value must agree");

// Names are compared on at most this many characters.
constexpr size_t kMaxTagNameLength = 49;

// Whitespace here is bytes 9 to 13 and 32; ToUpper changes only a to z, so every other byte is
// compared as it is.
constexpr bool IsSpace(unsigned char c) { return c == 32 || (c >= 9 && c <= 13); }

constexpr unsigned char ToUpper(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Where the names that begin with each byte start in the sorted table: the
// names beginning with byte c are kHtmlTagNames[kFirstIndex[c]] up to
// kHtmlTagNames[kFirstIndex[c + 1]], exclusive.
constexpr std::array<uint8_t, 257> MakeFirstIndex() {
  // For example, kFirstIndex['A'] is 0 and kFirstIndex['B'] is 4, so the A bucket is A, ADDRESS,
  // APPLET and AREA. Entry 256 equals the table size, so kFirstIndex[c + 1] exists for every byte
  // c, and each entry fits a byte because the table has fewer than 256 names.
  std::array<uint8_t, 257> first{};
  size_t name = 0;
  for (size_t c = 0; c <= 256; ++c) {
    while (name < kHtmlTagNames.size() &&
           static_cast<unsigned char>(kHtmlTagNames[name][0]) < c) {
      ++name;
    }
    first[c] = static_cast<uint8_t>(name);
  }
  return first;
}
constexpr std::array<uint8_t, 257> kFirstIndex = MakeFirstIndex();

}  // namespace

_HTMLTag KelpEncoder::FindHtmlTagEnum(char*& tagText) {
  if (tagText == nullptr) return kelpHtmlTagUnknown;
  // Leading whitespace is skipped, and empty or all-space text is unknown; tagText itself is not
  // moved.
  const auto* p = reinterpret_cast<const unsigned char*>(tagText);
  while (*p != 0 && IsSpace(*p)) ++p;
  if (*p == 0) return kelpHtmlTagUnknown;

  // The key is not NUL-terminated; only its first length bytes are read.
  char key[kMaxTagNameLength];
  size_t length = 0;
  // Reading stops at 49 characters, a NUL or whitespace; any other byte such as '>' or '/' is part
  // of the name, so "BR/" is looked up as BR/ and is unknown.
  while (length < kMaxTagNameLength && p[length] != 0 &&
         !IsSpace(p[length])) {
    key[length] = static_cast<char>(ToUpper(p[length]));
    ++length;
  }

  // length is at least 1 here, because the first byte after the spaces is neither NUL nor
  // whitespace. A lower-case first letter has been raised, so "td" searches the T bucket, while a
  // non-letter first byte lands in an empty bucket.
  const auto first = static_cast<unsigned char>(key[0]);
  for (size_t i = kFirstIndex[first]; i < kFirstIndex[first + 1u]; ++i) {
    const std::string_view name = kHtmlTagNames[i];
    // A key of 49 characters never matches, since no name in the table is that long.
    if (name.size() != length) continue;
    size_t k = 1;  // the first characters are equal within the bucket
    while (k < length && name[k] == key[k]) ++k;
    if (k == length) return static_cast<_HTMLTag>(i);
  }
  return kelpHtmlTagUnknown;
}
