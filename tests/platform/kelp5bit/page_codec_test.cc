/*
 * Tests the page codec end to end: Kelp5bitCompress writes into a buffer sized by
 * Kelp5BitMaxCompressBufsiz, Kelp5bitDecompressedSize reads the original size from the five-byte
 * header, and Kelp5bitDecompress rebuilds the input. The Compress and Decompress helpers wrap that
 * sequence, and Decompress also passes every stream to the reference decoder so both decoders are
 * held to one result. The remaining tests pin the exact bytes of stored and packed streams, the
 * bound arithmetic and capacity limits on both sides. They also check that null, truncated,
 * padded, relabelled and random streams are refused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kelp5bit/Kelp5Bit.h"
#include "kelp5bit_helpers.h"
#include "reference_helpers.h"

using kelp5bit_test::Bytes;

namespace {

// Compresses into a buffer of exactly the bound, so ASan catches any write
// past it; returns the stream.
Bytes Compress(const Bytes& input) {
  // The bound is the input size plus five, as the bound test pins down, so a 1000-byte input gets
  // exactly 1005 bytes of room.
  const unsigned long bound = Kelp5BitMaxCompressBufsiz(input.size());
  Bytes out(bound);
  unsigned long size = bound;
  // A failure is reported but does not stop the helper; the vector is still trimmed to whatever
  // size the call left.
  EXPECT_NE(Kelp5bitCompress(input.data(), input.size(), out.data(), &size), 0);
  EXPECT_LE(size, bound);
  out.resize(size);
  return out;
}

// Sets *ok only when the header reads, decompression succeeds and yields exactly the recorded
// size. An unreadable header returns empty without consulting the reference decoder.
Bytes Decompress(const Bytes& stream, bool* ok) {
  unsigned long original = 0;
  *ok = Kelp5bitDecompressedSize(stream.data(), stream.size(), &original) != 0;
  if (!*ok) return {};
  // The output holds exactly the recorded size, so any write past it is caught by the sanitizer.
  Bytes out(original);
  unsigned long size = original;
  *ok = Kelp5bitDecompress(stream.data(), stream.size(), out.data(), &size) !=
            0 &&
        size == original;
  // The reference decoder must read every stream the packer makes alike.
  kelp5bit_test::ExpectReferenceDecoderAgrees(kelp5bit_test::StreamKind::kPage,
                                              stream);
  return out;
}

struct Case {
  std::string name;
  Bytes input;
};

// Covers lengths 0 to 3, a long single-byte run, three seeds each of noise, markup and runs,
// inputs well past 65536 bytes, and a mix built to force far matches.
std::vector<Case> Inputs() {
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"one byte", {0x41}});
  cases.push_back({"one zero byte", {0x00}});
  cases.push_back({"two bytes", {0x01, 0x71}});
  cases.push_back({"empty page", {0x00, 0x01, 0x71}});
  cases.push_back({"same byte 100000 times", Bytes(100000, 0x20)});
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    cases.push_back({"noise 1000 #" + std::to_string(seed),
                     kelp5bit_test::RandomBytes(1000, seed)});
    cases.push_back({"markup 3000 #" + std::to_string(seed),
                     kelp5bit_test::MarkupPage(3000, seed)});
    cases.push_back({"runs 5000 #" + std::to_string(seed),
                     kelp5bit_test::Runs(5000, seed, 40)});
  }
  cases.push_back({"noise 70000", kelp5bit_test::RandomBytes(70000, 9)});
  cases.push_back({"markup 70000", kelp5bit_test::MarkupPage(70000, 9)});
  cases.push_back({"markup 300000", kelp5bit_test::MarkupPage(300000, 10)});
  cases.push_back({"long runs 200000", kelp5bit_test::Runs(200000, 11, 3000)});
  // Text then noise then the same text: matches far back across blocks.
  Bytes mixed = kelp5bit_test::MarkupPage(20000, 12);
  const Bytes noise = kelp5bit_test::RandomBytes(30000, 13);
  // Copies the text before the inserts below grow mixed, so the tail repeats the first 20000 bytes
  // starting 50000 bytes after them.
  const Bytes text = mixed;
  mixed.insert(mixed.end(), noise.begin(), noise.end());
  mixed.insert(mixed.end(), text.begin(), text.end());
  cases.push_back({"text noise text", mixed});
  return cases;
}

TEST(PageCodec, RoundTripsEveryInputWithinTheBound) {
  for (const Case& c : Inputs()) {
    SCOPED_TRACE(c.name);
    const Bytes stream = Compress(c.input);
    // Packed or stored, every stream must fit within the input plus the five-byte header. An
    // ASSERT here ends the whole test, not just this case.
    ASSERT_LE(stream.size(), c.input.size() + 5);
    bool ok = false;
    EXPECT_EQ(Decompress(stream, &ok), c.input);
    EXPECT_TRUE(ok);
  }
}

TEST(PageCodec, PacksPagesAndRepeatsSmallerThanTheyAre) {
  const Bytes page = kelp5bit_test::MarkupPage(20000, 5);
  // 20000 bytes of markup must pack below 10000 bytes.
  EXPECT_LT(Compress(page).size(), page.size() / 2);
  // 100000 identical bytes must take fewer than 20 bytes, header included.
  EXPECT_LT(Compress(Bytes(100000, 0x20)).size(), 20u);
}

TEST(PageCodec, NoiseFallsBackToTheStoredForm) {
  const Bytes noise = kelp5bit_test::RandomBytes(4096, 3);
  const Bytes stream = Compress(noise);
  // 4096 random bytes do not pack, so the stream is the stored form: the header followed by the
  // input unchanged.
  ASSERT_EQ(stream.size(), 4096u + 5);
  // Mode byte 0 is followed by 4096, which is 0x1000, as a big-endian size, matching the layout
  // the stream header test checks.
  EXPECT_EQ(Bytes(stream.begin(), stream.begin() + 5),
            (Bytes{0x00, 0x00, 0x00, 0x10, 0x00}));
  EXPECT_EQ(Bytes(stream.begin() + 5, stream.end()), noise);
}

TEST(PageCodec, StoredStreamsByteForByte) {
  // Empty input is a bare header recording size 0. One byte gives size 1 followed by the byte
  // itself.
  EXPECT_EQ(Compress({}), (Bytes{0x00, 0x00, 0x00, 0x00, 0x00}));
  EXPECT_EQ(Compress({0x41}), (Bytes{0x00, 0x00, 0x00, 0x00, 0x01, 0x41}));
}

// The worked example of the format documentation: nine literals, a match of
// length 4 at distance 9 ("red "), the literal 'c', and a repeat match of
// length 2 at that same distance ("at").
TEST(PageCodec, PackedStreamByteForByte) {
  const std::string text = "red hat, red cat";
  const Bytes input(text.begin(), text.end());
  EXPECT_EQ(Compress(input),
            (Bytes{0x01, 0x00, 0x00, 0x00, 0x10, 0x60, 0xD4, 0x19, 0x50, 0xEC,
                   0x00, 0x5F, 0x0A, 0x78, 0x80}));
}

TEST(PageCodec, BoundIsSizePlusFiveAndSaturates) {
  EXPECT_EQ(Kelp5BitMaxCompressBufsiz(0), 5u);
  EXPECT_EQ(Kelp5BitMaxCompressBufsiz(1000), 1005u);
  // (~0ul - 2) + 5 would wrap past the largest value, so the bound clamps to ~0ul.
  EXPECT_EQ(Kelp5BitMaxCompressBufsiz(~0ul - 2), ~0ul);
}

TEST(PageCodec, WritesOnlyWithinTheCapacityGiven) {
  for (const Bytes& input : {kelp5bit_test::MarkupPage(5000, 21),
                             kelp5bit_test::RandomBytes(300, 22)}) {
    const Bytes stream = Compress(input);
    // Exactly the needed room works.
    Bytes exact(stream.size());
    unsigned long size = exact.size();
    ASSERT_NE(Kelp5bitCompress(input.data(), input.size(), exact.data(), &size),
              0);
    EXPECT_EQ(Bytes(exact.begin(), exact.begin() + size), stream);
    // Every smaller capacity fails without touching bytes past it.
    for (unsigned long capacity : {stream.size() - 1, stream.size() / 2,
                                   size_t{5}, size_t{4}, size_t{0}}) {
      // Sixteen 0xEE bytes past each capacity turn any stray write into a visible change.
      Bytes small(capacity + 16, 0xEE);
      unsigned long room = capacity;
      EXPECT_EQ(
          Kelp5bitCompress(input.data(), input.size(), small.data(), &room), 0);
      // A refused call must leave the capacity value untouched.
      EXPECT_EQ(room, capacity);
      for (size_t k = capacity; k < small.size(); ++k)
        ASSERT_EQ(small[k], 0xEE);
    }
  }
}

TEST(PageCodec, RefusesNullArgumentsAndOversizedInput) {
  Bytes out(16);
  unsigned long size = out.size();
  const uint8_t byte = 0;
  EXPECT_EQ(Kelp5bitCompress(nullptr, 1, out.data(), &size), 0);
  EXPECT_EQ(Kelp5bitCompress(&byte, 1, nullptr, &size), 0);
  EXPECT_EQ(Kelp5bitCompress(&byte, 1, out.data(), nullptr), 0);
  // Null input is accepted when the length is zero.
  EXPECT_NE(Kelp5bitCompress(nullptr, 0, out.data(), &size), 0);
  size = out.size();
  // 2^32 bytes cannot be recorded in the header's four size bytes, so the call must refuse. Only
  // one real byte lies behind the pointer.
  EXPECT_EQ(Kelp5bitCompress(&byte, 0x100000000ul, out.data(), &size), 0);
  EXPECT_EQ(Kelp5bitDecompress(nullptr, 5, out.data(), &size), 0);
}

TEST(PageCodec, DecompressRefusesTooSmallAnOutput) {
  const Bytes input = kelp5bit_test::MarkupPage(4000, 31);
  const Bytes stream = Compress(input);
  Bytes out(input.size() + 16, 0xEE);
  // The capacity is one byte below the recorded size. The call must fail and leave every byte from
  // there on as 0xEE.
  unsigned long size = input.size() - 1;
  EXPECT_EQ(Kelp5bitDecompress(stream.data(), stream.size(), out.data(), &size),
            0);
  for (size_t k = input.size() - 1; k < out.size(); ++k)
    ASSERT_EQ(out[k], 0xEE);
}

TEST(PageCodec, DecompressRefusesEveryTruncation) {
  for (const Bytes& input : {kelp5bit_test::MarkupPage(2000, 41),
                             kelp5bit_test::RandomBytes(100, 42), Bytes{}}) {
    const Bytes stream = Compress(input);
    // Tries every proper prefix. For the empty input that is cuts 0 to 4, all inside the header.
    for (size_t cut = 0; cut < stream.size(); ++cut) {
      // A separate allocation of exactly cut bytes: any read past is caught.
      const Bytes part(stream.begin(), stream.begin() + cut);
      Bytes out(input.size() + 1);
      unsigned long size = out.size();
      EXPECT_EQ(Kelp5bitDecompress(part.data(), part.size(), out.data(), &size),
                0)
          << "cut at " << cut;
    }
  }
}

TEST(PageCodec, DecompressRefusesExtraBytesAndUnknownModes) {
  Bytes stream = Compress(kelp5bit_test::MarkupPage(1000, 51));
  // A single trailing byte after a valid stream must make it unacceptable.
  stream.push_back(0x00);
  Bytes out(2000);
  unsigned long size = out.size();
  EXPECT_EQ(Kelp5bitDecompress(stream.data(), stream.size(), out.data(), &size),
            0);
  stream.pop_back();
  // Replacing only the mode byte must make both the decompressor and the size query fail.
  for (uint8_t mode : {0x02, 0x03, 0x80, 0xFF}) {
    Bytes changed = stream;
    changed[0] = mode;
    size = out.size();
    EXPECT_EQ(
        Kelp5bitDecompress(changed.data(), changed.size(), out.data(), &size),
        0);
    unsigned long original = 0;
    EXPECT_EQ(
        Kelp5bitDecompressedSize(changed.data(), changed.size(), &original), 0);
  }
}

TEST(PageCodec, GarbageNeverCrashesTheDecompressor) {
  // Random streams and single-bit flips of a good stream: each either fails
  // or produces exactly the recorded size, never reading or writing outside.
  const Bytes good = Compress(kelp5bit_test::MarkupPage(3000, 61));
  std::vector<Bytes> streams;
  for (uint32_t seed = 0; seed < 300; ++seed) {
    Bytes s = kelp5bit_test::RandomBytes(5 + seed % 200, seed);
    // Mode 1 starts packed streams, as in the byte-exact example. Zeroing the two high bytes of
    // the big-endian size keeps the recorded size below 65536, so the output buffers stay small.
    s[0] = 0x01;
    s[1] = s[2] = 0;
    streams.push_back(s);
  }
  // Flips start after the 40 header bits, so the size query still succeeds. A step of 7 shifts the
  // flipped position within each successive byte.
  for (size_t bit = 8 * 5; bit < good.size() * 8; bit += 7) {
    Bytes s = good;
    // Bit 0 of each byte is its most significant bit, 0x80.
    s[bit / 8] ^= static_cast<uint8_t>(0x80 >> (bit % 8));
    streams.push_back(s);
  }
  for (const Bytes& s : streams) {
    unsigned long original = 0;
    ASSERT_NE(Kelp5bitDecompressedSize(s.data(), s.size(), &original), 0);
    Bytes out(original);
    unsigned long size = original;
    // Failure is allowed, but success must fill exactly the recorded size.
    if (Kelp5bitDecompress(s.data(), s.size(), out.data(), &size) != 0) {
      EXPECT_EQ(size, original);
    }
  }
}

TEST(PageCodec, DecompressedSizeReadsTheHeader) {
  const Bytes stream = Compress(kelp5bit_test::MarkupPage(1234, 71));
  unsigned long original = 0;
  ASSERT_NE(Kelp5bitDecompressedSize(stream.data(), stream.size(), &original),
            0);
  EXPECT_EQ(original, 1234u);
  // Four bytes are one short of the header, so no size can be read.
  EXPECT_EQ(Kelp5bitDecompressedSize(stream.data(), 4, &original), 0);
}

}  // namespace
