// Row coding of device bitmaps (docs/kelp5bit.md).
//
// Each row is coded against the row above it (an all-zero row above the
// first):
//   0                     the row equals the row above
//   1, then tokens        until the row is full:
//     0  gamma(n)  n raw bytes       n literal bytes
//     10 gamma(n)                    n bytes copied from the row above
//     11 gamma(n)                    n copies of the byte to the left
//                                    (0x00 left of the first byte)
// gamma(n), n >= 1, is the Elias gamma code: as many 0 bits as n has bits
// after its leading 1, then n itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kelp5bit/bit_io.h"

namespace kelp5bit {

// Writes gamma(n), 1 <= n < 2^31.
void PutGamma(BitWriter& out, uint32_t n);

// Reads a gamma code of at most 31 bits after the leading zeros... of a value
// below 2^16 + 1; returns 0 on an invalid or too long code.
uint32_t GetGamma(BitReader& in);

// Codes height rows of rowBytes bytes each, stored one after the other at
// rows. Output past the writer's capacity is dropped (the writer records
// the overflow).
void PackBitmapRows(const uint8_t* rows, size_t rowBytes, size_t height,
                    BitWriter& out);

// Decodes height rows of rowBytes bytes into rows. Returns false on a token
// that runs past the end of its row or input that ends early.
bool UnpackBitmapRows(BitReader& in, uint8_t* rows, size_t rowBytes,
                      size_t height);

}  // namespace kelp5bit
