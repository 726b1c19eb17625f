// The fixed codes of the packed page format, given as code lengths. They
// were tuned on Kelp pages made from English web documentation and prose:
// the letters, the space and the element end 0x00 get codes of 4 to 7 bits,
// rare bytes 13 or 14. Every symbol has a code, so any input can be packed.
#include "kelp5bit/page_format.h"

namespace kelp5bit {
namespace {

// Main code: 256 literal bytes, 34 match length slots, 34 repeat length
// slots.
constexpr uint8_t kMainCodeLengths[kMainSymbols] = {
    /* 0x00 */ 7, 9, 12, 12, 11, 11, 11, 12, 12, 12, 11, 11, 9, 7, 13, 13,
    /* 0x10 */ 12, 11, 13, 13, 10, 13, 13, 13, 13, 13, 13, 12, 13, 13, 12, 13,
    /* 0x20 */ 4, 10, 9, 11, 12, 12, 12, 10, 8, 8, 11, 12, 7, 7, 7, 9,
    /* 0x30 */ 9, 8, 9, 9, 9, 9, 9, 10, 10, 10, 8, 10, 11, 10, 11, 9,
    /* 0x40 */ 12, 8, 10, 9, 9, 8, 9, 10, 10, 8, 12, 11, 9, 10, 9, 9,
    /* 0x50 */ 9, 13, 9, 8, 9, 10, 11, 10, 12, 11, 13, 10, 13, 10, 13, 9,
    /* 0x60 */ 10, 5, 7, 6, 6, 4, 7, 7, 7, 5, 11, 9, 6, 7, 5, 5,
    /* 0x70 */ 7, 10, 5, 5, 5, 6, 8, 7, 9, 7, 11, 11, 12, 10, 13, 14,
    /* 0x80 */ 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14,
    /* 0x90 */ 14, 14, 14, 14, 14, 14, 13, 14, 14, 14, 14, 14, 14, 14, 14, 14,
    /* 0xA0 */ 14, 14, 14, 14, 14, 14, 14, 14, 13, 13, 14, 14, 14, 14, 14, 14,
    /* 0xB0 */ 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 13, 14,
    /* 0xC0 */ 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14,
    /* 0xD0 */ 14, 14, 14, 14, 14, 14, 13, 14, 14, 14, 14, 14, 14, 14, 14, 14,
    /* 0xE0 */ 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14,
    /* 0xF0 */ 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 13,
    // Match length slots 0..33.
    /*   0 */ 14, 5, 4, 4, 5, 5, 5, 5, 5, 6, 6, 7, 8, 10, 10, 12, 12,
    /*  17 */ 13, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14,
    // Repeat length slots 0..33.
    /*   0 */ 8, 10, 10, 11, 11, 11, 11, 11, 10, 11, 11, 11, 12, 13, 14, 14, 14,
    /*  17 */ 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14,
};

// Distance code: 64 distance slots.
constexpr uint8_t kDistanceCodeLengths[kDistanceSlots] = {
    /*  0 */ 9, 14, 12, 12, 9, 8, 8, 7, 6, 6, 5, 5, 4, 5, 4, 4,
    /* 16 */ 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 6, 6, 8, 8, 10,
    /* 32 */ 11, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14,
    /* 48 */ 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14,
};

constexpr MainCode kMainCode = BuildPrefixCode(kMainCodeLengths);
constexpr DistanceCode kDistanceCode = BuildPrefixCode(kDistanceCodeLengths);
static_assert(kMainCode.valid && kDistanceCode.valid);

constexpr bool EverySymbolHasCode() {
  for (uint8_t len : kMainCodeLengths) {
    if (len == 0) return false;
  }
  for (uint8_t len : kDistanceCodeLengths) {
    if (len == 0) return false;
  }
  return true;
}
static_assert(EverySymbolHasCode());

}  // namespace

const MainCode& PageMainCode() { return kMainCode; }
const DistanceCode& PageDistanceCode() { return kDistanceCode; }

}  // namespace kelp5bit
