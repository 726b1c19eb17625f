// Lookup of HTML tag names in the table of recognised names.
#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

#include "frame/KelpEncoder.h"
#include "html/Ascii.h"
#include "html/KeywordIndex.h"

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
// The names are listed in byte order, as the _HTMLTag values are.
static_assert(NamesAreSorted(), "the names must be in byte order");
static_assert(kHtmlTagNames[BLINK] == "BLINK" && kHtmlTagNames[P] == "P" &&
                  kHtmlTagNames[XMP] == "XMP",
              "table index and _HTMLTag value must agree");

// The longest recognised name (SMALLSCREENIGNORE).
constexpr size_t kLongestName = 17;

constexpr bool LongestIsRight() {
  size_t longest = 0;
  for (std::string_view name : kHtmlTagNames) longest = name.size() > longest ? name.size() : longest;
  return longest == kLongestName;
}
static_assert(LongestIsRight(), "kLongestName must be the longest name");

// What a byte is to a tag name: part of it, whitespace before or after it
// (9..13, 32), or the NUL that ends the text.
enum : uint8_t { kNameByte = 0, kNameSpace = 1, kNameNul = 2 };
constexpr std::array<uint8_t, 256> MakeNameClasses() {
  std::array<uint8_t, 256> classes{};
  classes[0] = kNameNul;
  for (size_t c = 0; c < 256; ++c) {
    if (kelp::ascii::IsSpace(static_cast<unsigned char>(c))) classes[c] = kNameSpace;
  }
  return classes;
}
constexpr std::array<uint8_t, 256> kNameClasses = MakeNameClasses();

// A name of up to kLongestName upper-case characters packed into words,
// zero-filled, so that two names compare in three word compares.
struct PackedName {
  uint64_t head = 0;  // characters 0..7
  uint64_t body = 0;  // characters 8..15
  uint8_t tail = 0;   // character 16
};

constexpr std::array<PackedName, kHtmlTagCount> MakePackedNames() {
  std::array<PackedName, kHtmlTagCount> packed{};
  for (size_t i = 0; i < kHtmlTagNames.size(); ++i) {
    const std::string_view name = kHtmlTagNames[i];
    packed[i].head = KelpPackWord(name, 0);
    packed[i].body = KelpPackWord(name, 8);
    packed[i].tail = name.size() > 16 ? static_cast<uint8_t>(name[16]) : 0;
  }
  return packed;
}
constexpr std::array<PackedName, kHtmlTagCount> kPackedNames = MakePackedNames();

// Every name begins with a letter: the candidates for a name are those with
// its first letter and its length, grouped by kIndex.
using Slots = KelpLetterLengthSlots<kLongestName>;

constexpr bool NamesStartWithLetters() {
  for (std::string_view name : kHtmlTagNames) {
    if (name.empty() || name[0] < 'A' || name[0] > 'Z') return false;
  }
  return true;
}
static_assert(NamesStartWithLetters(), "the grouping needs a letter first");

constexpr auto kIndex = KelpMakeKeywordIndex<Slots::kCount, kHtmlTagCount>([](size_t i) {
  return Slots::Of(static_cast<unsigned char>(kHtmlTagNames[i][0]), kHtmlTagNames[i].size());
});

}  // namespace

_HTMLTag KelpLookupHtmlTag(const char* text, const char*& nameEnd) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (kNameClasses[*p] == kNameSpace) ++p;

  // The name, raised to upper case, into three zero-filled words while it
  // is read; a name longer than any recognised one is only stepped over.
  uint64_t words[3] = {0, 0, 0};
  auto* key = reinterpret_cast<unsigned char*>(words);
  size_t length = 0;
  while (length <= kLongestName && kNameClasses[p[length]] == kNameByte) {
    key[length] = kelp::ascii::kUpper[p[length]];
    ++length;
  }
  if (length > kLongestName) {
    while (kNameClasses[p[length]] == kNameByte) ++length;
    nameEnd = reinterpret_cast<const char*>(p + length);
    return kelpHtmlTagUnknown;
  }
  nameEnd = reinterpret_cast<const char*>(p + length);

  const unsigned char first = key[0];
  if (length == 0 || first < 'A' || first > 'Z') return kelpHtmlTagUnknown;
  const size_t slot = Slots::Of(first, length);
  for (size_t k = kIndex.begin(slot); k < kIndex.end(slot); ++k) {
    const PackedName& candidate = kPackedNames[kIndex.row(k)];
    if (candidate.head == words[0] && candidate.body == words[1] &&
        candidate.tail == key[16]) {
      return static_cast<_HTMLTag>(kIndex.row(k));
    }
  }
  return kelpHtmlTagUnknown;
}

_HTMLTag KelpEncoder::FindHtmlTagEnum(char*& tagText) {
  if (tagText == nullptr) return kelpHtmlTagUnknown;
  const char* nameEnd = nullptr;
  return KelpLookupHtmlTag(tagText, nameEnd);
}

const char* KelpHtmlTagName(_HTMLTag tag) {
  if (tag < 0 || tag >= kHtmlTagCount) return "";
  // Every name of the table is a literal, so its view ends with a NUL.
  return kHtmlTagNames[static_cast<size_t>(tag)].data();
}
