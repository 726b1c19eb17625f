// The stack of open markup states of one encoder: 256 entries in a fixed
// array, no allocation. It writes no output; the dispatcher moves it.
#pragma once

#include <cstdint>

#include "frame/KelpMemory.h"
#include "html/HtmlTags.h"
#include "state/CKelpStateManager.h"
#include "state/KelpStates.h"

class CKelpStateStack : public KelpHeapObject {
 public:
  static constexpr int kCapacity = 256;

  CKelpStateStack();  // one entry, kelpStateTitleScan
  ~CKelpStateStack() = default;

  void InitStateStack(KelpStateEnum bottom);
  // 0, or kelpErrMemory (-3) when 256 entries are in use (stack unchanged).
  short PushState(KelpStateEnum s);
  // The removed top entry, or kelpStateInvalid when empty.
  KelpStateEnum PopState();
  unsigned char PopStateEndTagDelimited();
  // Replace the entry at depth; returns the old one, or kelpStateInvalid
  // (nothing changed) when depth is outside 0..top.
  KelpStateEnum ChangeState(KelpStateEnum s, int depth);
  KelpStateEnum ChangeTopState(KelpStateEnum s);
  // Preformatted while any preformatted element is open, except that
  // ignored content on top hides its text wherever it stands.
  KelpTextInputEnum GetTextState() const {
    if (top < 0) return kelpTextIgnore;
    if (preformattedCount > 0 && states[top] != kelpStateIgnoredContent) {
      return kelpTextPreformatted;
    }
    return CKelpStateManager::textAccept(states[top]);
  }
  KelpStateEnum GetStateAt(int depth) const {
    if (depth < 0 || depth > top) return kelpStateInvalid;
    return states[depth];
  }
  KelpStateEnum GetTopState() const { return GetStateAt(top); }
  int GetDepth() const { return top; }
  unsigned char GetInTable() const { return inTable; }
  // Depth at which a start tag with first state `state` is accepted, or -1.
  int GetTagValidityDepth(_HTMLTag tag, KelpStateEnum state) const;
  // Depth of the state an end tag closes, or -1.
  int GetEndTagValidityDepth(_HTMLTag tag) const;

  uint8_t inTable;
  KelpStateEnum states[kCapacity];
  int32_t top;
  int32_t preformattedCount;

 private:
  int PrvGetNestingValidityDepth(KelpStateEnum state) const;
};
