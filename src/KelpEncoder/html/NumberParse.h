// Reading numbers out of HTML text: attribute values such as WIDTH=120 or
// COLOR=ff0000, and the digits of numeric character references.
#pragma once

#include <string_view>

// Reads a non-negative number at the start of `text`.
//   requires: text is null or NUL-terminated.
//   hex == 0: leading whitespace (bytes 9..13 and 32) is skipped, then the
//             decimal digits that follow are read.
//   hex != 0: the same, with the digits 0-9, a-f and A-F read in base 16.
//   No sign is ever read; reading stops at the first other byte.
//   returns:  the value; 0 for a null text or when no digit follows. A value
//             beyond 2147483647 (the 32-bit signed maximum) gives 2147483647.
// Works in a fixed 128-byte buffer without allocating; digit runs of any
// length are handled (a run that, after its leading zeros, does not fit the
// buffer is far beyond the 32-bit range and saturates).
long KelpParseInt32(const char* text, unsigned char hex);

// The decimal form of KelpParseInt32 on a text that need not be
// NUL-terminated (an attribute value where it stands): leading whitespace
// skipped, then the decimal digits that follow; 0 without digits; beyond
// 2147483647 it gives 2147483647. Reads nothing outside `text`.
long KelpParseInt32Decimal(std::string_view text);
