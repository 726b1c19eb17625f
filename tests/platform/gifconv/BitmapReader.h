// Test helpers for device bitmaps: loading fixture files, reading the
// header in either byte order and showing the pixels as rows of digits
// ('0' white .. '3' black), so that expectations read like pictures.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kelp::bitmap_test {

using Bytes = std::vector<unsigned char>;

inline Bytes ReadFixture(const std::string& name) {
  std::ifstream in(std::string(KELP_TEST_DATA_DIR) + "/images/" + name,
                   std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

struct Header {
  uint16_t width = 0;
  uint16_t height = 0;
  uint16_t rowBytes = 0;
  uint16_t word6 = 0;
  uint8_t bitsPerPixel = 0;
  uint8_t byte9 = 0;
  uint16_t word10 = 0;
  uint16_t word12 = 0;
  uint16_t word14 = 0;
};

// The header as the converters write it (host byte order).
inline Header HostHeader(const unsigned char* b) {
  auto word = [b](int at) {
    uint16_t w;
    std::memcpy(&w, b + at, 2);
    return w;
  };
  return {word(0), word(2), word(4), word(6), b[8], b[9],
          word(10), word(12), word(14)};
}

// The header as the encoder hands it on (big-endian).
inline Header BigEndianHeader(const unsigned char* b) {
  auto word = [b](int at) {
    return static_cast<uint16_t>((b[at] << 8) | b[at + 1]);
  };
  return {word(0), word(2), word(4), word(6), b[8], b[9],
          word(10), word(12), word(14)};
}

inline int Pixel(const unsigned char* bitmap, const Header& h, int x, int y) {
  const unsigned char* row = bitmap + 16 + static_cast<size_t>(y) * h.rowBytes;
  const int bit = x * h.bitsPerPixel;
  const int mask = (1 << h.bitsPerPixel) - 1;
  return (row[bit / 8] >> (8 - bit % 8 - h.bitsPerPixel)) & mask;
}

inline std::vector<std::string> Rows(const unsigned char* bitmap,
                                     const Header& h) {
  std::vector<std::string> rows;
  for (int y = 0; y < h.height; ++y) {
    std::string row;
    for (int x = 0; x < h.width; ++x) {
      row += static_cast<char>('0' + Pixel(bitmap, h, x, y));
    }
    rows.push_back(row);
  }
  return rows;
}

// Mean pixel value over columns [x0, x1) of every row.
inline double MeanLevel(const unsigned char* bitmap, const Header& h, int x0,
                        int x1) {
  double sum = 0;
  for (int y = 0; y < h.height; ++y) {
    for (int x = x0; x < x1; ++x) sum += Pixel(bitmap, h, x, y);
  }
  return sum / (static_cast<double>(x1 - x0) * h.height);
}

}  // namespace kelp::bitmap_test
