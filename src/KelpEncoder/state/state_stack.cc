// CKelpStateStack: the fixed-size stack of open markup states and the
// searches that find where a start tag is accepted and which open element
// an end tag closes.
#include "state/CKelpStateStack.h"

#include "frame/KelpTypes.h"
#include "state/CKelpStateManager.h"
#include "state/StateTables.h"

namespace {

using SM = CKelpStateManager;
namespace tables = kelp::state_tables;

bool IsPreformatted(KelpStateEnum s) {
  return (tables::StateBits(s) & tables::kPreformattedBit) != 0;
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

// The zone of a state is the run of entries from the top down to the first
// one that outranks it. In the zone, an entry closed by its peers, or an
// open element of the same no-self kind, moves the answer below itself (the
// lowest such entry wins). An element of the same no-self kind below the
// zone rejects the tag outright.
int CKelpStateStack::PrvGetNestingValidityDepth(KelpStateEnum state) const {
  const uint32_t wanted = tables::StateBits(state);
  const uint32_t rank = tables::PriorityOf(wanted);
  if (rank == kelpPriorityOpaque) return top;
  const bool noSelf = (wanted & tables::kNoSelfBit) != 0;
  int result = top;
  int i = top;
  for (; i >= 0; --i) {
    const KelpStateEnum e = states[i];
    const uint32_t bits = tables::StateBits(e);
    if (tables::PriorityOf(bits) > rank) break;
    if ((bits & tables::kClosedByPeerBit) != 0 || (noSelf && e == state)) {
      result = i - 1;
    }
  }
  // Below the zone only another element of a no-self kind matters.
  if (noSelf) {
    for (; i >= 0; --i) {
      if (states[i] == state) return -1;
    }
  }
  return result;
}

int CKelpStateStack::GetTagValidityDepth(_HTMLTag tag,
                                         KelpStateEnum state) const {
  const int d = PrvGetNestingValidityDepth(state);
  if (d < 0) return -1;
  const KelpStateEnum s = states[d];
  const uint32_t atDepth = tables::StateBits(s);
  const tables::StateSet& accepting = tables::AcceptingStates(tag);

  if ((atDepth & tables::kStandardBit) == 0) {
    if (accepting.Has(s) ||
        ((atDepth & tables::kOpensBodyBit) != 0 && state == kelpStateContent) ||
        tag == SMALLSCREENIGNORE) {
      return d;
    }
    return -1;
  }
  if (SM::stateIsFromTagInStuff(state)) return d;

  // A structural tag: look for the container that takes it. Within the
  // zone a container that passes tags on to its own container is searched
  // through; a container that takes the tag in place (a form) answers with
  // the depth found first, wherever it lies.
  const uint32_t rank = tables::PriorityOf(tables::StateBits(state));
  const bool anyInPlace = !tables::AcceptingStatesInPlace(tag).Empty();
  bool inZone = true;
  for (int i = d; i >= 0; --i) {
    const KelpStateEnum e = states[i];
    const uint32_t bits = tables::StateBits(e);
    if (tables::PriorityOf(bits) > rank) inZone = false;
    if (accepting.Has(e)) {
      if (i == d || (inZone && (bits & tables::kCascadeToContainerBit) != 0)) {
        return i;
      }
      if ((bits & tables::kCascadeInPlaceBit) != 0) return d;
    }
    // Out of the zone only a container taking the tag in place can answer.
    if (!inZone && !anyInPlace) return -1;
  }
  return -1;
}

int CKelpStateStack::GetEndTagValidityDepth(_HTMLTag tag) const {
  const KelpStateEnum s = SM::htmlToFirstKelpState(tag);
  if (s == kelpStateNone || s == kelpStateIgnoredContent) return -1;
  const uint32_t rank = tables::PriorityOf(tables::StateBits(s));
  for (int i = top; i >= 0; --i) {
    const KelpStateEnum e = states[i];
    if (e == s || SM::htmlEndTagType(e) == tag) return i;
    if (tables::PriorityOf(tables::StateBits(e)) > rank) break;
  }
  return -1;
}
