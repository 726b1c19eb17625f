// Attribute questions and text search shared by the form translators; the
// attribute walk itself is TagAttrWalker's.
#pragma once

#include "tags/TagAttrs.h"

// True when the tag text has an attribute named name (any case) that has
// a value. Null attrs have no attributes.
bool FormHasAttrWithValue(char* attrs, const char* name,
                          KelpEncoder* encoder = nullptr);
// Position of the first occurrence of needle in text, ASCII letters compared
// without regard to case; null when absent or either is null.
const char* FormFindNoCase(const char* text, const char* needle);
