// Slot coding of match lengths and distances: a value v >= 0 is sent as a
// slot symbol followed by raw extra bits. The first 2^d values have a slot
// each; above them every power of two [2^n, 2^(n+1)) is split into two slots
// by the bit below its leading one, and the remaining n - 1 bits follow as
// extra bits.
#pragma once

#include <bit>
#include <cstdint>

namespace kelp5bit {

struct SlotValue {
  uint32_t slot;
  int extraBits;
  uint32_t extra;
};

// Slot of v with 2^directBits direct slots.
constexpr SlotValue ToSlot(uint32_t v, int directBits) {
  if (v < (1u << directBits)) return {v, 0, 0};
  const int n = std::bit_width(v) - 1;
  const uint32_t half = (v >> (n - 1)) & 1;
  const uint32_t base = (2u | half) << (n - 1);
  return {
      (1u << directBits) + 2u * static_cast<uint32_t>(n - directBits) + half,
      n - 1, v - base};
}

// First value of a slot and the number of extra bits that follow it.
constexpr uint32_t SlotBase(uint32_t slot, int directBits) {
  if (slot < (1u << directBits)) return slot;
  const uint32_t k = slot - (1u << directBits);
  const int n = directBits + static_cast<int>(k / 2);
  return (2u | (k & 1)) << (n - 1);
}

constexpr int SlotExtraBits(uint32_t slot, int directBits) {
  if (slot < (1u << directBits)) return 0;
  return directBits + static_cast<int>((slot - (1u << directBits)) / 2) - 1;
}

// Number of slots needed for values below 2^bits.
constexpr uint32_t SlotCount(int bits, int directBits) {
  return (1u << directBits) + 2u * static_cast<uint32_t>(bits - directBits);
}

}  // namespace kelp5bit
