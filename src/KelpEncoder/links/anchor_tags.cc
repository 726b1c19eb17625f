// SCAFFOLD: placeholder definitions so the library links while this
// file is being written. Replace the whole file.
#include "links/AnchorTags.h"
short CLinkTag::PackData(char*&) { return 0; }
unsigned char CLinkTag::CheckValidity(char*) { return 0; }
KelpStateEnum CLinkTag::GetFirstKelpState(char*) { return kelpStateLink; }
short CAnchorTag::PackData(char*&) { return 0; }
unsigned char CAnchorTag::CheckValidity(char*) { return 0; }
KelpStateEnum CAnchorTag::GetFirstKelpState(char*) { return kelpStateAnchorName; }
short CBaseTag::PackData(char*&) { return 1; }
