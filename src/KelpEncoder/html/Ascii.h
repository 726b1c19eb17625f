// ASCII character classes and case-insensitive comparison: the one home of
// these small helpers for every part of the library. Only ASCII letters
// fold; every other byte (including 128..255) compares as itself.
//
// "Whitespace" is the HTML source's: bytes 9..13 and 32.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kelp::ascii {

enum : uint8_t {
  kSpace = 1,     // 9..13, 32
  kDigit = 2,     // 0-9
  kHexDigit = 4,  // 0-9, a-f, A-F
  kAlpha = 8,     // a-z, A-Z
};

constexpr std::array<uint8_t, 256> MakeClasses() {
  std::array<uint8_t, 256> classes{};
  for (int c = 9; c <= 13; ++c) classes[static_cast<size_t>(c)] = kSpace;
  classes[' '] = kSpace;
  for (int c = '0'; c <= '9'; ++c) classes[static_cast<size_t>(c)] = kDigit | kHexDigit;
  for (int c = 'a'; c <= 'z'; ++c) classes[static_cast<size_t>(c)] = kAlpha;
  for (int c = 'A'; c <= 'Z'; ++c) classes[static_cast<size_t>(c)] = kAlpha;
  for (int c = 'a'; c <= 'f'; ++c) classes[static_cast<size_t>(c)] |= kHexDigit;
  for (int c = 'A'; c <= 'F'; ++c) classes[static_cast<size_t>(c)] |= kHexDigit;
  return classes;
}
inline constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

constexpr bool IsSpace(unsigned char c) { return (kClasses[c] & kSpace) != 0; }
constexpr bool IsSpace(char c) { return IsSpace(static_cast<unsigned char>(c)); }
constexpr bool IsDigit(unsigned char c) { return (kClasses[c] & kDigit) != 0; }
constexpr bool IsDigit(char c) { return IsDigit(static_cast<unsigned char>(c)); }
constexpr bool IsHexDigit(unsigned char c) { return (kClasses[c] & kHexDigit) != 0; }
constexpr bool IsAlpha(unsigned char c) { return (kClasses[c] & kAlpha) != 0; }

constexpr unsigned char ToUpper(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}
constexpr unsigned char ToLower(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// ToUpper as a table, for loops that fold every byte they read.
constexpr std::array<unsigned char, 256> MakeUpperTable() {
  std::array<unsigned char, 256> upper{};
  for (size_t c = 0; c < 256; ++c) upper[c] = ToUpper(static_cast<unsigned char>(c));
  return upper;
}
inline constexpr std::array<unsigned char, 256> kUpper = MakeUpperTable();

// Whether a and b are equal without regard to ASCII case; with b known at
// compile time this is one compare (of a, or of a with bit 5 clear).
constexpr bool SameLetter(unsigned char a, unsigned char b) {
  const unsigned char upper = ToUpper(b);
  if (upper >= 'A' && upper <= 'Z') return (a & 0xDF) == upper;
  return a == b;
}

constexpr bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (kUpper[static_cast<unsigned char>(a[i])] != kUpper[static_cast<unsigned char>(b[i])]) {
      return false;
    }
  }
  return true;
}

constexpr bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// Whole NUL-terminated strings compared without regard to case; a null
// pointer equals nothing.
constexpr bool EqualsNoCase(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return false;
  for (; *a != 0 && *b != 0; ++a, ++b) {
    if (kUpper[static_cast<unsigned char>(*a)] != kUpper[static_cast<unsigned char>(*b)]) {
      return false;
    }
  }
  return *a == 0 && *b == 0;
}

// Whether the NUL-terminated `text` begins with `prefix`, case ignored; a
// null text begins with nothing. Reads no further than text's NUL. Inline,
// so that a literal prefix's case folds away.
constexpr bool StartsWithNoCase(const char* text, std::string_view prefix) {
  if (text == nullptr) return false;
  for (char p : prefix) {
    if (!SameLetter(static_cast<unsigned char>(*text), static_cast<unsigned char>(p))) {
      return false;
    }
    ++text;
  }
  return true;
}

}  // namespace kelp::ascii
