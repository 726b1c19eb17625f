// Completes the library's message about a page that failed, with what only
// the host can tell: the true line number (the library counts lines in 16
// bits, so its count wraps at 65,536) and, for a memory error at the limit
// of a registry, the limit that was reached.
#pragma once

#include <string>

#include "frame/KelpEncoder.h"

namespace kelp {

// `text` is the library's message for `code` (as KelpGetErrorStr gives it,
// on one line); `enc` is the encoder that failed, not yet reused.
std::string CompleteLibraryMessage(const KelpEncoder& enc, short code,
                                   std::string text);

}  // namespace kelp
