// The C reference decoder: its constant code tables equal the packer's, it
// reports each kind of damage, and it accepts and refuses exactly the
// streams the library does. (Every stream the round-trip tests pack is also
// run through it, by their Decompress helpers.)
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "kelp5bit/Kelp5Bit.h"
#include "kelp5bit/LzFormat.h"
#include "kelp5bit/reference/kelp5bit_decode.h"
#include "kelp5bit_helpers.h"
#include "reference_helpers.h"

using kelp5bit_test::Bytes;
using kelp5bit_test::ExpectReferenceDecoderAgrees;
using kelp5bit_test::StreamKind;

namespace {

// The C text of a code in the reference decoder's form, as it should stand
// in kelp5bit_decode.c.
template <size_t N>
std::string CTable(const kelp5bit::PrefixCode<N>& code,
                   const std::string& arrayName, const std::string& codeName) {
  // Prints the sorted symbols twelve to a line, each line indented four spaces. It then prints the
  // count of codes at each length from 0 through kMaxCodeLength, then the array name and N. This
  // is the text the failure message offers.
  std::ostringstream out;
  out << "static const uint16_t " << arrayName << "[" << N << "] = {\n";
  for (size_t k = 0; k < N; ++k) {
    out << (k % 12 == 0 ? "    " : " ") << code.sorted[k] << ","
        << (k % 12 == 11 || k + 1 == N ? "\n" : "");
  }
  out << "};\n\nconst struct kelp5bit_code " << codeName << " = {\n    {";
  for (int len = 0; len <= kelp5bit::kMaxCodeLength; ++len) {
    out << (len ? ", " : "") << code.count[len];
  }
  out << "},\n    " << arrayName << ",\n    " << N << "};\n";
  return out.str();
}

// True only when the symbol count, the count at every length and every sorted symbol all match;
// these are the same fields CTable prints.
template <size_t N>
bool SameCode(const kelp5bit::PrefixCode<N>& code,
              const kelp5bit_code& reference) {
  if (reference.symbolCount != N) return false;
  for (int len = 0; len <= kelp5bit::kMaxCodeLength; ++len) {
    if (reference.count[len] != code.count[len]) return false;
  }
  for (size_t k = 0; k < N; ++k) {
    if (reference.symbols[k] != code.sorted[k]) return false;
  }
  return true;
}

TEST(ReferenceDecoder, CodeTablesAreThePackers) {
  const struct {
    const char* kind;
    kelp5bit::LzCodes codes;
    const kelp5bit_code& main;
    const kelp5bit_code& distance;
  } kinds[] = {
      {"Page", kelp5bit::PageCodes(), kelp5bit_page_main_code,
       kelp5bit_page_distance_code},
      {"Bitmap", kelp5bit::BitmapCodes(), kelp5bit_bitmap_main_code,
       kelp5bit_bitmap_distance_code},
  };
  for (const auto& k : kinds) {
    // The first letter picks the lowercase name used in the C identifiers, e.g. "Bitmap" gives
    // kelp5bit_bitmap_main_code.
    const std::string lower = k.kind[0] == 'P' ? "page" : "bitmap";
    EXPECT_TRUE(SameCode(k.codes.main, k.main))
        << "the reference decoder's " << lower
        << " main code differs from the packer's; it should read:\n"
        << CTable(k.codes.main, std::string("k") + k.kind + "MainSymbols",
                  "kelp5bit_" + lower + "_main_code");
    EXPECT_TRUE(SameCode(k.codes.distance, k.distance))
        << "the reference decoder's " << lower
        << " distance code differs from the packer's; it should read:\n"
        << CTable(k.codes.distance,
                  std::string("k") + k.kind + "DistanceSymbols",
                  "kelp5bit_" + lower + "_distance_code");
  }
}

// The buffer gets Kelp5BitMaxCompressBufsiz bytes. size goes in as the capacity and comes back as
// the stream length, and a zero return counts as failure.
Bytes PackPage(const Bytes& input) {
  Bytes out(Kelp5BitMaxCompressBufsiz(input.size()));
  unsigned long size = out.size();
  EXPECT_NE(Kelp5bitCompress(input.data(), input.size(), out.data(), &size), 0);
  out.resize(size);
  return out;
}

// Leaves room for the bitmap plus five bytes, the mode byte and four size bytes that open each
// stream here.
Bytes PackBitmap(const Bytes& bitmap) {
  Bytes out(bitmap.size() + 5);
  unsigned long size = out.size();
  EXPECT_NE(Kelp5BitRawTernToCompressedBits(bitmap.data(), bitmap.size(),
                                            out.data(), &size),
            0);
  out.resize(size);
  return out;
}

// Changed, Cut and Plus each work on a copy, so damaging one case never alters the good streams;
// Cut needs drop no larger than the stream.
Bytes Changed(Bytes stream, size_t at, uint8_t value) {
  stream[at] = value;
  return stream;
}

Bytes Cut(const Bytes& stream, size_t drop) {
  return Bytes(stream.begin(), stream.end() - static_cast<long>(drop));
}

Bytes Plus(Bytes stream, uint8_t extra) {
  stream.push_back(extra);
  return stream;
}

TEST(ReferenceDecoder, ReportsEachKindOfDamage) {
  const Bytes page = kelp5bit_test::MarkupPage(2000, 3);
  const Bytes packedPage = PackPage(page);
  // Byte 0 is the mode: 0x01 for a packed page, 0x00 for the stored stream of noise and 0x02 for a
  // packed bitmap.
  ASSERT_EQ(packedPage[0], 0x01);
  const Bytes storedPage = PackPage(kelp5bit_test::RandomBytes(300, 4));
  ASSERT_EQ(storedPage[0], 0x00);
  const Bytes bitmap = kelp5bit_test::Bitmap(40, 30, 2, 2, 7);
  const Bytes packedBitmap = PackBitmap(bitmap);
  ASSERT_EQ(packedBitmap[0], 0x02);
  // "red hat, red cat": its last byte holds six padding bits.
  const Bytes example = {0x01, 0x00, 0x00, 0x00, 0x10, 0x60, 0xD4, 0x19,
                         0x50, 0xEC, 0x00, 0x5F, 0x0A, 0x78, 0x80};
  // Byte 7 is the high byte of the height in the 16-byte bitmap header that follows the 5-byte
  // head. Writing 0x01 there turns 30 rows (0x001E) into 0x011E, that is 286.
  const Bytes tallBitmap = Changed(packedBitmap, 5 + 2, 0x01);  // 286 rows

  // The exact recorded size succeeds, one byte more also succeeds, and one byte less is NO_ROOM.
  // The worked example records 16 in bytes 1 to 4, the length of its text.
  const struct {
    const char* name;
    StreamKind kind;
    Bytes stream;
    unsigned long capacity;
    int status;
  } cases[] = {
      {"packed page", StreamKind::kPage, packedPage, 2000, KELP5BIT_OK},
      {"packed page, room to spare", StreamKind::kPage, packedPage, 2001,
       KELP5BIT_OK},
      {"stored page", StreamKind::kPage, storedPage, 300, KELP5BIT_OK},
      {"stored stream as a bitmap", StreamKind::kBitmap, storedPage, 300,
       KELP5BIT_OK},
      {"packed bitmap", StreamKind::kBitmap, packedBitmap, bitmap.size(),
       KELP5BIT_OK},
      {"worked example", StreamKind::kPage, example, 16, KELP5BIT_OK},
      {"one byte too little room", StreamKind::kPage, packedPage, 1999,
       KELP5BIT_NO_ROOM},
      {"bitmap, one byte too little room", StreamKind::kBitmap, packedBitmap,
       bitmap.size() - 1, KELP5BIT_NO_ROOM},
      {"page stream as a bitmap", StreamKind::kBitmap, packedPage, 2000,
       KELP5BIT_WRONG_KIND},
      {"bitmap stream as a page", StreamKind::kPage, packedBitmap,
       bitmap.size(), KELP5BIT_WRONG_KIND},
      {"unknown mode", StreamKind::kPage, Changed(packedPage, 0, 0x03), 2000,
       KELP5BIT_DAMAGED},
      {"header cut short", StreamKind::kPage, Bytes{0x00, 0x00, 0x00, 0x00},
       16, KELP5BIT_DAMAGED},
      {"last byte missing", StreamKind::kPage, Cut(packedPage, 1), 2000,
       KELP5BIT_DAMAGED},
      {"a byte after the end", StreamKind::kPage, Plus(packedPage, 0x00), 2000,
       KELP5BIT_DAMAGED},
      {"a padding bit set", StreamKind::kPage, Changed(example, 14, 0x81), 16,
       KELP5BIT_DAMAGED},
      {"stored, a byte missing", StreamKind::kPage, Cut(storedPage, 1), 300,
       KELP5BIT_DAMAGED},
      {"stored, a byte after the end", StreamKind::kPage,
       Plus(storedPage, 0x00), 301, KELP5BIT_DAMAGED},
      {"bitmap header cut short", StreamKind::kBitmap,
       Bytes(packedBitmap.begin(), packedBitmap.begin() + 20), bitmap.size(),
       KELP5BIT_DAMAGED},
      {"bitmap with more rows than its size", StreamKind::kBitmap, tallBitmap,
       bitmap.size(), KELP5BIT_DAMAGED},
      {"bitmap, last byte missing", StreamKind::kBitmap, Cut(packedBitmap, 1),
       bitmap.size(), KELP5BIT_DAMAGED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out(c.capacity);
    // 0xDEAD is larger than any capacity here, so a failed call that wrote the size would be
    // caught.
    unsigned long produced = 0xDEAD;
    const int status =
        (c.kind == StreamKind::kPage ? kelp5bit_decode_page
                                     : kelp5bit_decode_bitmap)(
            c.stream.data(), c.stream.size(), out.data(), c.capacity,
            &produced);
    EXPECT_EQ(status, c.status) << "wrong status for: " << c.name;
    if (status != KELP5BIT_OK) {
      EXPECT_EQ(produced, 0xDEADu) << "the size was written on failure";
    }
    // On top of the expected status, the library and the reference decoder must agree on each case
    // at the same capacity.
    ExpectReferenceDecoderAgrees(c.kind, c.stream, c.capacity);
  }
  // A null input with a nonzero length and a null output are each reported as damage.
  unsigned long produced = 0;
  Bytes out(2000);
  EXPECT_EQ(kelp5bit_decode_page(nullptr, 5, out.data(), 2000, &produced),
            KELP5BIT_DAMAGED);
  EXPECT_EQ(kelp5bit_decode_page(packedPage.data(), packedPage.size(), nullptr,
                                 2000, &produced),
            KELP5BIT_DAMAGED);
}

// Every truncation, bit flips all over and random bodies: the reference
// decoder accepts exactly what the library accepts, with the same output.
TEST(ReferenceDecoder, AgreesWithTheLibraryOnDamagedStreams) {
  const Bytes bitmap = kelp5bit_test::Bitmap(40, 30, 2, 2, 9);
  const struct {
    StreamKind kind;
    Bytes stream;
  } goods[] = {
      {StreamKind::kPage, PackPage(kelp5bit_test::MarkupPage(1500, 11))},
      {StreamKind::kPage, PackPage(kelp5bit_test::Runs(3000, 12, 300))},
      {StreamKind::kPage, PackPage(kelp5bit_test::RandomBytes(50, 13))},
      {StreamKind::kBitmap, PackBitmap(bitmap)},
      {StreamKind::kBitmap,
       PackBitmap(kelp5bit_test::Bitmap(17, 9, 1, 3, 14))},
  };
  for (const auto& good : goods) {
    // The capacity is the recorded size, read big-endian from bytes 1 to 4, so each damaged copy
    // gets exactly the room its good stream needs.
    const unsigned long capacity =
        (uint32_t{good.stream[1]} << 24 | uint32_t{good.stream[2]} << 16 |
         uint32_t{good.stream[3]} << 8 | good.stream[4]);
    // Covers every prefix, from the empty stream up to one byte short.
    for (size_t cut = 0; cut < good.stream.size(); ++cut) {
      ExpectReferenceDecoderAgrees(
          good.kind, Bytes(good.stream.begin(), good.stream.begin() + cut),
          capacity);
    }
    // Flips one bit per copy, every fifth bit counted from the top of byte 0; for example, bit 13
    // is 0x04 in byte 1.
    for (size_t bit = 0; bit < good.stream.size() * 8; bit += 5) {
      Bytes s = good.stream;
      s[bit / 8] ^= static_cast<uint8_t>(0x80 >> (bit % 8));
      ExpectReferenceDecoderAgrees(good.kind, s, capacity);
    }
    // The first 5 bytes of a page, or 21 of a bitmap, are kept so the mode, size and bitmap header
    // survive. Each body is noise of 0, 3, … up to 297 bytes.
    const size_t head = good.kind == StreamKind::kPage ? 5 : 21;
    for (uint32_t seed = 0; seed < 100; ++seed) {
      Bytes s(good.stream.begin(), good.stream.begin() + head);
      const Bytes body = kelp5bit_test::RandomBytes(seed * 3 % 400, seed);
      s.insert(s.end(), body.begin(), body.end());
      ExpectReferenceDecoderAgrees(good.kind, s, capacity);
    }
  }
}

}  // namespace
