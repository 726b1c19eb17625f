// The attribute names the library reads: one row per name, looked up by
// first letter and length.
#include "html/AttrNames.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "html/Ascii.h"
#include "html/KeywordIndex.h"

namespace {

// One row per attribute name the library reads: its spelling in upper case and the id that
// KelpClassifyAttrName returns for it.
struct AttrNameRow {
  std::string_view name;  // upper case
  KelpAttrName id;
};

// RowsFollowIds checks the row order against the ids, so a new name goes in at the same place as
// its id; KelpAttrNameText indexes this array by id minus one.
constexpr AttrNameRow kAttrNames[] = {
    {"ACTION", KelpAttrName::kAction},
    {"ALIGN", KelpAttrName::kAlign},
    {"ALINK", KelpAttrName::kALink},
    {"ALT", KelpAttrName::kAlt},
    {"BGCOLOR", KelpAttrName::kBgColor},
    {"BORDER", KelpAttrName::kBorder},
    {"BUTTON", KelpAttrName::kButton},
    {"CELLPADDING", KelpAttrName::kCellPadding},
    {"CELLSPACING", KelpAttrName::kCellSpacing},
    {"CHECKED", KelpAttrName::kChecked},
    {"CLEAR", KelpAttrName::kClear},
    {"COLOR", KelpAttrName::kColor},
    {"COLS", KelpAttrName::kCols},
    {"COLSPAN", KelpAttrName::kColSpan},
    {"CONTENT", KelpAttrName::kContent},
    {"ENCTYPE", KelpAttrName::kEncType},
    {"FAKEREMOTE", KelpAttrName::kFakeRemote},
    {"HEIGHT", KelpAttrName::kHeight},
    {"HREF", KelpAttrName::kHref},
    {"HSPACE", KelpAttrName::kHSpace},
    {"HTTP-EQUIV", KelpAttrName::kHttpEquiv},
    {"LINK", KelpAttrName::kLink},
    {"MAXLENGTH", KelpAttrName::kMaxLength},
    {"METHOD", KelpAttrName::kMethod},
    {"MULTIPLE", KelpAttrName::kMultiple},
    {"NAME", KelpAttrName::kName},
    {"NOSHADE", KelpAttrName::kNoShade},
    {"NOWRAP", KelpAttrName::kNoWrap},
    {"ROWS", KelpAttrName::kRows},
    {"ROWSPAN", KelpAttrName::kRowSpan},
    {"SELECTED", KelpAttrName::kSelected},
    {"SIZE", KelpAttrName::kSize},
    {"SRC", KelpAttrName::kSrc},
    {"START", KelpAttrName::kStart},
    {"TABLEKEEPCOL", KelpAttrName::kTableKeepCol},
    {"TABLEKEEPROW", KelpAttrName::kTableKeepRow},
    {"TERNBINARY", KelpAttrName::kTernBinary},
    {"TEXT", KelpAttrName::kText},
    {"TITLE", KelpAttrName::kTitle},
    {"TYPE", KelpAttrName::kType},
    {"VALIGN", KelpAttrName::kVAlign},
    {"VALUE", KelpAttrName::kValue},
    {"VLINK", KelpAttrName::kVLink},
    {"VSPACE", KelpAttrName::kVSpace},
    {"WIDTH", KelpAttrName::kWidth},
};
constexpr size_t kRows = std::size(kAttrNames);

// Row i holds id i + 1, so that an id finds its row directly.
constexpr bool RowsFollowIds() {
  // For example, row 0 (ACTION) must hold id 1 and row 1 (ALIGN) id 2, which leaves id 0 without a
  // row.
  for (size_t i = 0; i < kRows; ++i) {
    if (static_cast<size_t>(kAttrNames[i].id) != i + 1) return false;
  }
  return true;
}
static_assert(RowsFollowIds(), "one row per id, in the order of KelpAttrName");

// TABLEKEEPCOL and TABLEKEEPROW, at 12 characters, are the longest names; KelpClassifyAttrName
// answers any longer name with kOther without looking it up.
constexpr size_t kLongestName = 12;
constexpr bool NamesFit() {
  for (const AttrNameRow& row : kAttrNames) {
    // The lookup only tries names whose first character raises to A..Z, so a row that starts with
    // another byte could never be found.
    if (row.name.size() > kLongestName || row.name[0] < 'A' || row.name[0] > 'Z') return false;
  }
  return true;
}
static_assert(NamesFit(), "names start with a letter and fit kLongestName");

// The names as two words each (characters 0..7 and 8..15, zero-filled).
struct PackedName {
  uint64_t head;
  uint64_t tail;
};
// Built at compile time so that a lookup compares two 64-bit words instead of characters; a match
// needs KelpPackWord to place the characters the way the bytes of words[] below lie in memory,
// with zeros past the name.
constexpr std::array<PackedName, kRows> MakePackedNames() {
  std::array<PackedName, kRows> packed{};
  for (size_t i = 0; i < kRows; ++i) {
    packed[i] = {KelpPackWord(kAttrNames[i].name, 0), KelpPackWord(kAttrNames[i].name, 8)};
  }
  return packed;
}
constexpr std::array<PackedName, kRows> kPackedNames = MakePackedNames();
static_assert(kLongestName <= 16, "two words hold a name");

using Slots = KelpLetterLengthSlots<kLongestName>;
// Groups row numbers by first letter and length: for "type", the slot for T and 4 holds TEXT and
// TYPE, and only those two rows are compared.
constexpr auto kIndex = KelpMakeKeywordIndex<Slots::kCount, kRows>([](size_t i) {
  return Slots::Of(static_cast<unsigned char>(kAttrNames[i].name[0]), kAttrNames[i].name.size());
});

}  // namespace

KelpAttrName KelpClassifyAttrName(std::string_view name) {
  if (name.empty() || name.size() > kLongestName) return KelpAttrName::kOther;
  const unsigned char first = kelp::ascii::kUpper[static_cast<unsigned char>(name[0])];
  if (first < 'A' || first > 'Z') return KelpAttrName::kOther;
  const size_t slot = Slots::Of(first, name.size());
  // An empty slot ends the lookup before the key is built; "zz" finds no row that starts with Z
  // and has length 2.
  if (kIndex.begin(slot) == kIndex.end(slot)) return KelpAttrName::kOther;
  // The name raised to upper case in two zeroed words.
  uint64_t words[2] = {0, 0};
  // At most 12 bytes are written, so the last 4 bytes of the second word stay zero, as they are in
  // the packed rows.
  auto* key = reinterpret_cast<unsigned char*>(words);
  for (size_t i = 0; i < name.size(); ++i) key[i] = kelp::ascii::kUpper[static_cast<unsigned char>(name[i])];
  for (size_t k = kIndex.begin(slot); k < kIndex.end(slot); ++k) {
    const PackedName& candidate = kPackedNames[kIndex.row(k)];
    // Case is ignored: "Href", "HREF" and "href" all build the same two words and return kHref.
    if (candidate.head == words[0] && candidate.tail == words[1]) return kAttrNames[kIndex.row(k)].id;
  }
  return KelpAttrName::kOther;
}

std::string_view KelpAttrNameText(KelpAttrName id) {
  const auto i = static_cast<size_t>(id);
  // Id 0 and any id past the table give an empty view; otherwise the view is the row's upper-case
  // literal.
  if (i == 0 || i > kRows) return {};
  return kAttrNames[i - 1].name;
}
