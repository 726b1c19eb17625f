// The two constant tables of the markup state machine: one record per
// markup state, and the first state each HTML tag asks for.
//
// Contract: kStateTable has exactly kKelpStateCount rows, row i describing
// state i; kFirstStateByTag has exactly kHtmlTagCount entries, entry t the
// first state of tag t. Both are checked at compile time. Nothing here
// allocates or has state; CKelpStateManager is the only reader.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "html/HtmlTags.h"
#include "state/KelpStates.h"

namespace kelp::state_tables {

inline constexpr int kSpecialTagCount = 10;
// In a special list, BLINK stands for "any tag whose first state is a
// content state".
inline constexpr _HTMLTag kAnyContentTag = BLINK;

struct StateRecord {
  KelpStateEnum state;  // the row's own state, checked against its index
  KelpTextInputEnum text;
  unsigned char endTagDelimited;
  unsigned char standardAcceptance;
  KelpCascadeEnum cascade;
  KelpNestEnum nest;
  KelpPriorityEnum priority;
  _HTMLTag closingTag;
  _HTMLTag special[kSpecialTagCount];
};

// Shorthands that keep one state per line.
inline constexpr _HTMLTag kNo = kelpHtmlTagNone;
inline constexpr KelpTextInputEnum T0 = kelpTextIgnore;
inline constexpr KelpTextInputEnum T1 = kelpTextNormal;
inline constexpr KelpTextInputEnum T2 = kelpTextPreformatted;
inline constexpr KelpTextInputEnum T3 = kelpTextOptionValue;
inline constexpr KelpTextInputEnum T4 = kelpTextOpensBody;
inline constexpr KelpCascadeEnum C0 = kelpCascadeNone;
inline constexpr KelpCascadeEnum C1 = kelpCascadeInPlace;
inline constexpr KelpCascadeEnum C2 = kelpCascadeToContainer;
inline constexpr KelpNestEnum N0 = kelpNestFree;
inline constexpr KelpNestEnum N1 = kelpNestClosedByPeer;
inline constexpr KelpNestEnum N2 = kelpNestNoSelf;

#define KELP_P(n) static_cast<KelpPriorityEnum>(n)
#define KELP_LIST_TAGS LI, OL, MENU, UL, DIR, DL, IMG, kNo

// Columns: state, text, end byte, standard acceptance, cascade, nest,
// priority, also closed by, special tags (terminated by kNo).
// Both definition-list states end with an end byte, so every DL element is
// closed by exactly one, whether a term or a definition came last.
inline constexpr StateRecord kStateTable[] = {
    {kelpStateNone, T0, 0, 0, C0, N0, KELP_P(1), kNo, {kNo}},
    {kelpStateTitleScan, T0, 1, 0, C0, N0, KELP_P(17), HEAD, {TITLE, kNo}},
    {kelpStateTitle, T1, 1, 0, C0, N0, KELP_P(17), HTML, {kNo}},
    {kelpStateHtml, T4, 0, 1, C0, N0, KELP_P(17), HTML, {HEAD, BODY, BASE, BASEFONT, ISINDEX, META, kAnyContentTag, kNo}},
    {kelpStateHead, T0, 0, 0, C0, N0, KELP_P(17), kNo, {BODY, BASE, BASEFONT, ISINDEX, META, kAnyContentTag, kNo}},
    {kelpStateHtmlAfterHead, T4, 0, 1, C0, N0, KELP_P(17), HTML, {BODY, FRAMESET, kAnyContentTag, kNo}},
    {kelpStateBody, T1, 0, 1, C0, N0, KELP_P(17), kNo, {kNo}},
    {kelpStateFrameset, T0, 0, 0, C0, N1, KELP_P(17), FRAMESET, {NOFRAMES, kNo}},
    {kelpStateReserved8, T1, 0, 1, C0, N0, KELP_P(1), kNo, {kNo}},
    {kelpStateListItem, T1, 0, 1, C0, N0, KELP_P(10), kNo, {kNo}},
    {kelpStateDefinitionData, T1, 0, 1, C0, N0, KELP_P(10), kNo, {kNo}},
    {kelpStateDefinitionTerm, T1, 0, 1, C0, N0, KELP_P(10), kNo, {kNo}},
    {kelpStateOptionText, T3, 1, 0, C0, N1, KELP_P(11), kNo, {kNo}},
    {kelpStateOptionWithValue, T1, 1, 0, C0, N1, KELP_P(11), OPTION, {kNo}},
    {kelpStateSelect, T0, 1, 0, C2, N0, KELP_P(11), kNo, {OPTION, kNo}},
    {kelpStateButtonLabel, T1, 1, 0, C0, N1, KELP_P(0), kNo, {kNo}},
    {kelpStateTextArea, T2, 1, 0, C0, N1, KELP_P(11), kNo, {kNo}},
    {kelpStateCaption, T1, 1, 1, C0, N0, KELP_P(14), kNo, {kNo}},
    {kelpStateTableRow, T0, 1, 0, C2, N1, KELP_P(14), kNo, {TD, TH, kNo}},
    {kelpStateTableCell, T1, 1, 1, C0, N1, KELP_P(13), kNo, {kNo}},
    {kelpStateEmptyElement, T1, 0, 1, C0, N0, KELP_P(1), kNo, {kNo}},
    {kelpStateContent, T1, 0, 1, C0, N0, KELP_P(1), kNo, {kNo}},
    {kelpStateBlockQuote, T1, 1, 1, C0, N0, KELP_P(5), kNo, {kNo}},
    {kelpStateDivision, T1, 0, 1, C0, N0, KELP_P(6), kNo, {kNo}},
    {kelpStateCenter, T1, 0, 1, C0, N0, KELP_P(2), kNo, {kNo}},
    {kelpStateParagraph, T1, 0, 1, C0, N0, KELP_P(2), kNo, {kNo}},
    {kelpStatePlainText, T2, 0, 1, C0, N0, KELP_P(7), kNo, {kNo}},
    {kelpStatePreformatted, T2, 1, 1, C0, N0, KELP_P(7), kNo, {kNo}},
    {kelpStateDirList, T0, 1, 0, C2, N0, KELP_P(10), kNo, {KELP_LIST_TAGS}},
    {kelpStateMenuList, T0, 1, 0, C2, N0, KELP_P(10), kNo, {KELP_LIST_TAGS}},
    {kelpStateOrderedList, T0, 1, 0, C2, N0, KELP_P(10), kNo, {KELP_LIST_TAGS}},
    {kelpStateUnorderedList, T0, 1, 0, C2, N0, KELP_P(10), kNo, {KELP_LIST_TAGS}},
    {kelpStateDefList, T0, 1, 0, C2, N0, KELP_P(10), DL, {DT, DD, kNo}},
    {kelpStateDefListAfterTerm, T0, 1, 0, C2, N0, KELP_P(10), DL, {DT, DD, kNo}},
    {kelpStateHeading1, T1, 1, 1, C0, N0, KELP_P(9), kNo, {kNo}},
    {kelpStateHeading2, T1, 1, 1, C0, N0, KELP_P(9), kNo, {kNo}},
    {kelpStateHeading3, T1, 1, 1, C0, N0, KELP_P(9), kNo, {kNo}},
    {kelpStateHeading4, T1, 1, 1, C0, N0, KELP_P(9), kNo, {kNo}},
    {kelpStateHeading5, T1, 1, 1, C0, N0, KELP_P(9), kNo, {kNo}},
    {kelpStateHeading6, T1, 1, 1, C0, N0, KELP_P(9), kNo, {kNo}},
    {kelpStateCite, T1, 1, 1, C0, N0, KELP_P(4), kNo, {kNo}},
    {kelpStateCode, T1, 1, 1, C0, N0, KELP_P(4), kNo, {kNo}},
    {kelpStateReserved42, T1, 1, 1, C0, N0, KELP_P(4), kNo, {kNo}},
    {kelpStateEmphasis, T1, 1, 1, C0, N0, KELP_P(4), kNo, {kNo}},
    {kelpStateKeyboard, T1, 1, 1, C0, N0, KELP_P(4), kNo, {kNo}},
    {kelpStateSample, T1, 1, 1, C0, N0, KELP_P(4), kNo, {kNo}},
    {kelpStateStrong, T1, 1, 1, C0, N0, KELP_P(4), kNo, {kNo}},
    {kelpStateVariable, T1, 1, 1, C0, N0, KELP_P(5), kNo, {kNo}},
    {kelpStateFont, T1, 0, 1, C0, N0, KELP_P(3), kNo, {kNo}},
    {kelpStateAnchorName, T1, 0, 1, C0, N2, KELP_P(8), A, {kNo}},
    {kelpStateLink, T1, 1, 1, C0, N2, KELP_P(8), A, {kNo}},
    {kelpStateBold, T1, 1, 1, C0, N0, KELP_P(4), kNo, {kNo}},
    {kelpStateBig, T1, 0, 1, C0, N0, KELP_P(3), kNo, {kNo}},
    {kelpStateItalic, T1, 1, 1, C0, N0, KELP_P(4), kNo, {kNo}},
    {kelpStateStrike, T1, 1, 1, C0, N0, KELP_P(4), kNo, {kNo}},
    {kelpStateSmall, T1, 0, 1, C0, N0, KELP_P(3), kNo, {kNo}},
    {kelpStateSubscript, T1, 1, 1, C0, N0, KELP_P(4), kNo, {kNo}},
    {kelpStateSuperscript, T1, 1, 1, C0, N0, KELP_P(4), kNo, {kNo}},
    {kelpStateTeletype, T1, 1, 1, C0, N0, KELP_P(4), kNo, {kNo}},
    {kelpStateUnderline, T1, 1, 1, C0, N0, KELP_P(4), kNo, {kNo}},
    {kelpStateAddress, T1, 1, 1, C0, N0, KELP_P(9), kNo, {kNo}},
    {kelpStateForm, T1, 1, 1, C1, N2, KELP_P(12), kNo, {FORM, INPUT, SELECT, TEXTAREA, kNo}},
    {kelpStateTable, T0, 1, 0, C2, N1, KELP_P(15), TABLE, {CAPTION, TR, TD, TH, kNo}},
    {kelpStateTableRows, T0, 1, 0, C2, N1, KELP_P(15), TABLE, {TR, TD, TH, kNo}},
    {kelpStateNestedTable, T1, 0, 1, C0, N0, KELP_P(16), TABLE, {kNo}},
    {kelpStateIgnoredContent, T0, 0, 0, C0, N0, KELP_P(16), kNo, {kNo}},
    {kelpStateInvalid, T0, 0, 0, C0, N0, KELP_P(16), kNo, {kNo}},
};

#undef KELP_LIST_TAGS
#undef KELP_P

// The tag table, grouped by first state. `unique` is false for the four
// tags whose element starts in one state and may move to another (DL,
// FRAMESET, HTML, TABLE). NOFRAMES asks for kelpStateReserved8: inside a
// frameset it replaces the frameset by a state that takes the page's
// alternative content; anywhere else no state accepts it and it is dropped.
struct TagStateRow {
  _HTMLTag tag;
  KelpStateEnum firstState;
  bool unique;
};

inline constexpr TagStateRow kTagStateTable[] = {
    {AREA, kelpStateNone, true},
    {BGSOUND, kelpStateNone, true},
    {BLINK, kelpStateNone, true},
    {COL, kelpStateNone, true},
    {COLGROUP, kelpStateNone, true},
    {EMBED, kelpStateNone, true},
    {FRAME, kelpStateNone, true},
    {IFRAME, kelpStateNone, true},
    {ILAYER, kelpStateNone, true},
    {LINK, kelpStateNone, true},
    {MARQUEE, kelpStateNone, true},
    {MULTICOL, kelpStateNone, true},
    {NOBR, kelpStateNone, true},
    {NOEMBED, kelpStateNone, true},
    {NOSCRIPT, kelpStateNone, true},
    {OBJECT, kelpStateNone, true},
    {PARAM, kelpStateNone, true},
    {SPACER, kelpStateNone, true},
    {SPAN, kelpStateNone, true},
    {TBODY, kelpStateNone, true},
    {WBR, kelpStateNone, true},
    {TITLE, kelpStateTitle, true},
    {HTML, kelpStateHtml, false},
    {HEAD, kelpStateHead, true},
    {BODY, kelpStateBody, true},
    {FRAMESET, kelpStateFrameset, false},
    {NOFRAMES, kelpStateReserved8, true},
    {LI, kelpStateListItem, true},
    {DD, kelpStateDefinitionData, true},
    {DT, kelpStateDefinitionTerm, true},
    {OPTION, kelpStateOptionText, true},
    {SELECT, kelpStateSelect, true},
    {TEXTAREA, kelpStateTextArea, true},
    {CAPTION, kelpStateCaption, true},
    {TR, kelpStateTableRow, true},
    {TD, kelpStateTableCell, true},
    {TFOOT, kelpStateTableCell, true},
    {TH, kelpStateTableCell, true},
    {THEAD, kelpStateTableCell, true},
    {BASE, kelpStateEmptyElement, true},
    {BASEFONT, kelpStateEmptyElement, true},
    {INPUT, kelpStateEmptyElement, true},
    {ISINDEX, kelpStateEmptyElement, true},
    {META, kelpStateEmptyElement, true},
    {BR, kelpStateContent, true},
    {HR, kelpStateContent, true},
    {IMG, kelpStateContent, true},
    {BLOCKQUOTE, kelpStateBlockQuote, true},
    {DIV, kelpStateDivision, true},
    {CENTER, kelpStateCenter, true},
    {P, kelpStateParagraph, true},
    {PLAINTEXT, kelpStatePlainText, true},
    {LISTING, kelpStatePreformatted, true},
    {PRE, kelpStatePreformatted, true},
    {XMP, kelpStatePreformatted, true},
    {DIR, kelpStateDirList, true},
    {MENU, kelpStateMenuList, true},
    {OL, kelpStateOrderedList, true},
    {UL, kelpStateUnorderedList, true},
    {DL, kelpStateDefList, false},
    {H1, kelpStateHeading1, true},
    {H2, kelpStateHeading2, true},
    {H3, kelpStateHeading3, true},
    {H4, kelpStateHeading4, true},
    {H5, kelpStateHeading5, true},
    {H6, kelpStateHeading6, true},
    {CITE, kelpStateCite, true},
    {CODE, kelpStateCode, true},
    {EM, kelpStateEmphasis, true},
    {KBD, kelpStateKeyboard, true},
    {SAMP, kelpStateSample, true},
    {STRONG, kelpStateStrong, true},
    {VAR, kelpStateVariable, true},
    {FONT, kelpStateFont, true},
    {A, kelpStateAnchorName, true},
    {B, kelpStateBold, true},
    {BIG, kelpStateBig, true},
    {DFN, kelpStateItalic, true},
    {I, kelpStateItalic, true},
    {S, kelpStateStrike, true},
    {STRIKE, kelpStateStrike, true},
    {SMALL, kelpStateSmall, true},
    {SUB, kelpStateSubscript, true},
    {SUP, kelpStateSuperscript, true},
    {TT, kelpStateTeletype, true},
    {U, kelpStateUnderline, true},
    {ADDRESS, kelpStateAddress, true},
    {FORM, kelpStateForm, true},
    {TABLE, kelpStateTable, false},
    {APPLET, kelpStateIgnoredContent, true},
    {COMMENT, kelpStateIgnoredContent, true},
    {LAYER, kelpStateIgnoredContent, true},
    {MAP, kelpStateIgnoredContent, true},
    {SCRIPT, kelpStateIgnoredContent, true},
    {SERVER, kelpStateIgnoredContent, true},
    {SMALLSCREENIGNORE, kelpStateIgnoredContent, true},
    {STYLE, kelpStateIgnoredContent, true},
};

// Per-tag lookups built from kTagStateTable at compile time.
struct TagLookup {
  KelpStateEnum first[kHtmlTagCount];
  KelpStateEnum unique[kHtmlTagCount];
  int rowsPerTag[kHtmlTagCount];
};

constexpr TagLookup BuildTagLookup() {
  TagLookup lookup{};
  for (const TagStateRow& row : kTagStateTable) {
    lookup.first[row.tag] = row.firstState;
    lookup.unique[row.tag] = row.unique ? row.firstState : kelpStateInvalid;
    ++lookup.rowsPerTag[row.tag];
  }
  return lookup;
}

inline constexpr TagLookup kTagLookup = BuildTagLookup();

constexpr bool StateTableInOrder() {
  if (std::size(kStateTable) != static_cast<size_t>(kKelpStateCount)) {
    return false;
  }
  for (int i = 0; i < kKelpStateCount; ++i) {
    if (kStateTable[i].state != i) return false;
  }
  return true;
}

constexpr bool EveryTagOnce() {
  for (int t = 0; t < kHtmlTagCount; ++t) {
    if (kTagLookup.rowsPerTag[t] != 1) return false;
  }
  return std::size(kTagStateTable) == static_cast<size_t>(kHtmlTagCount);
}

static_assert(StateTableInOrder(), "one state record per state, in order");
static_assert(EveryTagOnce(), "every HTML tag has exactly one first state");

// ---- Packed forms of the tables for the searches run for every tag -------
//
// The stack searches read several columns of every entry they pass; these
// hold the same facts as kStateTable, packed into one word per state, and
// the special lists turned into sets, so that each question is one load
// and a bit test. They are built from the tables above at compile time.

// Bits of a packed state word.
inline constexpr uint32_t kPriorityBits = 0x1F;  // bits 0..4: the priority
inline constexpr uint32_t kStandardBit = 1u << 5;
inline constexpr uint32_t kEndDelimitedBit = 1u << 6;
inline constexpr uint32_t kClosedByPeerBit = 1u << 7;
inline constexpr uint32_t kNoSelfBit = 1u << 8;
inline constexpr uint32_t kCascadeInPlaceBit = 1u << 9;
inline constexpr uint32_t kCascadeToContainerBit = 1u << 10;
inline constexpr uint32_t kOpensBodyBit = 1u << 11;  // text kelpTextOpensBody
inline constexpr uint32_t kPreformattedBit = 1u << 12;  // text kelpTextPreformatted
inline constexpr uint32_t kTakesAnyContentBit = 1u << 13;  // kAnyContentTag listed

constexpr uint32_t PackState(const StateRecord& row) {
  uint32_t bits = static_cast<uint32_t>(row.priority) & kPriorityBits;
  if (row.standardAcceptance) bits |= kStandardBit;
  if (row.endTagDelimited) bits |= kEndDelimitedBit;
  if (row.nest == kelpNestClosedByPeer) bits |= kClosedByPeerBit;
  if (row.nest == kelpNestNoSelf) bits |= kNoSelfBit;
  if (row.cascade == kelpCascadeInPlace) bits |= kCascadeInPlaceBit;
  if (row.cascade == kelpCascadeToContainer) bits |= kCascadeToContainerBit;
  if (row.text == kelpTextOpensBody) bits |= kOpensBodyBit;
  if (row.text == kelpTextPreformatted) bits |= kPreformattedBit;
  return bits;
}

// A set of states 0..66.
struct StateSet {
  uint64_t low = 0;   // states 0..63
  uint64_t high = 0;  // states 64..127
  constexpr void Add(int s) {
    if (s < 64) {
      low |= uint64_t{1} << s;
    } else {
      high |= uint64_t{1} << (s - 64);
    }
  }
  // False for any value outside 0..kKelpStateCount-1.
  constexpr bool Has(int s) const {
    if (static_cast<unsigned>(s) >= static_cast<unsigned>(kKelpStateCount)) return false;
    return s < 64 ? ((low >> s) & 1) != 0 : ((high >> (s - 64)) & 1) != 0;
  }
  constexpr bool Empty() const { return low == 0 && high == 0; }
};
static_assert(kKelpStateCount <= 128, "a state set holds 128 states");

constexpr bool IsContentStateValue(int s) { return s >= kelpStateContent; }

struct PackedTables {
  uint32_t state[kKelpStateCount];
  // The states whose special list takes tag t (kAnyContentTag included).
  StateSet acceptingTag[kHtmlTagCount];
  // Of those, the states that take the tag in place (form-like cascade).
  StateSet acceptingTagInPlace[kHtmlTagCount];
  // For state s, the first states whose tags its special list takes.
  StateSet acceptedFirstStates[kKelpStateCount];
};

constexpr PackedTables BuildPackedTables() {
  PackedTables t{};
  for (int s = 0; s < kKelpStateCount; ++s) {
    const StateRecord& row = kStateTable[s];
    t.state[s] = PackState(row);
    for (int i = 0; i < kSpecialTagCount; ++i) {
      const _HTMLTag entry = row.special[i];
      if (entry == kelpHtmlTagNone) break;
      for (int tag = 0; tag < kHtmlTagCount; ++tag) {
        const bool takes =
            entry == tag ||
            (entry == kAnyContentTag && IsContentStateValue(kTagLookup.first[tag]));
        if (!takes) continue;
        t.acceptingTag[tag].Add(s);
        if (row.cascade == kelpCascadeInPlace) t.acceptingTagInPlace[tag].Add(s);
      }
      t.acceptedFirstStates[s].Add(kTagLookup.first[entry]);
      if (entry == kAnyContentTag) {
        t.state[s] |= kTakesAnyContentBit;
        for (int w = kelpStateContent; w < kKelpStateCount; ++w) {
          t.acceptedFirstStates[s].Add(w);
        }
      }
    }
  }
  return t;
}

inline constexpr PackedTables kPacked = BuildPackedTables();

// The packed word of a state; anything outside 0..66 reads the
// kelpStateInvalid row, as the table queries do.
constexpr uint32_t StateBits(KelpStateEnum s) {
  return static_cast<unsigned>(s) < static_cast<unsigned>(kKelpStateCount)
             ? kPacked.state[s]
             : kPacked.state[kelpStateInvalid];
}

constexpr uint32_t PriorityOf(uint32_t bits) { return bits & kPriorityBits; }

inline constexpr StateSet kNoStates{};

// The states that take `tag` through their special lists; empty for values
// outside the tag table.
constexpr const StateSet& AcceptingStates(_HTMLTag tag) {
  return static_cast<unsigned>(tag) < static_cast<unsigned>(kHtmlTagCount)
             ? kPacked.acceptingTag[tag]
             : kNoStates;
}

constexpr const StateSet& AcceptingStatesInPlace(_HTMLTag tag) {
  return static_cast<unsigned>(tag) < static_cast<unsigned>(kHtmlTagCount)
             ? kPacked.acceptingTagInPlace[tag]
             : kNoStates;
}

// The packed words agree with the rows they come from.
constexpr bool PackedAgrees() {
  for (int s = 0; s < kKelpStateCount; ++s) {
    const StateRecord& row = kStateTable[s];
    const uint32_t b = kPacked.state[s];
    if (PriorityOf(b) != static_cast<uint32_t>(row.priority)) return false;
    if (((b & kStandardBit) != 0) != (row.standardAcceptance != 0)) return false;
    if (((b & kEndDelimitedBit) != 0) != (row.endTagDelimited != 0)) return false;
  }
  return true;
}
static_assert(PackedAgrees(), "packed state words match the state table");

}  // namespace kelp::state_tables
