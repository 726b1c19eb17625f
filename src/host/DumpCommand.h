// `kelp dump`: shows a KLB file (header, resource table, each page decoded,
// bitmaps summarised), one page of it, or writes one bitmap as PNG.
#pragma once

#include <cstdio>

#include "host/Options.h"

namespace kelp {

// Returns the exit status: 0, or 1 when the file cannot be read or a
// resource in it is damaged (reported on `err`, one line each).
int RunDump(const DumpOptions& options, std::FILE* out, std::FILE* err);

}  // namespace kelp
