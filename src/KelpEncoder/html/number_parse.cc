// The one number reader of the library, shared by the encoder, the tag
// translators, the form fields and the dates.
#include "html/NumberParse.h"

#include <cstdint>

#include "html/Ascii.h"

namespace {

constexpr long kInt32Max = INT32_MAX;

// Only called on bytes already checked as digits of the base; letters are read without regard to
// case, so 'f' and 'F' both give 15.
int DigitValue(unsigned char c) {
  if (c <= '9') return c - '0';
  return kelp::ascii::ToLower(c) - 'a' + 10;
}

std::string_view SkipSpace(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && kelp::ascii::IsSpace(text[i])) ++i;
  return text.substr(i);
}

}  // namespace

// Reads from the start of text and stops at the first non-digit; length keeps counting after the
// value saturates, so a caller can step over a long number.
KelpNumberRead KelpReadDigits(std::string_view text, unsigned base) {
  const bool hex = base == 16;
  KelpNumberRead read;
  for (; read.length < text.size(); ++read.length) {
    const auto c = static_cast<unsigned char>(text[read.length]);
    if (!(hex ? kelp::ascii::IsHexDigit(c) : kelp::ascii::IsDigit(c))) break;
    // Saturating: once at the maximum the value stays there.
    const long digit = DigitValue(c);
    // The test runs before multiplying, so nothing overflows: 214748364 followed by 8 exceeds
    // (2147483647 - 8) / 10 = 214748363 and clamps to 2147483647, while a following 7 gives
    // exactly 2147483647.
    read.value = read.value > (kInt32Max - digit) / static_cast<long>(base)
                     ? kInt32Max
                     : read.value * static_cast<long>(base) + digit;
  }
  return read;
}

long KelpParseInt32(const char* text, unsigned char hex) {
  if (text == nullptr) return 0;
  // No sign and no "0x" prefix are read: " -5" gives 0, and "0x1F" in hex gives 0.
  return KelpReadDigits(SkipSpace(text), hex != 0 ? 16 : 10).value;
}

long KelpParseInt32Decimal(std::string_view text) {
  return KelpReadDigits(SkipSpace(text)).value;
}

long KelpParseSignedDecimal(std::string_view text) {
  text = SkipSpace(text);
  size_t i = 0;
  // A leading '-' negates the magnitude, and a leading '+' is only skipped.
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const long magnitude = KelpReadDigits(text.substr(i)).value;
  return negative ? -magnitude : magnitude;
}
