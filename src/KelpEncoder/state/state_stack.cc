// CKelpStateStack: the fixed-size stack of open markup states and the
// searches that find where a start tag is accepted and which open element
// an end tag closes.
#include "state/CKelpStateStack.h"

#include "frame/KelpTypes.h"
#include "state/CKelpStateManager.h"

namespace {

using SM = CKelpStateManager;

bool IsPreformatted(KelpStateEnum s) {
  return SM::textAccept(s) == kelpTextPreformatted;
}

}  // namespace

CKelpStateStack::CKelpStateStack()
    : inTable(0), states{}, top(0), preformattedCount(0) {
  states[0] = kelpStateTitleScan;
}

void CKelpStateStack::InitStateStack(KelpStateEnum bottom) {
  states[0] = bottom;
  top = 0;
  inTable = 0;
  preformattedCount = 0;
}

short CKelpStateStack::PushState(KelpStateEnum s) {
  if (top >= kCapacity - 1) return kelpErrMemory;
  if (s == kelpStateTable) inTable = 1;
  states[++top] = s;
  if (IsPreformatted(s)) ++preformattedCount;
  return 0;
}

KelpStateEnum CKelpStateStack::PopState() {
  if (top < 0) return kelpStateInvalid;
  const KelpStateEnum s = states[top--];
  if (s == kelpStateTable || s == kelpStateTableRows) inTable = 0;
  if (IsPreformatted(s) && preformattedCount > 0) --preformattedCount;
  return s;
}

unsigned char CKelpStateStack::PopStateEndTagDelimited() {
  return SM::kelpEndTagDelimited(PopState());
}

KelpStateEnum CKelpStateStack::ChangeState(KelpStateEnum s, int depth) {
  if (depth < 0 || depth > top) return kelpStateInvalid;
  const KelpStateEnum old = states[depth];
  states[depth] = s;
  return old;
}

KelpStateEnum CKelpStateStack::ChangeTopState(KelpStateEnum s) {
  return ChangeState(s, top);
}

KelpStateEnum CKelpStateStack::GetStateAt(int depth) const {
  if (depth < 0 || depth > top) return kelpStateInvalid;
  return states[depth];
}

KelpStateEnum CKelpStateStack::GetTopState() const { return GetStateAt(top); }

int CKelpStateStack::GetDepth() const { return top; }

unsigned char CKelpStateStack::GetInTable() const { return inTable; }

int CKelpStateStack::PrvGetNestingValidityDepth(KelpStateEnum state) const {
  int result = top;
  const KelpPriorityEnum rank = SM::priority(state);
  if (rank == kelpPriorityOpaque) return result;
  bool inZone = true;
  for (int i = top; i >= 0; --i) {
    const KelpStateEnum e = states[i];
    if (SM::priority(e) > rank) inZone = false;
    const KelpNestEnum nest = SM::kelpNest(e);
    const bool sameNoSelf = e == state && nest == kelpNestNoSelf;
    if (inZone) {
      if (nest == kelpNestClosedByPeer || sameNoSelf) result = i - 1;
    } else if (sameNoSelf) {
      result = -1;
    }
  }
  return result;
}

int CKelpStateStack::GetTagValidityDepth(_HTMLTag tag,
                                         KelpStateEnum state) const {
  const int d = PrvGetNestingValidityDepth(state);
  if (d < 0) return -1;
  const KelpStateEnum s = states[d];

  if (!SM::acceptTagStandard(s)) {
    if (SM::acceptTagSpecial(s, tag) ||
        (SM::textAccept(s) == kelpTextOpensBody && state == kelpStateContent) ||
        tag == SMALLSCREENIGNORE) {
      return d;
    }
    return -1;
  }
  if (SM::stateIsFromTagInStuff(state)) return d;

  // A structural tag: look for the container that takes it.
  const KelpPriorityEnum rank = SM::priority(state);
  bool inZone = true;
  for (int i = d; i >= 0; --i) {
    const KelpStateEnum e = states[i];
    if (SM::priority(e) > rank) inZone = false;
    const KelpCascadeEnum cascade = SM::acceptanceCascades(e);
    const bool accepts = SM::acceptTagSpecial(e, tag) != 0;
    if ((i == d || (inZone && cascade == kelpCascadeToContainer)) && accepts) {
      return i;
    }
    if (cascade == kelpCascadeInPlace && accepts) return d;
  }
  return -1;
}

int CKelpStateStack::GetEndTagValidityDepth(_HTMLTag tag) const {
  const KelpStateEnum s = SM::htmlToFirstKelpState(tag);
  if (s == kelpStateNone || s == kelpStateIgnoredContent) return -1;
  const KelpPriorityEnum rank = SM::priority(s);
  for (int i = top; i >= 0; --i) {
    const KelpStateEnum e = states[i];
    if (e == s || SM::htmlEndTagType(e) == tag) return i;
    if (SM::priority(e) > rank) break;
  }
  return -1;
}
