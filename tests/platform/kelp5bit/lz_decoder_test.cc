#include "kelp5bit/LzDecoder.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kelp5bit;

namespace {

using Bytes = std::vector<uint8_t>;

// Builds token streams by hand with the format's codes.
class Tokens {
 public:
  Tokens() : out_(buf_, sizeof buf_) {}
  Tokens& Literal(uint8_t b) {
    PageCodes().main.Encode(out_, b);
    return *this;
  }
  Tokens& Match(uint32_t length, uint32_t distance) {
    const SlotValue l = ToSlot(length - kMinMatch, kLengthDirectBits);
    PageCodes().main.Encode(out_, static_cast<int>(kMatchSymbolBase + l.slot));
    out_.Put(l.extra, l.extraBits);
    const SlotValue d = ToSlot(distance - 1, kDistanceDirectBits);
    PageCodes().distance.Encode(out_, static_cast<int>(d.slot));
    out_.Put(d.extra, d.extraBits);
    return *this;
  }
  Tokens& Repeat(uint32_t length) {
    const SlotValue l = ToSlot(length - kMinMatch, kLengthDirectBits);
    PageCodes().main.Encode(out_, static_cast<int>(kRepeatSymbolBase + l.slot));
    out_.Put(l.extra, l.extraBits);
    return *this;
  }
  Bytes Finish() {
    size_t size = 0;
    EXPECT_TRUE(out_.Finish(&size));
    return Bytes(buf_, buf_ + size);
  }

 private:
  uint8_t buf_[4096];
  BitWriter out_;
};

// Decodes exactly size bytes with the page codes; false on failure.
bool Decode(const Bytes& bits, size_t size, Bytes* out,
            uint32_t initialRepeat = kPageInitialRepeat) {
  out->assign(size, 0xEE);
  BitReader in(bits.data(), bits.size());
  return UnpackLzTokens(in, out->data(), size, PageCodes(), initialRepeat) &&
         in.AtCleanEnd();
}

TEST(LzDecoder, DecodesEachTokenKind) {
  // "ab" + match(3, 2) -> "ababa"; repeat(2) at distance 2 -> "ababab" + "ab";
  // the initial repeat distance 1 on a fresh stream repeats the last byte.
  Bytes out;
  ASSERT_TRUE(
      Decode(Tokens().Literal('a').Literal('b').Match(3, 2).Repeat(2).Finish(),
             7, &out));
  EXPECT_EQ(out, (Bytes{'a', 'b', 'a', 'b', 'a', 'b', 'a'}));
  ASSERT_TRUE(Decode(Tokens().Literal('z').Repeat(4).Finish(), 5, &out));
  EXPECT_EQ(out, Bytes(5, 'z'));
  // With a starting repeat distance of 3, a repeat copies from 3 back.
  ASSERT_TRUE(
      Decode(Tokens().Literal('x').Literal('y').Literal('z').Repeat(4).Finish(),
             7, &out, 3));
  EXPECT_EQ(out, (Bytes{'x', 'y', 'z', 'x', 'y', 'z', 'x'}));
  EXPECT_FALSE(Decode(Tokens().Literal('x').Literal('y').Repeat(2).Finish(), 4,
                      &out, 3));
}

TEST(LzDecoder, LongLengthsAndDistancesUseExtraBits) {
  Bytes expected(1, 'q');
  for (int k = 0; k < 999; ++k) expected.push_back(static_cast<uint8_t>(k * 7));
  Tokens t;
  t.Literal('q');
  for (int k = 0; k < 999; ++k) t.Literal(static_cast<uint8_t>(k * 7));
  t.Match(700, 1000);
  for (int k = 0; k < 700; ++k) expected.push_back(expected[k]);
  Bytes out;
  ASSERT_TRUE(Decode(t.Finish(), expected.size(), &out));
  EXPECT_EQ(out, expected);
}

TEST(LzDecoder, RefusesBadReferences) {
  Bytes out;
  // Distance 3 with only two bytes decoded.
  EXPECT_FALSE(
      Decode(Tokens().Literal('a').Literal('b').Match(2, 3).Finish(), 4, &out));
  // Repeat before any byte exists.
  EXPECT_FALSE(Decode(Tokens().Repeat(2).Finish(), 2, &out));
  // A match running past the recorded size.
  EXPECT_FALSE(Decode(Tokens().Literal('a').Repeat(5).Finish(), 4, &out));
  for (size_t k = 0; k < out.size(); ++k) EXPECT_LT(k, 4u);
}

TEST(LzDecoder, RefusesStreamsEndingEarlyOrLate) {
  Bytes out;
  const Bytes bits = Tokens().Literal('a').Literal('b').Literal('c').Finish();
  EXPECT_TRUE(Decode(bits, 3, &out));
  EXPECT_FALSE(Decode(Bytes(bits.begin(), bits.end() - 1), 3, &out));
  EXPECT_FALSE(Decode(bits, 2, &out));  // bytes left over
  EXPECT_FALSE(Decode(bits, 8, &out));  // runs out of bits
}

}  // namespace
