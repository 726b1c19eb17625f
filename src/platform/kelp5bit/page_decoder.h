// The unpacking half of the page format.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kelp5bit/bit_io.h"
#include "kelp5bit/page_format.h"

namespace kelp5bit {

// Decodes tokens from in until exactly size bytes are in dst (which has room
// for them). Returns false on a symbol that is no code, a distance before
// the start of the output, a match running past size, or input that ends
// early. Whether the input ends right after the last token is the caller's
// check (BitReader::AtCleanEnd).
bool UnpackPageTokens(BitReader& in, uint8_t* dst, size_t size,
                      const MainCode& mainCode,
                      const DistanceCode& distanceCode);

}  // namespace kelp5bit
