// SCAFFOLD: placeholder definitions so the library links while this
// file is being written. Replace the whole file.
#include "frame/KelpEncoder.h"

short KelpEncoder::KelpEncodeResource(char*, void*, char*, char*, unsigned char, char*, unsigned long, char** next) { if (next) *next = nullptr; return kelpErrInternalEncoder; }
void KelpEncoder::EncodeText(char*, unsigned long) {  }
