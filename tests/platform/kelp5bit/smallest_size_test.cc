#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelp5bit/Kelp5Bit.h"
#include "kelp5bit_helpers.h"

using kelp5bit_test::Bytes;

namespace {

TEST(SmallestCompressedSize, KnownAnswers) {
  // The cheapest bytes of both formats are repeats of the longest length
  // slot: 65537 bytes for a 14-bit code and 14 extra bits. A record of
  // 65481 bytes holds the 5-byte header and 65476 * 8 = 523808 bits, that
  // is at most 523808 * 65537 / 28 = 1226028746.3 bytes.
  const struct {
    unsigned long size;
    unsigned long smallest;
  } cases[] = {
      {0, 5},
      {1, 6},                     // one bit, one byte
      {65537, 9},                 // 28 bits
      {65537 * 2 + 1, 13},        // 57 bits
      {1226028746, 65481},        // still fits a record
      {1226028747, 65482},        // never does
      {0xFFFFFFFFul, 229378},     // the largest input
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Kelp5bitSmallestCompressedSize(c.size), c.smallest) << c.size;
  }
}

TEST(SmallestCompressedSize, NoInputPacksBelowIt) {
  const std::string text = "Kelp pages are small. Kelp pages are small!";
  const Bytes inputs[] = {
      Bytes(200000, 'x'),  // the cheapest input there is
      Bytes(200000, 0x00),
      Bytes(text.begin(), text.end()),
      kelp5bit_test::MarkupPage(100000, 3),
      kelp5bit_test::RandomBytes(5000, 9),
  };
  for (const Bytes& input : inputs) {
    Bytes out(Kelp5BitMaxCompressBufsiz(input.size()));
    unsigned long size = out.size();
    ASSERT_NE(Kelp5bitCompress(input.data(), input.size(), out.data(), &size), 0);
    EXPECT_GE(size, Kelp5bitSmallestCompressedSize(input.size()));
  }
  // A run comes within a few bytes of it.
  Bytes out(Kelp5BitMaxCompressBufsiz(200000));
  unsigned long size = out.size();
  ASSERT_NE(Kelp5bitCompress(inputs[0].data(), 200000, out.data(), &size), 0);
  EXPECT_LE(size, Kelp5bitSmallestCompressedSize(200000) + 4);
}

}  // namespace
