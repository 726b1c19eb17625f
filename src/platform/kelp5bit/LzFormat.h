// The token stream shared by the packed page and bitmap formats
// (docs/kelp5bit.md). Each format has its own pair of fixed codes and its
// own starting repeat distance; the token grammar is the same.
//
// Each token starts with a symbol of the main code:
//   0..255                 a literal byte
//   256 .. 256+33          a match: length slot, extra bits, then a distance
//                          symbol of the distance code and its extra bits
//   290 .. 290+33          a match at the repeat distance (the distance of
//                          the last match, or the starting value before any):
//                          length slot and extra bits
// Match lengths are at least 2 (length - 2 is slot coded with 8 direct slots),
// distances at least 1 (distance - 1 is slot coded with 4 direct slots).
// Decoding stops when the original size is reached; the last byte is padded
// with zero bits.
#pragma once

#include <cstdint>

#include "kelp5bit/PrefixCode.h"
#include "kelp5bit/Slots.h"

namespace kelp5bit {

inline constexpr int kMinMatch = 2;
inline constexpr int kLengthDirectBits = 3;
inline constexpr int kDistanceDirectBits = 2;
inline constexpr uint32_t kLengthSlots = SlotCount(16, kLengthDirectBits);
inline constexpr uint32_t kMaxMatch = kMinMatch + 0xFFFF;
inline constexpr uint32_t kDistanceSlots = SlotCount(32, kDistanceDirectBits);
inline constexpr uint32_t kMatchSymbolBase = 256;
inline constexpr uint32_t kRepeatSymbolBase = kMatchSymbolBase + kLengthSlots;
inline constexpr uint32_t kMainSymbols = kRepeatSymbolBase + kLengthSlots;

static_assert(kLengthSlots == 34 && kDistanceSlots == 64);

using MainCode = PrefixCode<kMainSymbols>;
using DistanceCode = PrefixCode<kDistanceSlots>;

// The two codes a token stream is written with.
struct LzCodes {
  const MainCode& main;
  const DistanceCode& distance;
};

// Pages: codes tuned on Kelp markup streams; the repeat distance starts at 1,
// so a run of one byte needs no distance.
LzCodes PageCodes();
inline constexpr uint32_t kPageInitialRepeat = 1;

// Bitmaps: codes tuned on 1- and 2-bit device bitmaps; the repeat distance
// starts at the row width, so "same as the row above" needs no distance.
LzCodes BitmapCodes();

}  // namespace kelp5bit
