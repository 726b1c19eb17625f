// Canonical prefix codes built at compile time from a table of code lengths.
//
// Codes are assigned in canonical order: shorter codes first, and among codes
// of one length, in symbol order. A code length of 0 means the symbol has no
// code. The decoder needs only the count of codes per length and the symbols
// in canonical order, both constant tables; a fast table answers every code
// of at most kFastBits bits in one look-up.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kelp5bit/BitIo.h"

namespace kelp5bit {

inline constexpr int kMaxCodeLength = 15;

template <size_t N>
struct PrefixCode {
  static constexpr int kFastBits = 10;

  uint16_t code[N] = {};   // code bits of each symbol
  uint8_t length[N] = {};  // code length of each symbol (0: none)
  uint16_t count[kMaxCodeLength + 1] = {};  // codes per length
  uint16_t sorted[N] = {};                  // symbols in canonical order
  // fast[peek of kFastBits bits] = symbol << 4 | length, or 0 when the
  // code is longer than kFastBits.
  uint16_t fast[1 << kFastBits] = {};
  bool valid = false;  // lengths form a complete or incomplete prefix code

  // Decodes one symbol; returns -1 on a bit sequence that is no code or on a
  // stream that ends inside a code.
  int Decode(BitReader& in) const {
    int available;
    const uint32_t peek = in.Peek(kFastBits, &available);
    const uint16_t entry = fast[peek];
    if (entry != 0 && (entry & 15) <= available) {
      in.Skip(entry & 15);
      return entry >> 4;
    }
    // Slow path: one bit at a time over the counts per length.
    int first = 0;  // first code of the current length
    int index = 0;  // index in sorted of that first code
    int value = 0;  // bits read so far
    for (int len = 1; len <= kMaxCodeLength; ++len) {
      value |= static_cast<int>(in.GetBit());
      if (in.Failed()) return -1;
      const int n = count[len];
      if (value - first < n) return sorted[index + value - first];
      index += n;
      first = (first + n) << 1;
      value <<= 1;
    }
    return -1;
  }

  void Encode(BitWriter& out, int symbol) const {
    out.Put(code[symbol], length[symbol]);
  }
};

template <size_t N>
constexpr PrefixCode<N> BuildPrefixCode(const uint8_t (&lengths)[N]) {
  PrefixCode<N> c{};
  for (size_t s = 0; s < N; ++s) {
    if (lengths[s] > kMaxCodeLength) return c;
    if (lengths[s] > 0) ++c.count[lengths[s]];
  }
  // Kraft sum must not exceed 1.
  long left = 1;
  for (int len = 1; len <= kMaxCodeLength; ++len) {
    left = left * 2 - c.count[len];
    if (left < 0) return c;
  }
  // First code of each length: first(1) = 0,
  // first(len) = (first(len - 1) + count(len - 1)) << 1.
  uint16_t next[kMaxCodeLength + 1] = {};
  uint16_t offset[kMaxCodeLength + 2] = {};
  int first = 0;
  for (int len = 1; len <= kMaxCodeLength; ++len) {
    next[len] = static_cast<uint16_t>(first);
    first = (first + c.count[len]) << 1;
    offset[len + 1] = static_cast<uint16_t>(offset[len] + c.count[len]);
  }
  for (size_t s = 0; s < N; ++s) {
    const int len = lengths[s];
    if (len == 0) continue;
    c.length[s] = static_cast<uint8_t>(len);
    c.code[s] = next[len]++;
    c.sorted[offset[len]++] = static_cast<uint16_t>(s);
  }
  for (size_t s = 0; s < N; ++s) {
    const int len = c.length[s];
    if (len == 0 || len > PrefixCode<N>::kFastBits) continue;
    const int shift = PrefixCode<N>::kFastBits - len;
    const int base = c.code[s] << shift;
    for (int k = 0; k < (1 << shift); ++k) {
      c.fast[base + k] = static_cast<uint16_t>((s << 4) | len);
    }
  }
  c.valid = true;
  return c;
}

}  // namespace kelp5bit
