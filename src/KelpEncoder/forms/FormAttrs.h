// Attribute questions and text search shared by the form translators.
#pragma once

#include <string_view>

#include "html/TagAttrList.h"

class KelpEncoder;

// True when the tag text has an attribute named name (any case) that has
// a value. Null attrs have no attributes. Reads in place and allocates
// nothing (the encoder is not needed for that).
bool FormHasAttrWithValue(char* attrs, const char* name,
                          KelpEncoder* encoder = nullptr);
// Position of the first occurrence of needle in text, ASCII letters compared
// without regard to case; null when absent or either is null.
const char* FormFindNoCase(const char* text, const char* needle);
