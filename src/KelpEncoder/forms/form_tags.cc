// SCAFFOLD: placeholder definitions so the library links while this
// file is being written. Replace the whole file.
#include "forms/FormTags.h"
short CFormTag::PackData(char*&) { return 1; }
CTag* HtmlToInputTag(_HTMLTag, KelpEncoder*, char*) { return nullptr; }
short CTextAreaTag::PackData(char*&) { return 1; }
unsigned char CTextAreaTag::CheckValidity(char*) { return 0; }
short CSelectTag::PackData(char*&) { return 1; }
unsigned char CSelectTag::CheckValidity(char*) { return 0; }
short COptionValueTag::PackData(char*&) { return 1; }
KelpStateEnum COptionValueTag::GetFirstKelpState(char*) { return kelpStateOptionText; }
