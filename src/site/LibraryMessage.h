// Completes the library's message about a page that failed, with what only
// the host can tell: the true line number (the library counts lines in 16
// bits, so its count wraps at 65,536) and, for a memory error at the limit
// of a registry, the limit that was reached.
#pragma once

#include <cstdint>
#include <string>

#include "KelpEncoder/Encoder.h"

namespace kelp {

// What the encoder knows about a failure beyond its message.
struct FailureFacts {
  uint64_t line = 0;                // the line, counted in full
  uint64_t libraryLine = 0;         // the line as the library counts it
  unsigned long resources = 0;      // resources registered
  unsigned long externalLinks = 0;  // external links of the page
};

// The facts of `enc`, the encoder that failed, not yet reused.
FailureFacts FailureFactsOf(const Encoder& enc);

// `text` is the library's message for `code` (as KelpGetErrorStr gives it,
// on one line): its line number is facts.line when that differs from
// the library's count, and a memory
// error at a registry's limit says which limit.
std::string CompleteLibraryMessage(short code, std::string text,
                                   const FailureFacts& facts);

}  // namespace kelp
