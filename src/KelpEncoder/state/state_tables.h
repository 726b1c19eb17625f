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

#include "html/HtmlTags.h"
#include "state/KelpStates.h"

namespace kelp_state_tables {

// Each special list ends at its kNo, and any slots after the braced list are value-initialized.
// The longest list, kelpStateHtml's, fills eight of the ten slots, kNo included, so a list can
// grow by two tags before it overflows the array.
inline constexpr int kSpecialTagCount = 10;
// In a special list, BLINK stands for "any tag whose first state is a
// content state".
inline constexpr _HTMLTag kAnyContentTag = BLINK;

// One row of kStateTable. The fields follow the column order given above the table, so each
// aggregate initializer lines up with them positionally. Reordering a field means reordering every
// row.
struct StateRecord {
  KelpStateEnum state;  // the row's own state, checked against its index
  // How text inside the state is taken, given through the T0..T4 shorthands below.
  KelpTextInputEnum text;
  // 1 when the element ends with an end byte, 0 when it does not. Both definition-list rows carry
  // 1, so a DL gets exactly one end byte.
  unsigned char endTagDelimited;
  // 1 or 0 per row. The rows with 0 are the head, frameset, option, select, button, text-area,
  // table-row, list and table states.
  unsigned char standardAcceptance;
  KelpCascadeEnum cascade;
  KelpNestEnum nest;
  KelpPriorityEnum priority;
  // A tag whose end tag also closes this state, besides the state's own. For example, A closes
  // both anchor states, and DL closes kelpStateDefListAfterTerm as well as kelpStateDefList.
  _HTMLTag closingTag;
  // The tags this state takes outside the standard rules, ended by kNo. kAnyContentTag in the list
  // stands for every content-state tag at once.
  _HTMLTag special[kSpecialTagCount];
};

// Shorthands that keep one state per line.
inline constexpr _HTMLTag kNo = kelpHtmlTagNone;
// T4 appears only on kelpStateHtml and kelpStateHtmlAfterHead, the two states where content opens
// a body. T2 appears on the text-area, plain-text and preformatted rows.
inline constexpr KelpTextInputEnum T0 = kelpTextIgnore;
inline constexpr KelpTextInputEnum T1 = kelpTextNormal;
inline constexpr KelpTextInputEnum T2 = kelpTextPreformatted;
inline constexpr KelpTextInputEnum T3 = kelpTextOptionValue;
inline constexpr KelpTextInputEnum T4 = kelpTextOpensBody;
// C1 (in place) is used only by kelpStateForm. C2 (to container) is used by the select, table-row,
// list, definition-list, table and table-rows rows; every other row has C0.
inline constexpr KelpCascadeEnum C0 = kelpCascadeNone;
inline constexpr KelpCascadeEnum C1 = kelpCascadeInPlace;
inline constexpr KelpCascadeEnum C2 = kelpCascadeToContainer;
// N2 (no self) marks the two anchor states and kelpStateForm. N1 (closed by peer) marks the
// frameset, option, button, text-area, table-row, table-cell, table and table-rows states.
inline constexpr KelpNestEnum N0 = kelpNestFree;
inline constexpr KelpNestEnum N1 = kelpNestClosedByPeer;
inline constexpr KelpNestEnum N2 = kelpNestNoSelf;

// Casts a plain rank to KelpPriorityEnum so that each row can give its rank as a number. The ranks
// used run from 0, for kelpStateButtonLabel, to 17, for the document-level states. The macro is
// undefined right after the table.
#define KELP_P(n) static_cast<KelpPriorityEnum>(n)
// The special list shared by the DIR, MENU, OL and UL states. It holds LI, all five list tags and
// IMG, ended by kNo.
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
  // Used as an index into the TagLookup arrays, so every value here must be below kHtmlTagCount.
  _HTMLTag tag;
  // kelpStateNone for the 21 tags at the top of the table, which ask for no state.
  KelpStateEnum firstState;
  // When false, TagLookup::unique holds kelpStateInvalid for the tag instead of its first state.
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
  // Indexed by tag value. Each entry is the tag's first state from kTagStateTable.
  KelpStateEnum first[kHtmlTagCount];
  // The first state for a tag marked unique, else kelpStateInvalid. The four invalid entries
  // belong to HTML, FRAMESET, DL and TABLE.
  KelpStateEnum unique[kHtmlTagCount];
  // How many kTagStateTable rows name the tag. EveryTagOnce requires this to be 1 for every tag.
  int rowsPerTag[kHtmlTagCount];
};

// Starts from a value-initialized lookup, so every count begins at 0, then makes one pass over the
// rows. A duplicated row overwrites the earlier state and raises that tag's count to 2, which
// EveryTagOnce rejects. A tag value at or above kHtmlTagCount indexes past the arrays during
// constant evaluation, so the build fails.
constexpr TagLookup BuildTagLookup() {
  TagLookup lookup{};
  for (const TagStateRow& row : kTagStateTable) {
    lookup.first[row.tag] = row.firstState;
    lookup.unique[row.tag] = row.unique ? row.firstState : kelpStateInvalid;
    ++lookup.rowsPerTag[row.tag];
  }
  return lookup;
}

// Built once at compile time, so nothing is initialized when the program runs.
inline constexpr TagLookup kTagLookup = BuildTagLookup();

// The size is compared first, so the loop below never reads past the table. Each row's state must
// then equal its index. If two rows are swapped, the check fails at the first of them, because
// that row's state no longer matches i.
constexpr bool StateTableInOrder() {
  if (std::size(kStateTable) != static_cast<size_t>(kKelpStateCount)) {
    return false;
  }
  for (int i = 0; i < kKelpStateCount; ++i) {
    if (kStateTable[i].state != i) return false;
  }
  return true;
}

// A count of 0 catches a tag that has no row, and a count of 2 catches a tag that has two rows.
// The size comparison then ties the number of rows to kHtmlTagCount.
constexpr bool EveryTagOnce() {
  for (int t = 0; t < kHtmlTagCount; ++t) {
    if (kTagLookup.rowsPerTag[t] != 1) return false;
  }
  return std::size(kTagStateTable) == static_cast<size_t>(kHtmlTagCount);
}

// A mismatch stops the build with this message, so a new state must get its row at the index equal
// to its enum value.
static_assert(StateTableInOrder(), "one state record per state, in order");
// Adding a tag to the tag list without adding a row here, or adding a second row for a tag, fails
// the build at this line.
static_assert(EveryTagOnce(), "every HTML tag has exactly one first state");

}  // namespace kelp_state_tables
