// Read-only queries over the constant state tables: how each markup state
// treats text and tags, which state each HTML tag asks for, and the
// transition step used to open implied elements.
#pragma once

#include "html/HtmlTags.h"
#include "state/KelpStates.h"
#include "state/StateTables.h"

// What KelpEncoder::HandleKelpTag returns for a tag whose translator asks
// for no state (the tag is read and writes nothing): not an error.
inline constexpr short kTagWithoutState = -1;

class CKelpStateManager {
 public:
  // Table queries take any state 0..66.
  static KelpTextInputEnum textAccept(KelpStateEnum state);
  static unsigned char kelpEndTagDelimited(KelpStateEnum state);
  static unsigned char acceptTagStandard(KelpStateEnum state);
  static KelpCascadeEnum acceptanceCascades(KelpStateEnum state);
  static KelpNestEnum kelpNest(KelpStateEnum state);
  static KelpPriorityEnum priority(KelpStateEnum state);
  static _HTMLTag htmlEndTagType(KelpStateEnum state);
  // kelpStateInvalid for DL, FRAMESET, HTML and TABLE.
  static KelpStateEnum htmlToKelpUniqueState(_HTMLTag tag);
  // kelpStateNone for values outside the tag table.
  static KelpStateEnum htmlToFirstKelpState(_HTMLTag tag);
  static unsigned char acceptTagSpecial(KelpStateEnum state, _HTMLTag tag);
  static unsigned char acceptStateSpecial(KelpStateEnum state,
                                          KelpStateEnum wanted);
  static unsigned char stateIsFromTagInStuff(KelpStateEnum state);
  // One step of readying the stack for a tag whose first state is `wanted`.
  static KelpStateEnum KelpStateMachineNextState(KelpStateEnum top,
                                                 KelpStateEnum wanted,
                                                 unsigned char* again,
                                                 PushOrPopEnum* action);

 private:
  // The table row of a state; anything outside 0..66 reads the
  // kelpStateInvalid row.
  static const kelp::state_tables::StateRecord& Row(KelpStateEnum state) {
    if (state < 0 || state >= kKelpStateCount) {
      return kelp::state_tables::kStateTable[kelpStateInvalid];
    }
    return kelp::state_tables::kStateTable[state];
  }
};

// The plain table queries are read for every tag and every character, so
// they are defined here, where callers can inline them.
inline KelpTextInputEnum CKelpStateManager::textAccept(KelpStateEnum state) {
  return Row(state).text;
}

inline unsigned char CKelpStateManager::kelpEndTagDelimited(KelpStateEnum state) {
  return Row(state).endTagDelimited;
}

inline unsigned char CKelpStateManager::acceptTagStandard(KelpStateEnum state) {
  return Row(state).standardAcceptance;
}

inline KelpCascadeEnum CKelpStateManager::acceptanceCascades(KelpStateEnum state) {
  return Row(state).cascade;
}

inline KelpNestEnum CKelpStateManager::kelpNest(KelpStateEnum state) {
  return Row(state).nest;
}

inline KelpPriorityEnum CKelpStateManager::priority(KelpStateEnum state) {
  return Row(state).priority;
}

inline _HTMLTag CKelpStateManager::htmlEndTagType(KelpStateEnum state) {
  return Row(state).closingTag;
}

inline KelpStateEnum CKelpStateManager::htmlToKelpUniqueState(_HTMLTag tag) {
  if (tag < 0 || tag >= kHtmlTagCount) return kelpStateNone;
  return kelp::state_tables::kTagLookup.unique[tag];
}

inline KelpStateEnum CKelpStateManager::htmlToFirstKelpState(_HTMLTag tag) {
  if (tag < 0 || tag >= kHtmlTagCount) return kelpStateNone;
  return kelp::state_tables::kTagLookup.first[tag];
}

// The special lists, as sets built at compile time: one bit test each.
inline unsigned char CKelpStateManager::acceptTagSpecial(KelpStateEnum state,
                                                         _HTMLTag tag) {
  return kelp::state_tables::AcceptingStates(tag).Has(state) ? 1 : 0;
}

inline unsigned char CKelpStateManager::acceptStateSpecial(
    KelpStateEnum state, KelpStateEnum wanted) {
  if (state < 0 || state >= kKelpStateCount) state = kelpStateInvalid;
  if (wanted >= kKelpStateCount) {
    // Past the table: a content state for the "any content" entry only.
    return (kelp::state_tables::kPacked.state[state] &
            kelp::state_tables::kTakesAnyContentBit) != 0
               ? 1
               : 0;
  }
  return kelp::state_tables::kPacked.acceptedFirstStates[state].Has(wanted) ? 1
                                                                           : 0;
}

inline unsigned char CKelpStateManager::stateIsFromTagInStuff(
    KelpStateEnum state) {
  return state >= kelpStateContent ? 1 : 0;
}
