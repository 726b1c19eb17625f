// SCAFFOLD: placeholder definitions so the library links while this
// file is being written. Replace the whole file.
#include "frame/KelpEncoder.h"

unsigned char KelpEncoder::KelpIsWhitespace(unsigned char) { return 0; }
unsigned char KelpEncoder::IsValidChar(unsigned char) { return 0; }
void KelpEncoder::StoreTextChar(unsigned char, unsigned char) {  }
void KelpEncoder::DeleteLastWhitespaceChar() {  }
StoreTextEnum KelpEncoder::StoreStrToOpenTag(char*&) { return storeTextEndOfData; }
unsigned char KelpEncoder::StoreCharEntity(char*&) { return 0; }
void KelpEncoder::StoreText(char*, unsigned char) {  }
void KelpEncoder::StoreTextZ(char*) {  }
