// Markup states and the enumerations that describe how each state treats
// text and tags. The values are stored in the constant state tables.
#pragma once

#include <cstdint>

// Names the 67 states of the encoder's markup state machine and the small enumerations that
// describe each state: how it treats text, how it cascades and nests, its priority rank, and which
// stack step the state machine asks for. The state values run 0 to 66 without gaps because they
// index the state table row by row, which is checked at compile time.
enum KelpStateEnum : int32_t {
  kelpStateNone = 0,
  kelpStateTitleScan = 1,
  kelpStateTitle = 2,
  kelpStateHtml = 3,
  kelpStateHead = 4,
  kelpStateHtmlAfterHead = 5,
  kelpStateBody = 6,
  kelpStateFrameset = 7,
  kelpStateReserved8 = 8,
  kelpStateListItem = 9,
  kelpStateDefinitionData = 10,
  kelpStateDefinitionTerm = 11,
  kelpStateOptionText = 12,
  kelpStateOptionWithValue = 13,
  kelpStateSelect = 14,
  kelpStateButtonLabel = 15,
  kelpStateTextArea = 16,
  kelpStateCaption = 17,
  kelpStateTableRow = 18,
  kelpStateTableCell = 19,
  kelpStateEmptyElement = 20,
  kelpStateContent = 21,
  kelpStateBlockQuote = 22,
  kelpStateDivision = 23,
  kelpStateCenter = 24,
  kelpStateParagraph = 25,
  kelpStatePlainText = 26,
  kelpStatePreformatted = 27,
  kelpStateDirList = 28,
  kelpStateMenuList = 29,
  kelpStateOrderedList = 30,
  kelpStateUnorderedList = 31,
  kelpStateDefList = 32,
  kelpStateDefListAfterTerm = 33,
  kelpStateHeading1 = 34,
  kelpStateHeading2 = 35,
  kelpStateHeading3 = 36,
  kelpStateHeading4 = 37,
  kelpStateHeading5 = 38,
  kelpStateHeading6 = 39,
  kelpStateCite = 40,
  kelpStateCode = 41,
  kelpStateReserved42 = 42,
  kelpStateEmphasis = 43,
  kelpStateKeyboard = 44,
  kelpStateSample = 45,
  kelpStateStrong = 46,
  kelpStateVariable = 47,
  kelpStateFont = 48,
  kelpStateAnchorName = 49,
  kelpStateLink = 50,
  kelpStateBold = 51,
  kelpStateBig = 52,
  kelpStateItalic = 53,
  kelpStateStrike = 54,
  kelpStateSmall = 55,
  kelpStateSubscript = 56,
  kelpStateSuperscript = 57,
  kelpStateTeletype = 58,
  kelpStateUnderline = 59,
  kelpStateAddress = 60,
  kelpStateForm = 61,
  kelpStateTable = 62,
  kelpStateTableRows = 63,
  kelpStateNestedTable = 64,
  kelpStateIgnoredContent = 65,
  kelpStateInvalid = 66
};

// Must stay kelpStateInvalid + 1, since the state table's length is checked against it; state sets
// hold at most 128 states.
inline constexpr int kKelpStateCount = 67;

// The preformatted and opens-body values each get their own bit in a state's packed word.
enum KelpTextInputEnum : int32_t {
  kelpTextIgnore = 0,
  kelpTextNormal = 1,
  kelpTextPreformatted = 2,
  kelpTextOptionValue = 3,
  kelpTextOpensBody = 4
};

// States with the in-place value are also collected, per tag, into a separate set of states that
// take that tag in place.
enum KelpCascadeEnum : int32_t {
  kelpCascadeNone = 0,
  kelpCascadeInPlace = 1,
  kelpCascadeToContainer = 2
};

enum KelpNestEnum : int32_t {
  kelpNestFree = 0,
  kelpNestClosedByPeer = 1,
  kelpNestNoSelf = 2
};

// The packed state word keeps the priority in five bits, so values must stay below 32; font,
// phrase, quote and anchor ranks count as inline, which keeps leading space.
enum KelpPriorityEnum : int32_t {
  kelpPriorityLabel = 0,
  kelpPriorityEmpty = 1,
  kelpPriorityAlignBlock = 2,
  kelpPriorityFont = 3,
  kelpPriorityPhrase = 4,
  kelpPriorityQuote = 5,
  kelpPriorityDivision = 6,
  kelpPriorityPreformatted = 7,
  kelpPriorityAnchor = 8,
  kelpPriorityHeading = 9,
  kelpPriorityList = 10,
  kelpPriorityFormControl = 11,
  kelpPriorityForm = 12,
  kelpPriorityTableCell = 13,
  kelpPriorityTableRow = 14,
  kelpPriorityTable = 15,
  kelpPriorityOpaque = 16,
  kelpPriorityDocument = 17
};

// Change replaces the top state, push adds the next state above it, pop removes the top.
enum PushOrPopEnum : int32_t {
  pushOrPopChange = 0,
  pushOrPopPush = 1,
  pushOrPopPop = 2
};
