// Constants and code tables of the packed page format (docs/kelp5bit.md).
//
// After the stream header comes one bit stream of tokens, each starting with
// a symbol of the main code:
//   0..255                 a literal byte
//   256 .. 256+33          a match: length slot, extra bits, then a distance
//                          symbol of the distance code and its extra bits
//   290 .. 290+33          a match at the last distance used (the "repeat"
//                          distance, 1 at the start): length slot and extra
// Match lengths are at least 2 (length - 2 is slot coded with 8 direct slots),
// distances at least 1 (distance - 1 is slot coded with 4 direct slots).
// Decoding stops when the original size is reached; the last byte is padded
// with zero bits.
#pragma once

#include <cstdint>

#include "kelp5bit/prefix_code.h"
#include "kelp5bit/slots.h"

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
inline constexpr uint32_t kInitialRepeatDistance = 1;

static_assert(kLengthSlots == 34 && kDistanceSlots == 64);

using MainCode = PrefixCode<kMainSymbols>;
using DistanceCode = PrefixCode<kDistanceSlots>;

// The fixed codes of the format, tuned on Kelp pages.
const MainCode& PageMainCode();
const DistanceCode& PageDistanceCode();

}  // namespace kelp5bit
