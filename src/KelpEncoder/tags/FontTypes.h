// Colour, font stack entry and alignment types shared by the translators
// and the encoder's font and alignment stacks.
#pragma once

#include <cstdint>

struct ColorType {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  uint8_t reserved;  // always 0 in colours the encoder makes; compared too
};

inline bool operator==(const ColorType& a, const ColorType& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue &&
         a.reserved == b.reserved;
}

struct FontStateType {
  ColorType color;
  int8_t sizeDiff;  // size relative to the encoder's baseFontSize
};

enum KelpAlignEnum : int32_t {
  kelpAlignLeft = 0,
  kelpAlignCenter = 1,
  kelpAlignRight = 2
};

// The font sizes the device shows are 1 to 7: every size record is limited
// to them, whatever the base size and the size difference add up to.
inline constexpr int KelpLimitFontSize(int size) {
  return size > 7 ? 7 : (size < 1 ? 1 : size);
}

inline constexpr int kFontStackSize = 126;
inline constexpr int kAlignStackSize = 126;
