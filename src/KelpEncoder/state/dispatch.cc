// SCAFFOLD: placeholder definitions so the library links while this
// file is being written. Replace the whole file.
#include "frame/KelpEncoder.h"

short KelpEncoder::PushKelpState(KelpStateEnum) { return 0; }
short KelpEncoder::PopKelpState() { return -1; }
short KelpEncoder::ReadyStackForState(KelpStateEnum, _HTMLTag) { return 1; }
short KelpEncoder::DoEndTag(_HTMLTag) { return 1; }
short KelpEncoder::HandleKelpTag(CTag*, char*, _HTMLTag) { return -1; }
