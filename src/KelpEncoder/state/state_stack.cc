// SCAFFOLD: placeholder definitions so the library links while this
// file is being written. Replace the whole file.
#include "state/CKelpStateStack.h"

CKelpStateStack::CKelpStateStack() { inTable = 0; states[0] = kelpStateTitleScan; top = 0; preformattedCount = 0; }
void CKelpStateStack::InitStateStack(KelpStateEnum bottom) { states[0] = bottom; top = 0; inTable = 0; preformattedCount = 0; }
short CKelpStateStack::PushState(KelpStateEnum) { return -3; }
KelpStateEnum CKelpStateStack::PopState() { return kelpStateInvalid; }
unsigned char CKelpStateStack::PopStateEndTagDelimited() { return 0; }
KelpStateEnum CKelpStateStack::ChangeState(KelpStateEnum, int) { return kelpStateInvalid; }
KelpStateEnum CKelpStateStack::ChangeTopState(KelpStateEnum) { return kelpStateInvalid; }
KelpTextInputEnum CKelpStateStack::GetTextState() const { return kelpTextIgnore; }
KelpStateEnum CKelpStateStack::GetStateAt(int) const { return kelpStateInvalid; }
KelpStateEnum CKelpStateStack::GetTopState() const { return kelpStateInvalid; }
int CKelpStateStack::GetDepth() const { return top; }
unsigned char CKelpStateStack::GetInTable() const { return inTable; }
int CKelpStateStack::GetTagValidityDepth(_HTMLTag, KelpStateEnum) const { return -1; }
int CKelpStateStack::GetEndTagValidityDepth(_HTMLTag) const { return -1; }
int CKelpStateStack::PrvGetNestingValidityDepth(KelpStateEnum) const { return -1; }
