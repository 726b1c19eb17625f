// Read-only queries over the constant state tables: how each markup state
// treats text and tags, which state each HTML tag asks for, and the
// transition step used to open implied elements.
#pragma once

#include "html/HtmlTags.h"
#include "state/KelpStates.h"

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
};
