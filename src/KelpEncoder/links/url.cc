// SCAFFOLD: placeholder definitions so the library links while this
// file is being written. Replace the whole file.
#include "frame/KelpEncoder.h"

unsigned char KelpEncoder::IsRelUrl(char*) { return 1; }
void KelpEncoder::SetBaseUrl(char*) {  }
void KelpEncoder::SetBaseUrlFromFilename(char*) {  }
int KelpEncoder::HexToDec(char) { return -1; }
void KelpEncoder::SubPercentsInUrl(char*&) {  }
void KelpEncoder::TranslateUrl(char*, unsigned char) {  }
unsigned char KelpEncoder::CompareUrl(char*, char*) { return 0; }
char* KelpEncoder::MakeAbsUrl(char*& url, unsigned char) { return KelpStrDup(url); }
