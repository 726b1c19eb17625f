// Attribute questions and text search shared by the form translators.
#pragma once

#include <string_view>

#include "tags/TagAttrs.h"

// True when the tag text has an attribute named name (any case) that has
// a value. Null attrs have no attributes. Reads in place and allocates
// nothing (the encoder is not needed for that).
bool FormHasAttrWithValue(char* attrs, const char* name,
                          KelpEncoder* encoder = nullptr);
// Position of the first occurrence of needle in text, ASCII letters compared
// without regard to case; null when absent or either is null.
const char* FormFindNoCase(const char* text, const char* needle);
// A number read with the encoder's StrToInt32 (decimal) from a non-empty
// attribute value span, in place: the value needs no copy because the byte
// after a value is never a digit (values end at a quote, '<', '>', white
// space or the NUL, and trailing white space is not part of them) and a
// value is never all white space, so the reading stops within the value
// exactly as it would on a copy.
long FormReadNumber(KelpEncoder* encoder, std::string_view value);
