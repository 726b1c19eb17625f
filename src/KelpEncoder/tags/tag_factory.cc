// SCAFFOLD: placeholder definitions so the library links while this
// file is being written. Replace the whole file.
#include "tags/CTag.h"

CTag* CTag::HtmlToCTag(_HTMLTag, KelpEncoder*, const CKelpStateStack*, KelpAlignEnum, signed char, signed char, char*) { return nullptr; }
