/*
 * Round-trip and format tests for the bitmap codec: Kelp5BitRawTernToCompressedBits packs a device
 * bitmap, Kelp5BitCompressedBitsSize reads the original length from a stream, and
 * Kelp5BitCompressedBitsToRawTern restores it. Compress sizes its buffer with
 * Kelp5bitTernImgMaxCompressSize from the header, and Decompress also runs every stream through
 * the reference decoder. Beyond round trips, the tests pin the stored form used for noise, one
 * packed stream byte for byte, the bound, and the refusal of short inputs, small buffers and
 * truncated or damaged streams.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelp5bit/Kelp5Bit.h"
#include "kelp5bit_helpers.h"
#include "reference_helpers.h"

using kelp5bit_test::Bytes;

namespace {

// Big-endian 16-bit field; in the worked example below offset 2 holds the height 3 and offset 4
// the 4 bytes a row.
uint16_t Field(const Bytes& bitmap, size_t at) {
  return static_cast<uint16_t>(bitmap[at] << 8 | bitmap[at + 1]);
}

// Compresses with exactly the bound as capacity, as the pipeline does.
Bytes Compress(const Bytes& bitmap) {
  // Row bytes come first, then height; the bound is 21 plus their product.
  const unsigned long bound =
      Kelp5bitTernImgMaxCompressSize(Field(bitmap, 4), Field(bitmap, 2));
  Bytes out(bound);
  unsigned long size = bound;
  EXPECT_NE(Kelp5BitRawTernToCompressedBits(bitmap.data(), bitmap.size(),
                                            out.data(), &size),
            0);
  // The packer must never report more than the capacity it was given.
  EXPECT_LE(size, bound);
  out.resize(size);
  return out;
}

Bytes Decompress(const Bytes& stream, bool* ok) {
  unsigned long original = 0;
  *ok =
      Kelp5BitCompressedBitsSize(stream.data(), stream.size(), &original) != 0;
  if (!*ok) return {};
  Bytes out(original);
  unsigned long size = original;
  *ok = Kelp5BitCompressedBitsToRawTern(stream.data(), stream.size(),
                                        out.data(), &size) != 0 &&
        size == original;
  // The reference decoder must read every stream the packer makes alike.
  kelp5bit_test::ExpectReferenceDecoderAgrees(kelp5bit_test::StreamKind::kBitmap,
                                              stream);
  return out;
}

TEST(BitmapCodec, RoundTripsEveryShapeWithinTheBound) {
  // Widths on both sides of byte boundaries, zero-sized shapes included; the seed width * 31 +
  // height changes the content from shape to shape.
  for (uint16_t width : {0, 1, 7, 8, 9, 17, 100, 153, 160}) {
    for (uint16_t height : {0, 1, 2, 31, 160}) {
      for (uint8_t bpp : {1, 2}) {
        for (int style = 0; style < 4; ++style) {
          SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) +
                       " bpp " + std::to_string(bpp) + " style " +
                       std::to_string(style));
          const Bytes bitmap = kelp5bit_test::Bitmap(width, height, bpp, style,
                                                     width * 31 + height);
          const Bytes stream = Compress(bitmap);
          bool ok = false;
          EXPECT_EQ(Decompress(stream, &ok), bitmap);
          EXPECT_TRUE(ok);
        }
      }
    }
  }
}

TEST(BitmapCodec, BlankAndSimpleImagesShrink) {
  const Bytes blank = kelp5bit_test::Bitmap(153, 160, 2, 0, 1);
  // 6416 bytes of blank input must shrink below 50.
  EXPECT_LT(Compress(blank).size(), 50u);  // 16 + 40 * 160 bytes
  const Bytes shapes = kelp5bit_test::Bitmap(153, 160, 2, 2, 2);
  EXPECT_LT(Compress(shapes).size(), shapes.size() / 4);
}

TEST(BitmapCodec, NoiseIsStoredWithFiveBytesOfHeader) {
  const Bytes noise = kelp5bit_test::Bitmap(100, 50, 2, 1, 3);
  const Bytes stream = Compress(noise);
  // Noise is not packed: the stream is a 0x00 kind byte, four more bytes, then the bitmap
  // unchanged, 21 + rowBytes x height in all.
  ASSERT_EQ(stream.size(), noise.size() + 5);
  EXPECT_EQ(stream[0], 0x00);
  EXPECT_EQ(Bytes(stream.begin() + 5, stream.end()), noise);
}

// The worked example of the format documentation: 16 x 3 pixels, 2 bits
// each, 4 bytes a row, the same row three times. Four literals, then one
// repeat of 8 bytes at the starting repeat distance (the row width).
TEST(BitmapCodec, PackedStreamByteForByte) {
  // Header: width 16, height 3, 4 bytes a row, 2 bits a pixel at offset 8; then the row 0F FF FF
  // F0 three times, 28 bytes in all.
  const Bytes bitmap = {0x00, 0x10, 0x00, 0x03, 0x00, 0x04, 0x01,
                        0x02, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                        0x00, 0x00, 0x0F, 0xFF, 0xFF, 0xF0, 0x0F,
                        0xFF, 0xFF, 0xF0, 0x0F, 0xFF, 0xFF, 0xF0};
  // Kind 0x02, the length 28 (0x1C) as 4 big-endian bytes, the 16 header bytes copied unchanged,
  // then 6 bytes of codes.
  const Bytes expected = {0x02, 0x00, 0x00, 0x00, 0x1C, 0x00, 0x10, 0x00, 0x03,
                          0x00, 0x04, 0x01, 0x02, 0x02, 0x00, 0x00, 0x00, 0x00,
                          0x00, 0x00, 0x00, 0xDE, 0x5F, 0xBF, 0xC8, 0xFB, 0x60};
  EXPECT_EQ(Compress(bitmap), expected);
}

TEST(BitmapCodec, BoundIsTheStoredSize) {
  // 21 bytes of framing plus row bytes times height, so 40 x 160 gives 6421, even at the largest
  // 16-bit fields.
  EXPECT_EQ(Kelp5bitTernImgMaxCompressSize(0, 0), 21u);
  EXPECT_EQ(Kelp5bitTernImgMaxCompressSize(40, 160), 21u + 6400);
  EXPECT_EQ(Kelp5bitTernImgMaxCompressSize(65535, 65535),
            21ul + 65535ul * 65535ul);
}

TEST(BitmapCodec, TrailingBytesAreKept) {
  Bytes bitmap = kelp5bit_test::Bitmap(20, 10, 2, 2, 4);
  // Three bytes beyond what the header describes must survive the round trip; bitmap size + 5 is
  // room for the stored form.
  bitmap.insert(bitmap.end(), {0xAB, 0xCD, 0xEF});
  Bytes out(bitmap.size() + 5);
  unsigned long size = out.size();
  ASSERT_NE(Kelp5BitRawTernToCompressedBits(bitmap.data(), bitmap.size(),
                                            out.data(), &size),
            0);
  out.resize(size);
  bool ok = false;
  EXPECT_EQ(Decompress(out, &ok), bitmap);
  EXPECT_TRUE(ok);
}

TEST(BitmapCodec, RefusesBitmapsShorterThanTheirHeaderSays) {
  Bytes bitmap = kelp5bit_test::Bitmap(20, 10, 2, 2, 5);
  // One byte short of 16 + rowBytes x height; 15 bytes cannot hold the header, and a null input is
  // refused as well.
  bitmap.pop_back();
  Bytes out(bitmap.size() + 100);
  unsigned long size = out.size();
  EXPECT_EQ(Kelp5BitRawTernToCompressedBits(bitmap.data(), bitmap.size(),
                                            out.data(), &size),
            0);
  EXPECT_EQ(
      Kelp5BitRawTernToCompressedBits(bitmap.data(), 15, out.data(), &size), 0);
  EXPECT_EQ(Kelp5BitRawTernToCompressedBits(nullptr, 16, out.data(), &size), 0);
}

TEST(BitmapCodec, WritesOnlyWithinTheCapacityGiven) {
  for (int style : {1, 2}) {
    const Bytes bitmap = kelp5bit_test::Bitmap(60, 40, 2, style, 6);
    const Bytes stream = Compress(bitmap);
    // From one byte short of the real stream down to 3 bytes, the 21 bytes of framing among them;
    // each capacity must be refused.
    for (unsigned long capacity :
         {stream.size() - 1, stream.size() / 2, size_t{21}, size_t{3}}) {
      // Eight guard bytes of 0xEE past the capacity must come back untouched.
      Bytes small(capacity + 8, 0xEE);
      unsigned long room = capacity;
      EXPECT_EQ(Kelp5BitRawTernToCompressedBits(bitmap.data(), bitmap.size(),
                                                small.data(), &room),
                0);
      for (size_t k = capacity; k < small.size(); ++k)
        ASSERT_EQ(small[k], 0xEE);
    }
  }
}

TEST(BitmapCodec, DecompressRefusesTruncationGarbageAndPageStreams) {
  const Bytes bitmap = kelp5bit_test::Bitmap(40, 30, 2, 2, 7);
  const Bytes stream = Compress(bitmap);
  // The packed kind 0x02 is required here, not the stored kind 0x00.
  ASSERT_EQ(stream[0], 0x02);
  // Every strict prefix, the empty one included, must be refused.
  for (size_t cut = 0; cut < stream.size(); ++cut) {
    const Bytes part(stream.begin(), stream.begin() + cut);
    Bytes out(bitmap.size());
    unsigned long size = out.size();
    EXPECT_EQ(Kelp5BitCompressedBitsToRawTern(part.data(), part.size(),
                                              out.data(), &size),
              0)
        << cut;
  }
  // A page stream is not a bitmap stream.
  Bytes page = stream;
  // Kind 0x01 is refused by the bitmap decoder even with an intact body.
  page[0] = 0x01;
  Bytes out(bitmap.size());
  unsigned long size = out.size();
  EXPECT_EQ(Kelp5BitCompressedBitsToRawTern(page.data(), page.size(),
                                            out.data(), &size),
            0);
  // A header that claims more rows than the recorded size holds.
  Bytes tall = stream;
  // Offset 5 + 3 is the low byte of the copied height; 0xFF turns 30 rows into 255 while the
  // recorded size stays the same.
  tall[5 + 3] = 0xFF;
  size = out.size();
  EXPECT_EQ(Kelp5BitCompressedBitsToRawTern(tall.data(), tall.size(),
                                            out.data(), &size),
            0);
  // Bit flips and random bodies: failure or exactly the recorded size.
  for (size_t bit = 8 * 21; bit < stream.size() * 8; bit += 3) {
    Bytes s = stream;
    s[bit / 8] ^= static_cast<uint8_t>(0x80 >> (bit % 8));
    Bytes o(bitmap.size());
    unsigned long n = o.size();
    if (Kelp5BitCompressedBitsToRawTern(s.data(), s.size(), o.data(), &n) !=
        0) {
      EXPECT_EQ(n, bitmap.size());
    }
  }
  for (uint32_t seed = 0; seed < 200; ++seed) {
    // Intact framing followed by 0 to 299 random bytes.
    Bytes s(stream.begin(), stream.begin() + 21);
    const Bytes body = kelp5bit_test::RandomBytes(seed % 300, seed);
    s.insert(s.end(), body.begin(), body.end());
    Bytes o(bitmap.size());
    unsigned long n = o.size();
    if (Kelp5BitCompressedBitsToRawTern(s.data(), s.size(), o.data(), &n) !=
        0) {
      EXPECT_EQ(n, bitmap.size());
    }
  }
}

TEST(BitmapCodec, DecompressRefusesTooSmallAnOutput) {
  const Bytes bitmap = kelp5bit_test::Bitmap(40, 30, 2, 2, 8);
  const Bytes stream = Compress(bitmap);
  Bytes out(bitmap.size());
  // One byte below the recorded size must be refused.
  unsigned long size = bitmap.size() - 1;
  EXPECT_EQ(Kelp5BitCompressedBitsToRawTern(stream.data(), stream.size(),
                                            out.data(), &size),
            0);
}

}  // namespace
