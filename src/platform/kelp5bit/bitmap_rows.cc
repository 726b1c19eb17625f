/*
 * Codes device bitmap rows against the row above: the packer spends one 0 bit on a row equal to
 * the one above, or else covers the row with literal, copy-from-above and repeat-left tokens whose
 * counts are Elias gamma codes, and the unpacker rebuilds rows in the same order. RunUp and
 * RunLeft measure how far a run reaches from a position; the packer uses them to pick a run token
 * and to find where a literal stretch stops. Both sides treat the row above the first as all
 * zeros.
 */
#include "kelp5bit/bitmap_rows.h"

#include <bit>

namespace kelp5bit {
namespace {

// Runs shorter than this inside literal bytes stay literal.
constexpr size_t kMinRun = 2;

// Largest value a bitmap row token can need (row widths are 16-bit).
constexpr uint32_t kMaxGammaValue = 0xFFFF;

// Counts bytes from `from` equal to the same bytes of the row above, a null row above counting as
// zeros; row 12 34 56 over 12 34 99 gives 2 from 0.
size_t RunUp(const uint8_t* row, const uint8_t* above, size_t from,
             size_t rowBytes) {
  size_t k = from;
  while (k < rowBytes && row[k] == (above != nullptr ? above[k] : 0)) ++k;
  return k - from;
}

// The compared byte stays the one left of `from` (0x00 at the row start), so this counts how many
// bytes repeat it.
size_t RunLeft(const uint8_t* row, size_t from, size_t rowBytes) {
  const uint8_t left = from > 0 ? row[from - 1] : 0;
  size_t k = from;
  while (k < rowBytes && row[k] == left) ++k;
  return k - from;
}

}  // namespace

// Example n = 5: bit width 3, so two 0 bits, then 101, giving 00101.
void PutGamma(BitWriter& out, uint32_t n) {
  const int bits = std::bit_width(n);
  out.Put(0, bits - 1);
  out.Put(n, bits);
}

uint32_t GetGamma(BitReader& in) {
  int zeros = 0;
  // More than 16 zeros cannot give a value within kMaxGammaValue, so reading stops early.
  while (in.GetBit() == 0) {
    if (in.Failed() || ++zeros > 16) return 0;
  }
  // The leading 1 goes above the bits read; 00101 has two zeros, then 01, so 4 | 1 = 5.
  const uint32_t n = (1u << zeros) | in.Get(zeros);
  if (in.Failed() || n > kMaxGammaValue) return 0;
  return n;
}

void PackBitmapRows(const uint8_t* rows, size_t rowBytes, size_t height,
                    BitWriter& out) {
  const uint8_t* above = nullptr;  // null: the all-zero row above the first
  for (size_t y = 0; y < height && !out.Overflowed(); ++y) {
    const uint8_t* row = rows + y * rowBytes;
    if (RunUp(row, above, 0, rowBytes) == rowBytes) {
      out.Put(0, 1);
      above = row;
      continue;
    }
    out.Put(1, 1);
    size_t k = 0;
    while (k < rowBytes) {
      const size_t up = RunUp(row, above, k, rowBytes);
      const size_t left = RunLeft(row, k, rowBytes);
      // A run shorter than kMinRun is still taken when it finishes the row.
      if (up >= kMinRun || left >= kMinRun || up + k == rowBytes ||
          left + k == rowBytes) {
        // Ties go to the copy from above.
        if (up >= left) {
          out.Put(0b10, 2);
          PutGamma(out, static_cast<uint32_t>(up));
          k += up;
        } else {
          out.Put(0b11, 2);
          PutGamma(out, static_cast<uint32_t>(left));
          k += left;
        }
        continue;
      }
      // Literal bytes up to where a run worth taking starts.
      size_t end = k + 1;
      // The literal stretch ends before the first later position where a run of at least kMinRun
      // begins.
      while (end < rowBytes && RunUp(row, above, end, rowBytes) < kMinRun &&
             RunLeft(row, end, rowBytes) < kMinRun) {
        ++end;
      }
      out.Put(0, 1);
      PutGamma(out, static_cast<uint32_t>(end - k));
      for (; k < end; ++k) out.Put(row[k], 8);
    }
    above = row;
  }
}

bool UnpackBitmapRows(BitReader& in, uint8_t* rows, size_t rowBytes,
                      size_t height) {
  for (size_t y = 0; y < height; ++y) {
    uint8_t* row = rows + y * rowBytes;
    // The row above is the one just decoded in the output itself.
    const uint8_t* above = y > 0 ? row - rowBytes : nullptr;
    if (in.GetBit() == 0) {
      for (size_t k = 0; k < rowBytes; ++k) row[k] = above ? above[k] : 0;
      if (in.Failed()) return false;
      continue;
    }
    size_t k = 0;
    while (k < rowBytes) {
      // Kind 0 is literal, 2 copies from above, 3 repeats the left byte, matching the prefixes 0,
      // 10 and 11.
      const uint32_t kind = in.GetBit() == 0 ? 0 : 2 | in.GetBit();
      const uint32_t n = GetGamma(in);
      // A zero n means GetGamma failed; a count past the row end is rejected.
      if (in.Failed() || n == 0 || n > rowBytes - k) return false;
      if (kind == 0) {
        for (uint32_t i = 0; i < n; ++i) row[k++] = static_cast<uint8_t>(in.Get(8));
      } else if (kind == 2) {
        for (uint32_t i = 0; i < n; ++i, ++k) row[k] = above ? above[k] : 0;
      } else {
        const uint8_t left = k > 0 ? row[k - 1] : 0;
        for (uint32_t i = 0; i < n; ++i) row[k++] = left;
      }
    }
    if (in.Failed()) return false;
  }
  return !in.Failed();
}

}  // namespace kelp5bit
