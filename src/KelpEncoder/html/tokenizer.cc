// SCAFFOLD: placeholder definitions so the library links while this
// file is being written. Replace the whole file.
#include "frame/KelpEncoder.h"

short KelpEncoder::ParseHTML(char*&) { endOfSource = 1; return 0; }
short KelpEncoder::ParseTag(char*&, char*& tagText, unsigned char&) { tagText = nullptr; return kelpErrUnexpectedEnd; }
void KelpEncoder::SkipCommentChars(char*&, unsigned short) {  }
