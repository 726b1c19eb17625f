// `kelp build`: encodes a site into a KLB file with the encoder library.
//
// The host reads every resource the library asks for from the site root,
// prepares images so that the library can take them, reads each page's
// external links, forms and fields right after the page is finished, and
// writes the KLB file only when everything succeeded.
#pragma once

#include <cstdio>

#include "host/Options.h"

namespace kelp {

// Returns the exit status: 0 on success, 1 when the build failed (the
// reason is printed on `err` as one line). Nothing is written to
// options.output unless the build succeeded.
int RunBuild(const BuildOptions& options, std::FILE* out, std::FILE* err);

}  // namespace kelp
