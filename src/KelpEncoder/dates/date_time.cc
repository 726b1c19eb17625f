// SCAFFOLD: placeholder definitions so the library links while this
// file is being written. Replace the whole file.
#include "frame/KelpEncoder.h"

unsigned long KelpEncoder::MakeTimeFromStr(char*) { return 0; }
unsigned long KelpEncoder::MakeDateFromStr(char*) { return 0; }
long KelpEncoder::MakeSkiffTimeFromDay(unsigned long, unsigned long, unsigned long, unsigned long*) { return -1; }
