// SCAFFOLD: placeholder definitions so the library links while this
// file is being written. Replace the whole file.
#include "tags/CTag.h"
#include "frame/KelpEncoder.h"

void CTag::PackTag() { encoder->StoreDataChar(0x01); encoder->StoreDataChar(static_cast<unsigned char>(kelpTag & 0xFF)); }
short CTag::PackData(char*&) { PackTag(); return 1; }
unsigned char CTag::CheckValidity(char*) { return 1; }
KelpStateEnum CTag::GetFirstKelpState(char*) { return kelpStateNone; }
KelpAlignEnum CTag::ParseTagForAlign(char*, KelpAlignEnum def) { return def; }
unsigned char CTag::ParseColorAttribute(char*&, ColorType*) { return 0; }
short CTag::PackColor(ColorType) { return 1; }
long CTag::StrToInt32(char*, unsigned char) { return 0; }
