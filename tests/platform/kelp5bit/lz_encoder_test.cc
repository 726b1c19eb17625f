#include "kelp5bit/LzEncoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelp5bit/LzDecoder.h"
#include "kelp5bit_helpers.h"

using namespace kelp5bit;
using kelp5bit_test::Bytes;

namespace {

struct Packed {
  Bytes bits;
  LzTokenStats stats;
};

Packed Pack(const Bytes& input, LzCodes codes = PageCodes(),
            uint32_t initialRepeat = kPageInitialRepeat) {
  Packed p;
  p.bits.resize(input.size() * 2 + 16);
  BitWriter out(p.bits.data(), p.bits.size());
  EXPECT_EQ(PackLzTokens(input.data(), input.size(), out, codes, initialRepeat,
                         kPageSearchDepth, &p.stats),
            PackResult::kOk);
  size_t size = 0;
  EXPECT_TRUE(out.Finish(&size));
  p.bits.resize(size);
  return p;
}

Bytes Unpack(const Bytes& bits, size_t size, LzCodes codes = PageCodes(),
             uint32_t initialRepeat = kPageInitialRepeat) {
  Bytes out(size);
  BitReader in(bits.data(), bits.size());
  EXPECT_TRUE(UnpackLzTokens(in, out.data(), size, codes, initialRepeat));
  EXPECT_TRUE(in.AtCleanEnd());
  return out;
}

uint64_t Sum(const uint64_t* counts, uint32_t from, uint32_t to) {
  uint64_t sum = 0;
  for (uint32_t s = from; s < to; ++s) sum += counts[s];
  return sum;
}

TEST(LzEncoder, ARunOfOneByteIsALiteralAndRepeats) {
  // The repeat distance starts at 1, so a run needs no distance at all; the
  // run is longer than the longest match, which takes it in two pieces.
  const Bytes run(70000, 'x');
  const Packed p = Pack(run);
  EXPECT_EQ(p.stats.main['x'], 1u);
  EXPECT_EQ(Sum(p.stats.main, kMatchSymbolBase, kRepeatSymbolBase), 0u);
  EXPECT_GE(Sum(p.stats.main, kRepeatSymbolBase, kMainSymbols), 2u);
  EXPECT_LT(p.bits.size(), 12u);
  EXPECT_EQ(Unpack(p.bits, run.size()), run);
}

TEST(LzEncoder, TheStartingRepeatDistanceCopiesRowsWithoutADistance) {
  // A row of 10 noisy bytes and three copies of it: with the repeat distance
  // starting at the row width the copies are one repeat token; starting at
  // 1 they need a match with its distance.
  Bytes rows = kelp5bit_test::RandomBytes(10, 7);
  for (int k = 0; k < 30; ++k) rows.push_back(rows[k]);
  const Packed byRows = Pack(rows, BitmapCodes(), 10);
  EXPECT_EQ(Sum(byRows.stats.main, kMatchSymbolBase, kRepeatSymbolBase), 0u);
  EXPECT_EQ(Sum(byRows.stats.main, kRepeatSymbolBase, kMainSymbols), 1u);
  EXPECT_EQ(Unpack(byRows.bits, rows.size(), BitmapCodes(), 10), rows);
  const Packed fromOne = Pack(rows, BitmapCodes(), 1);
  EXPECT_EQ(Sum(fromOne.stats.main, kMatchSymbolBase, kRepeatSymbolBase), 1u);
  EXPECT_LT(byRows.bits.size(), fromOne.bits.size());
}

TEST(LzEncoder, RepeatedPhrasesBecomeMatches) {
  std::string text;
  for (int k = 0; k < 50; ++k)
    text += "Kelp page " + std::to_string(k % 7) + ". ";
  const Bytes input(text.begin(), text.end());
  const Packed p = Pack(input);
  // After the first round of seven phrases everything is matched.
  EXPECT_GE(Sum(p.stats.main, kMatchSymbolBase, kMainSymbols), 1u);
  EXPECT_LT(Sum(p.stats.main, 0, 256), 80u);
  EXPECT_LT(p.bits.size(), input.size() / 8);
  EXPECT_EQ(Unpack(p.bits, input.size()), input);
}

TEST(LzEncoder, LongInputsCrossParseBlocksAndTheWindow) {
  // 300 KiB: many parse blocks; repeats both near and beyond the window.
  for (const Bytes& input : {kelp5bit_test::MarkupPage(300000, 3),
                             kelp5bit_test::Runs(300000, 4, 5000)}) {
    const Packed p = Pack(input);
    EXPECT_EQ(Unpack(p.bits, input.size()), input);
  }
}

TEST(LzEncoder, ChoosesTheCheaperParse) {
  // Greedy would take "abcd" at distance 12 and then only literals; the
  // cheapest parse is never larger than all literals.
  const std::string text = "abcdefgh....abcdxfgh....abcdefgh";
  const Bytes input(text.begin(), text.end());
  const Packed p = Pack(input);
  uint64_t literalBits = 0;
  for (uint8_t b : input) literalBits += PageCodes().main.length[b];
  EXPECT_LE(p.bits.size() * 8, literalBits + 7);
  EXPECT_EQ(Unpack(p.bits, input.size()), input);
}

TEST(LzEncoder, StopsOnceTheWriterOverflows) {
  const Bytes noise = kelp5bit_test::RandomBytes(100000, 5);
  Bytes small(100);
  BitWriter out(small.data(), small.size());
  EXPECT_EQ(PackLzTokens(noise.data(), noise.size(), out, PageCodes(),
                         kPageInitialRepeat, kPageSearchDepth, nullptr),
            PackResult::kNoRoom);
}

TEST(LzEncoder, EmptyInputWritesNothing) {
  const Packed p = Pack({});
  EXPECT_TRUE(p.bits.empty());
}

}  // namespace
