// SCAFFOLD: placeholder definitions so the library links while this
// file is being written. Replace the whole file.
#include "state/CKelpStateManager.h"

KelpTextInputEnum CKelpStateManager::textAccept(KelpStateEnum) { return kelpTextIgnore; }
unsigned char CKelpStateManager::kelpEndTagDelimited(KelpStateEnum) { return 0; }
unsigned char CKelpStateManager::acceptTagStandard(KelpStateEnum) { return 0; }
KelpCascadeEnum CKelpStateManager::acceptanceCascades(KelpStateEnum) { return kelpCascadeNone; }
KelpNestEnum CKelpStateManager::kelpNest(KelpStateEnum) { return kelpNestFree; }
KelpPriorityEnum CKelpStateManager::priority(KelpStateEnum) { return kelpPriorityEmpty; }
_HTMLTag CKelpStateManager::htmlEndTagType(KelpStateEnum) { return kelpHtmlTagNone; }
KelpStateEnum CKelpStateManager::htmlToKelpUniqueState(_HTMLTag) { return kelpStateNone; }
KelpStateEnum CKelpStateManager::htmlToFirstKelpState(_HTMLTag) { return kelpStateNone; }
unsigned char CKelpStateManager::acceptTagSpecial(KelpStateEnum, _HTMLTag) { return 0; }
unsigned char CKelpStateManager::acceptStateSpecial(KelpStateEnum, KelpStateEnum) { return 0; }
unsigned char CKelpStateManager::stateIsFromTagInStuff(KelpStateEnum s) { return s >= kelpStateContent; }
KelpStateEnum CKelpStateManager::KelpStateMachineNextState(KelpStateEnum top, KelpStateEnum, unsigned char* again, PushOrPopEnum* action) { *again = 0; *action = pushOrPopChange; return top; }
