// The library's allocation calls and their test hook live with the
// platform layers, which allocate through them too.
#pragma once

#include "kelpmem/KelpMemory.h"
