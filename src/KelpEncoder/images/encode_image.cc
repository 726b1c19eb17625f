// SCAFFOLD: placeholder definitions so the library links while this
// file is being written. Replace the whole file.
#include "frame/KelpEncoder.h"

char* KelpEncoder::EncodeImage(char*, unsigned long, unsigned short, unsigned short, unsigned long*, unsigned short* error, unsigned char) { if (error) *error = static_cast<unsigned short>(kelpErrImageProcessing); return nullptr; }
void KelpEncoder::MakeImageDataBigEndian(unsigned char*) {  }
