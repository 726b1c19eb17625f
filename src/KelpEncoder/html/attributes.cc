// SCAFFOLD: placeholder definitions so the library links while this
// file is being written. Replace the whole file.
#include "frame/KelpEncoder.h"

char* KelpEncoder::FindAttrValuePair(char*&, char*& value) { value = nullptr; return nullptr; }
long KelpEncoder::StrToInt32(char*, unsigned char) { return 0; }
