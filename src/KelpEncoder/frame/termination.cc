// SCAFFOLD: placeholder definitions so the library links while this
// file is being written. Replace the whole file.
#include "frame/KelpEncoder.h"

short KelpEncoder::KelpTerminateEncoding(unsigned char**, unsigned long*, unsigned long*, KelpTableHdrType**) { return kelpErrInternalEncoder; }
