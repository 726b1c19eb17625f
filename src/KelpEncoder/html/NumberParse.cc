// The one number reader of the library, shared by the encoder and the tag
// translators.
#include "html/NumberParse.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kWorkBufferSize = 128;
constexpr long kInt32Max = INT32_MAX;

bool IsSpace(unsigned char c) { return c == 32 || (c >= 9 && c <= 13); }

bool IsDigitOfBase(unsigned char c, bool hex) {
  if (c >= '0' && c <= '9') return true;
  if (!hex) return false;
  return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

long KelpParseInt32(const char* text, unsigned char hex) {
  if (text == nullptr) return 0;
  const bool isHex = hex != 0;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (IsSpace(*p)) ++p;

  // Leading zeros do not change the value; skipping them keeps a long run
  // of zeros from being taken for a huge number.
  while (*p == '0') ++p;

  char work[kWorkBufferSize];
  int used = 0;
  if (isHex) {
    work[used++] = '0';
    work[used++] = 'x';
  }
  for (; IsDigitOfBase(*p, isHex); ++p) {
    // One byte is kept for the terminator. A significant digit run this long
    // is astronomically beyond the 32-bit range.
    if (used >= kWorkBufferSize - 1) return kInt32Max;
    work[used++] = static_cast<char>(*p);
  }
  work[used] = '\0';

  errno = 0;
  long value = std::strtol(work, nullptr, isHex ? 16 : 10);
  if (errno == ERANGE || value > kInt32Max) return kInt32Max;
  if (value < 0) return 0;  // cannot happen without a sign; kept for safety
  return value;
}

long KelpParseInt32Decimal(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(static_cast<unsigned char>(text[i]))) ++i;
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const long digit = text[i] - '0';
    value = value > (kInt32Max - digit) / 10 ? kInt32Max : value * 10 + digit;
  }
  return value;
}
