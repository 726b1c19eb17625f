// The packing half of the token stream: finds repeats and chooses, block by
// block, the token sequence of least coded size under the given codes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kelp5bit/bit_io.h"
#include "kelp5bit/lz_format.h"

namespace kelp5bit {

// Counts of the symbols a packing emitted (used to tune the fixed codes).
struct LzTokenStats {
  uint64_t main[kMainSymbols] = {};
  uint64_t distance[kDistanceSlots] = {};
};

enum class PackResult { kOk, kNoRoom, kNoMemory };

// Writes the token bit stream of the n bytes at src (n < 2^32) to out, using
// the given codes (every symbol must have a code) and starting repeat
// distance. Stops early with kNoRoom once out has overflowed. Allocates its
// working memory with malloc and releases it before returning (kNoMemory
// when it cannot be had). stats, when not null, receives symbol counts.
PackResult PackLzTokens(const uint8_t* src, size_t n, BitWriter& out,
                        LzCodes codes, uint32_t initialRepeat,
                        LzTokenStats* stats);

}  // namespace kelp5bit
