// SCAFFOLD: placeholder definitions so the library links while this
// file is being written. Replace the whole file.
#include "frame/KelpEncoder.h"
#include "images/ImageTag.h"
short CImageTag::PackData(char*&) { return 1; }
short CImageTag::PackEmbeddedRecord() { return 1; }

short KelpEncoder::PrvEmbedImage(char*, unsigned long) { return 0; }
