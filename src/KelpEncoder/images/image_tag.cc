// SCAFFOLD: placeholder definitions so the library links while this
// file is being written. Replace the whole file.
#include "frame/KelpEncoder.h"

short KelpEncoder::PrvEmbedImage(char*, unsigned long) { return 0; }
