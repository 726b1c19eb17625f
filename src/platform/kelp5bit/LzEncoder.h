// The packing half of the token stream: finds repeats and chooses, block by
// block, the token sequence of least coded size under the given codes
// among the matches its search finds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kelp5bit/BitIo.h"
#include "kelp5bit/LzFormat.h"

namespace kelp5bit {

// Counts of the symbols a packing emitted (used to tune the fixed codes).
struct LzTokenStats {
  uint64_t main[kMainSymbols] = {};
  uint64_t distance[kDistanceSlots] = {};
};

enum class PackResult { kOk, kNoRoom, kNoMemory };

// Hash chain candidates a position's search looks at (besides the nearest
// position with the same first three bytes): more finds longer and nearer
// matches, at a cost in time nearly proportional to it. Bitmaps, short
// and full of short matches, take the deeper search.
inline constexpr int kPageSearchDepth = 16;
inline constexpr int kBitmapSearchDepth = 32;

// Writes the token bit stream of the n bytes at src (n < 2^32) to out, using
// the given codes (every symbol must have a code), starting repeat distance
// and search depth (at least 0). Stops early with kNoRoom once out has overflowed. Allocates its
// working memory with KelpMalloc and releases it before returning (kNoMemory
// when it cannot be had). stats, when not null, receives symbol counts.
PackResult PackLzTokens(const uint8_t* src, size_t n, BitWriter& out,
                        LzCodes codes, uint32_t initialRepeat,
                        int searchDepth, LzTokenStats* stats);

// The packing both codecs share: the n bytes at src packed with PackLzTokens
// into dst after its first `fixed` bytes (capacity bytes in all), kept only
// when smaller than storing the n bytes, so the tokens get at most n - 1
// bytes. kOk with *packed the token bytes written; kNoRoom when packing does
// not pay (or cannot start); kNoMemory when working memory cannot be had.
PackResult PackWhenSmaller(const uint8_t* src, unsigned long n, uint8_t* dst,
                           unsigned long capacity, unsigned long fixed, LzCodes codes,
                           uint32_t initialRepeat, int searchDepth, size_t* packed);

}  // namespace kelp5bit
