// The sixteen-byte scans of the tokenizer and the text writer: each reads
// exactly 16 bytes at p (the caller checks that they are readable) and
// answers with a mask whose bit i stands for byte i.
//
// With SSE2 each call is a few vector instructions. Every call has a plain
// twin (the ...Plain functions, always compiled) that gives the same answer
// byte by byte; building with KELP_NO_SIMD, or for a machine without SSE2,
// makes the plain twins the calls, so the scanning loops around them are
// the same in both builds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && !defined(KELP_NO_SIMD)
#define KELP_SCAN16_SSE2 1
#include <emmintrin.h>
#endif

namespace kelp::scan16 {

inline constexpr size_t kWidth = 16;

// Bytes that the text writer stores unchanged whatever its flags say, in any
// text state that keeps text: valid page text, not whitespace, and neither
// '<' nor '&' (which the source readers treat specially) nor NUL.
constexpr std::array<bool, 256> MakePlainBytes() {
  std::array<bool, 256> plain{};
  for (int c = 0; c < 256; ++c) {
    const bool valid = (c >= 33 && c <= 126) || (c >= 130 && c <= 140) ||
                       (c >= 145 && c <= 156) || c >= 159;
    plain[static_cast<size_t>(c)] = valid && c != '<' && c != '&';
  }
  return plain;
}
inline constexpr std::array<bool, 256> kPlainBytes = MakePlainBytes();

// The whitespace page text may hold and that folds to one space: tab, line
// feed, carriage return and space.
constexpr bool IsFoldingSpace(unsigned char c) { return c == 9 || c == 10 || c == 13 || c == 32; }

// What FoldSpaces reports of a block.
struct FoldMasks {
  unsigned spaces;     // tab, line feed, carriage return, space
  unsigned lineFeeds;
};

// ---- Plain twins ----------------------------------------------------------

// Bytes equal to any of a, b, c, d.
inline unsigned MatchAny4Plain(const char* p, char a, char b, char c, char d) {
  unsigned mask = 0;
  for (size_t i = 0; i < kWidth; ++i) {
    const char x = p[i];
    if (x == a || x == b || x == c || x == d) mask |= 1u << i;
  }
  return mask;
}

// Bytes not in kPlainBytes.
inline unsigned NonPlainPlain(const char* p) {
  unsigned mask = 0;
  for (size_t i = 0; i < kWidth; ++i) {
    if (!kPlainBytes[static_cast<unsigned char>(p[i])]) mask |= 1u << i;
  }
  return mask;
}

// Writes the 16 bytes at p to out with each folding space as ' '.
inline FoldMasks FoldSpacesPlain(const char* p, uint8_t* out) {
  FoldMasks masks = {0, 0};
  for (size_t i = 0; i < kWidth; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    const bool space = IsFoldingSpace(c);
    if (space) masks.spaces |= 1u << i;
    if (c == 10) masks.lineFeeds |= 1u << i;
    out[i] = space ? ' ' : c;
  }
  return masks;
}

// ---- The calls -------------------------------------------------------------

#if defined(KELP_SCAN16_SSE2)

inline __m128i Load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline unsigned Mask(__m128i hits) { return static_cast<unsigned>(_mm_movemask_epi8(hits)); }

inline __m128i EqualsAny4(__m128i v, char a, char b, char c, char d) {
  return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(a)), _mm_cmpeq_epi8(v, _mm_set1_epi8(b))),
                      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(c)), _mm_cmpeq_epi8(v, _mm_set1_epi8(d))));
}

// Bytes equal to any of four, the four spread once (made outside a loop).
class Any4 {
 public:
  Any4(char a, char b, char c, char d)
      : a_(_mm_set1_epi8(a)), b_(_mm_set1_epi8(b)), c_(_mm_set1_epi8(c)), d_(_mm_set1_epi8(d)) {}
  unsigned operator()(const char* p) const {
    const __m128i v = Load(p);
    return Mask(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, a_), _mm_cmpeq_epi8(v, b_)),
                             _mm_or_si128(_mm_cmpeq_epi8(v, c_), _mm_cmpeq_epi8(v, d_))));
  }

 private:
  __m128i a_, b_, c_, d_;
};

// Not plain: 0..32, '&', '<', 127, and above 127 the invalid 128..129,
// 141..144 and 157..158.
inline unsigned NonPlain(const char* p) {
  const __m128i v = Load(p);
  const __m128i space = _mm_set1_epi8(32);
  __m128i hit = _mm_cmpeq_epi8(_mm_max_epu8(v, space), space);  // <= 32
  hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8('<')));
  hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8('&')));
  hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(127)));
  if (_mm_movemask_epi8(v) != 0) {
    // c in [low, low + span]: c - low, wrapped, is at most span.
    const auto inRange = [&v](int low, int span) {
      const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(low)));
      return _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(static_cast<char>(span))), d);
    };
    hit = _mm_or_si128(hit, inRange(128, 1));
    hit = _mm_or_si128(hit, inRange(141, 3));
    hit = _mm_or_si128(hit, inRange(157, 1));
  }
  return Mask(hit);
}

inline FoldMasks FoldSpaces(const char* p, uint8_t* out) {
  const __m128i v = Load(p);
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i lf = _mm_cmpeq_epi8(v, _mm_set1_epi8(10));
  const __m128i white = EqualsAny4(v, 9, 10, 13, ' ');
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                   _mm_or_si128(_mm_andnot_si128(white, v), _mm_and_si128(white, space)));
  return {Mask(white), Mask(lf)};
}

#else

class Any4 {
 public:
  Any4(char a, char b, char c, char d) : a_(a), b_(b), c_(c), d_(d) {}
  unsigned operator()(const char* p) const { return MatchAny4Plain(p, a_, b_, c_, d_); }

 private:
  char a_, b_, c_, d_;
};
inline unsigned NonPlain(const char* p) { return NonPlainPlain(p); }
inline FoldMasks FoldSpaces(const char* p, uint8_t* out) { return FoldSpacesPlain(p, out); }

#endif

// Copies the 16 bytes at p to out.
inline void Copy(const char* p, void* out) { std::memcpy(out, p, kWidth); }

// Index of the lowest set bit of a non-zero mask.
inline unsigned FirstBit(unsigned mask) { return static_cast<unsigned>(__builtin_ctz(mask)); }

}  // namespace kelp::scan16
