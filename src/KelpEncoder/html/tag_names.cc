// SCAFFOLD: placeholder definitions so the library links while this
// file is being written. Replace the whole file.
#include "frame/KelpEncoder.h"

_HTMLTag KelpEncoder::FindHtmlTagEnum(char*&) { return kelpHtmlTagUnknown; }
