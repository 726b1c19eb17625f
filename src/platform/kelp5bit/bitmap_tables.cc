// The fixed codes of packed device bitmaps, given as code lengths. They were
// tuned on 2-bit bitmaps of icons, logos, line art and error-diffused photos
// and on 1-bit dithered images: white (0x00), the two even greys (0x55,
// 0xAA), short matches and repeats of the row above get the short codes.
// Every symbol has a code.
#include "kelp5bit/LzFormat.h"

namespace kelp5bit {
namespace {

// Main code: 256 literal bytes, 34 match length slots, 34 repeat length
// slots.
// clang-format off
constexpr uint8_t kMainCodeLengths[kMainSymbols] = {
    /* 0x00 */ 5, 6, 8, 8, 7, 8, 8, 9, 10, 9, 8, 10, 8, 11, 11, 9,
    /* 0x10 */ 7, 7, 11, 11, 8, 8, 9, 11, 10, 10, 8, 10, 11, 12, 10, 10,
    /* 0x20 */ 10, 12, 11, 13, 10, 10, 11, 14, 11, 10, 8, 10, 12, 12, 10, 11,
    /* 0x30 */ 8, 12, 13, 10, 11, 13, 14, 14, 13, 13, 11, 11, 10, 13, 13, 10,
    /* 0x40 */ 6, 7, 10, 10, 7, 7, 9, 11, 11, 10, 9, 11, 12, 13, 12, 12,
    /* 0x50 */ 8, 7, 10, 13, 7, 6, 7, 11, 12, 7, 7, 10, 14, 11, 11, 11,
    /* 0x60 */ 10, 12, 13, 14, 10, 6, 6, 12, 10, 6, 5, 10, 14, 10, 9, 11,
    /* 0x70 */ 11, 12, 14, 14, 12, 11, 12, 11, 13, 11, 10, 10, 12, 11, 11, 10,
    /* 0x80 */ 8, 9, 10, 12, 11, 11, 10, 12, 13, 12, 10, 13, 14, 14, 12, 14,
    /* 0x90 */ 8, 9, 9, 12, 9, 7, 7, 11, 10, 6, 5, 11, 13, 13, 12, 14,
    /* 0xA0 */ 8, 9, 10, 13, 8, 7, 5, 12, 8, 5, 4, 7, 12, 10, 6, 8,
    /* 0xB0 */ 11, 12, 13, 14, 11, 10, 10, 11, 10, 9, 6, 6, 12, 11, 7, 8,
    /* 0xC0 */ 7, 11, 12, 10, 11, 12, 13, 13, 13, 14, 12, 14, 10, 14, 14, 11,
    /* 0xD0 */ 9, 11, 11, 13, 12, 10, 11, 12, 13, 12, 10, 10, 13, 11, 12, 11,
    /* 0xE0 */ 10, 11, 12, 13, 10, 10, 11, 12, 10, 10, 7, 7, 11, 10, 6, 7,
    /* 0xF0 */ 9, 13, 13, 11, 10, 10, 12, 11, 11, 11, 8, 7, 10, 10, 8, 7,
    // Match length slots 0..33.
    /*  0 */ 14, 4, 5, 5, 5, 6, 7, 6, 7, 8, 9, 10, 10, 13, 12, 12, 12,
    /* 17 */ 12, 13, 13, 14, 13, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14,
    // Repeat length slots 0..33.
    /*  0 */ 7, 8, 9, 9, 9, 11, 11, 11, 11, 13, 10, 10, 10, 14, 13, 14, 14,
    /* 17 */ 13, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14,
};

// Distance code: 64 distance slots.
constexpr uint8_t kDistanceCodeLengths[kDistanceSlots] = {
    /*  0 */ 5, 8, 8, 8, 7, 7, 5, 6, 5, 4, 3, 4, 3, 4, 4, 4,
    /* 16 */ 4, 4, 4, 5, 5, 5, 6, 9, 12, 15, 15, 15, 15, 15, 15, 15,
    /* 32 */ 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 14,
    /* 48 */ 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14,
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

LzCodes BitmapCodes() { return {kMainCode, kDistanceCode}; }

}  // namespace kelp5bit
