// The packing half of the page format: finds repeats and chooses, block by
// block, the token sequence of least coded size under the fixed codes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kelp5bit/bit_io.h"
#include "kelp5bit/page_format.h"

namespace kelp5bit {

// Counts of the symbols a packing emitted (used to tune the fixed codes).
struct PageTokenStats {
  uint64_t main[kMainSymbols] = {};
  uint64_t distance[kDistanceSlots] = {};
};

enum class PackResult { kOk, kNoRoom, kNoMemory };

// Writes the token bit stream of the n bytes at src (n <= kMaxOriginalSize)
// to out, using the given codes; every symbol that can occur must have a
// code. Stops early with kNoRoom once out has overflowed. Allocates its
// working memory with malloc and releases it before returning (kNoMemory
// when it cannot be had). stats, when not null, receives symbol counts.
PackResult PackPageTokens(const uint8_t* src, size_t n, BitWriter& out,
                          const MainCode& mainCode,
                          const DistanceCode& distanceCode,
                          PageTokenStats* stats);

}  // namespace kelp5bit
