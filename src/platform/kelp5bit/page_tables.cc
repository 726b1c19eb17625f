// The fixed codes of packed pages, given as code lengths. They were tuned on
// Kelp markup streams of English web pages and prose and some text in other
// languages: the space, frequent letters and the element end 0x00 get short
// codes, bytes that are rare in Kelp text up to 14 bits. Every symbol has a
// code, so any input can be packed.
#include "kelp5bit/LzFormat.h"

namespace kelp5bit {
namespace {

// Main code: 256 literal bytes, 34 match length slots, 34 repeat length
// slots.
// clang-format off
constexpr uint8_t kMainCodeLengths[kMainSymbols] = {
    /* 0x00 */ 6, 8, 11, 11, 11, 11, 11, 12, 11, 12, 11, 11, 8, 8, 12, 12,
    /* 0x10 */ 11, 11, 11, 13, 10, 13, 12, 12, 12, 12, 12, 11, 13, 13, 10, 13,
    /* 0x20 */ 4, 10, 9, 11, 12, 12, 11, 10, 8, 8, 11, 11, 7, 8, 7, 9,
    /* 0x30 */ 9, 9, 9, 9, 10, 10, 10, 10, 10, 10, 8, 10, 11, 10, 10, 11,
    /* 0x40 */ 12, 8, 10, 9, 9, 9, 9, 10, 10, 8, 11, 11, 9, 10, 9, 9,
    /* 0x50 */ 9, 12, 9, 8, 9, 10, 11, 10, 12, 10, 12, 9, 13, 10, 12, 9,
    /* 0x60 */ 10, 5, 7, 6, 6, 4, 7, 7, 7, 5, 10, 8, 6, 7, 5, 5,
    /* 0x70 */ 7, 10, 5, 5, 5, 6, 8, 7, 9, 7, 10, 11, 12, 10, 13, 13,
    /* 0x80 */ 12, 13, 12, 13, 13, 13, 11, 13, 12, 12, 13, 13, 12, 12, 13, 12,
    /* 0x90 */ 13, 13, 11, 13, 12, 13, 13, 13, 13, 11, 13, 13, 11, 13, 13, 12,
    /* 0xA0 */ 12, 12, 13, 13, 12, 13, 13, 13, 13, 12, 13, 13, 13, 12, 13, 13,
    /* 0xB0 */ 13, 13, 13, 13, 13, 13, 13, 13, 12, 13, 12, 12, 12, 12, 13, 13,
    /* 0xC0 */ 13, 13, 13, 11, 12, 12, 13, 13, 13, 14, 13, 13, 13, 13, 13, 13,
    /* 0xD0 */ 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 14, 13,
    /* 0xE0 */ 13, 13, 9, 12, 12, 12, 12, 12, 12, 12, 13, 13, 13, 13, 13, 13,
    /* 0xF0 */ 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 14, 13, 13,
    // Match length slots 0..33.
    /*  0 */ 14, 5, 4, 4, 5, 5, 6, 5, 5, 6, 6, 8, 8, 10, 10, 12, 12,
    /* 17 */ 13, 13, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14,
    // Repeat length slots 0..33.
    /*  0 */ 8, 10, 11, 10, 11, 11, 11, 12, 10, 10, 11, 11, 12, 13, 13, 14, 14,
    /* 17 */ 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14,
};

// Distance code: 64 distance slots.
constexpr uint8_t kDistanceCodeLengths[kDistanceSlots] = {
    /*  0 */ 10, 13, 13, 13, 10, 9, 7, 7, 6, 5, 5, 5, 4, 5, 4, 4,
    /* 16 */ 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 6, 7, 9, 11, 14,
    /* 32 */ 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15,
    /* 48 */ 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 14, 14,
};
// clang-format on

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

LzCodes PageCodes() { return {kMainCode, kDistanceCode}; }

}  // namespace kelp5bit
