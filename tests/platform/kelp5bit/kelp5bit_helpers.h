// Input generators shared by the kelp5bit tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelp5bit_test {

using Bytes = std::vector<uint8_t>;

// n bytes of uniform noise.
Bytes RandomBytes(size_t n, uint32_t seed);

// About n bytes shaped like a Kelp markup page: a title and 0x00, English-like
// words with paragraph and line breaks, tag records (0x01, code, data) and
// element ends (0x00), and the end-of-page record 0x01 0x71.
Bytes MarkupPage(size_t n, uint32_t seed);

// n bytes made of runs of a few values, of random lengths up to maxRun.
Bytes Runs(size_t n, uint32_t seed, size_t maxRun);

// A device bitmap: 16-byte big-endian header then height rows of rowBytes.
// Styles: 0 blank, 1 noise, 2 shapes (filled rectangles and lines),
// 3 dithered gradient.
Bytes Bitmap(uint16_t width, uint16_t height, uint8_t bitsPerPixel, int style,
             uint32_t seed);

// Row width in bytes of a bitmap as the scaler makes it (even byte count).
uint16_t RowBytesFor(uint16_t width, uint8_t bitsPerPixel);

}  // namespace kelp5bit_test
