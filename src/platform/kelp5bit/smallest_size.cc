// The least size any packing can reach: the fixed codes give every token a
// known least cost, so no stream holds more bytes per bit than the token
// with the best ratio of bytes made to bits sent. That token is found from
// the code tables of both formats, so the floor holds whatever they hold.
#include <cstdint>
#include <initializer_list>

#include "kelp5bit/Kelp5Bit.h"
#include "kelp5bit/LzFormat.h"
#include "kelp5bit/StreamHeader.h"

using namespace kelp5bit;

namespace {

// A token's least cost in bits and the most bytes it makes.
struct Yield {
  uint64_t bits;
  uint64_t bytes;
};

bool Better(Yield a, Yield b) { return a.bits * b.bytes < b.bits * a.bytes; }

// The token of either format that makes the most bytes per bit: literals,
// and each length slot at its longest as a repeat and as a match at its
// cheapest distance.
Yield BestYield() {
  Yield best = {1, 0};  // worse than any real token
  for (const LzCodes codes : {PageCodes(), BitmapCodes()}) {
    uint64_t cheapestDistance = UINT64_MAX;
    for (uint32_t slot = 0; slot < kDistanceSlots; ++slot) {
      const uint64_t bits = codes.distance.length[slot] +
                            static_cast<uint64_t>(SlotExtraBits(slot, kDistanceDirectBits));
      if (bits < cheapestDistance) cheapestDistance = bits;
    }
    for (uint32_t s = 0; s < 256; ++s) {
      if (Better({codes.main.length[s], 1}, best)) best = {codes.main.length[s], 1};
    }
    for (uint32_t slot = 0; slot < kLengthSlots; ++slot) {
      const int extra = SlotExtraBits(slot, kLengthDirectBits);
      const uint64_t longest = kMinMatch + SlotBase(slot, kLengthDirectBits) +
                               ((uint64_t{1} << extra) - 1);
      const Yield repeat = {codes.main.length[kRepeatSymbolBase + slot] + static_cast<uint64_t>(extra), longest};
      const Yield match = {codes.main.length[kMatchSymbolBase + slot] + static_cast<uint64_t>(extra) +
                               cheapestDistance, longest};
      if (Better(repeat, best)) best = repeat;
      if (Better(match, best)) best = match;
    }
  }
  return best;
}

}  // namespace

unsigned long Kelp5bitSmallestCompressedSize(unsigned long size) {
  static const Yield best = BestYield();
  if (size > kMaxOriginalSize) size = kMaxOriginalSize;
  // At least size * bits / bytes bits, rounded up to whole bytes, after the
  // header; never more than the stored form.
  const uint64_t bits = (uint64_t{size} * best.bits + best.bytes - 1) / best.bytes;
  const uint64_t packed = kHeaderSize + (bits + 7) / 8;
  const uint64_t stored = kHeaderSize + uint64_t{size};
  return static_cast<unsigned long>(packed < stored ? packed : stored);
}
