// The unpacking half of the token stream.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kelp5bit/BitIo.h"
#include "kelp5bit/LzFormat.h"

namespace kelp5bit {

// Decodes tokens written with the given codes and starting repeat distance
// from in until exactly size bytes are in dst (which has room for them).
// Returns false on a symbol that is no code, a distance before the start of the
// output, a match running past size, or input that ends early. Whether the
// input ends right after the last token is the caller's check
// (BitReader::AtCleanEnd).
bool UnpackLzTokens(BitReader& in, uint8_t* dst, size_t size, LzCodes codes,
                    uint32_t initialRepeat);

}  // namespace kelp5bit
