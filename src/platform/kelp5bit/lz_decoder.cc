/*
 * Rebuilds exactly size bytes from tokens: a main symbol is a literal, or a match whose length,
 * and distance for non-repeat symbols, are slot base plus extra bits. The repeat distance starts
 * at initialRepeat and becomes each explicit match's distance.
 */
#include "kelp5bit/LzDecoder.h"

namespace kelp5bit {

bool UnpackLzTokens(BitReader& in, uint8_t* dst, size_t size, LzCodes codes,
                    uint32_t initialRepeat) {
  size_t out = 0;
  uint64_t repeat = initialRepeat;
  while (out < size) {
    const int symbol = codes.main.Decode(in);
    if (symbol < 0) return false;
    if (symbol < static_cast<int>(kMatchSymbolBase)) {
      dst[out++] = static_cast<uint8_t>(symbol);
      continue;
    }
    const bool isRepeat = symbol >= static_cast<int>(kRepeatSymbolBase);
    const uint32_t lengthSlot =
        static_cast<uint32_t>(symbol) -
        (isRepeat ? kRepeatSymbolBase : kMatchSymbolBase);
    // Example: slot 9 has base 12 and 2 extra bits, so extra 01 gives length 2 + 12 + 1 = 15.
    const uint64_t length =
        uint64_t{kMinMatch} + SlotBase(lengthSlot, kLengthDirectBits) +
        in.Get(SlotExtraBits(lengthSlot, kLengthDirectBits));
    if (!isRepeat) {
      const int distanceSlot = codes.distance.Decode(in);
      if (distanceSlot < 0) return false;
      const uint32_t slot = static_cast<uint32_t>(distanceSlot);
      repeat = uint64_t{1} + SlotBase(slot, kDistanceDirectBits) +
               in.Get(SlotExtraBits(slot, kDistanceDirectBits));
    }
    // Rejects a distance reaching before the output start or a length running past size.
    if (in.Failed() || repeat > out || length > size - out) return false;
    // Byte by byte: the source may overlap the bytes being written.
    const uint8_t* from = dst + out - repeat;
    for (uint64_t k = 0; k < length; ++k) dst[out + k] = from[k];
    out += length;
  }
  return !in.Failed();
}

}  // namespace kelp5bit
