// Reading numbers out of HTML text: attribute values such as WIDTH=120 or
// COLOR=ff0000, the digits of numeric character references, form field
// sizes, dates and times. Every number the library reads goes through
// KelpReadDigits; the other calls are its forms.
//
// Values saturate at 2147483647 (the 32-bit signed maximum): a digit run of
// any length gives at most that. Whitespace is bytes 9..13 and 32.
#pragma once

#include <cstddef>
#include <string_view>

struct KelpNumberRead {
  long value = 0;     // 0 when no digit was read
  size_t length = 0;  // digits read
};

// Reads the digits of `base` (10, or 16 for 0-9, a-f and A-F) at the start
// of `text`, up to its end or the first other byte. No whitespace or sign.
KelpNumberRead KelpReadDigits(std::string_view text, unsigned base = 10);

// Leading whitespace skipped, then the digits of base 10 (hex == 0) or 16
// that follow. 0 for a null text or when no digit follows.
//   requires: text is null or NUL-terminated.
long KelpParseInt32(const char* text, unsigned char hex);

// KelpParseInt32 on a text that need not be NUL-terminated (an attribute
// value where it stands). Reads nothing outside `text`.
long KelpParseInt32Decimal(std::string_view text);

// As a C library's atoi reads: leading whitespace, an optional sign, then
// decimal digits; the magnitude saturates, so the result stays within the
// 32-bit range.
long KelpParseSignedDecimal(std::string_view text);
