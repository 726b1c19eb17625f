// Lookup of HTML tag names in the table of recognised names.
#include <array>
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
static_assert(NamesAreSorted(), "the binary search needs byte-sorted names");
static_assert(kHtmlTagNames[BLINK] == "BLINK" && kHtmlTagNames[P] == "P" &&
                  kHtmlTagNames[XMP] == "XMP",
              "table index and _HTMLTag value must agree");

// Names are compared on at most this many characters.
constexpr size_t kMaxTagNameLength = 49;

constexpr unsigned char ToUpper(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// <0, 0, >0 as the table name sorts below, equal to or above the key (the
// key already upper-cased). Bytes compare unsigned.
int CompareName(std::string_view tableName, std::string_view key) {
  const size_t n = tableName.size() < key.size() ? tableName.size() : key.size();
  for (size_t i = 0; i < n; ++i) {
    const auto a = static_cast<unsigned char>(tableName[i]);
    const auto b = static_cast<unsigned char>(key[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  if (tableName.size() == key.size()) return 0;
  return tableName.size() < key.size() ? -1 : 1;
}

}  // namespace

_HTMLTag KelpEncoder::FindHtmlTagEnum(char*& tagText) {
  if (tagText == nullptr) return kelpHtmlTagUnknown;
  const auto* p = reinterpret_cast<const unsigned char*>(tagText);
  while (*p != 0 && KelpIsWhitespace(*p)) ++p;
  if (*p == 0) return kelpHtmlTagUnknown;

  char key[kMaxTagNameLength];
  size_t length = 0;
  while (length < kMaxTagNameLength && p[length] != 0 &&
         !KelpIsWhitespace(p[length])) {
    key[length] = static_cast<char>(ToUpper(p[length]));
    ++length;
  }
  const std::string_view keyView(key, length);

  int low = 0;
  int high = kHtmlTagCount;
  while (high > low) {
    const int probe = low + (high - low) / 2;
    const int order = CompareName(kHtmlTagNames[static_cast<size_t>(probe)], keyView);
    if (order == 0) return static_cast<_HTMLTag>(probe);
    if (order < 0) {
      low = probe + 1;
    } else {
      high = probe;
    }
  }
  return kelpHtmlTagUnknown;
}
