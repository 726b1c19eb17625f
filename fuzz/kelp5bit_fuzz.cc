// kelp5bit, both stream formats:
//   - every input compresses within the bound and decompresses back to
//     itself, both as a page and (with a header made from the first bytes)
//     as a device bitmap;
//   - compression into a capacity below the bound either fails or stays
//     inside the capacity and still round-trips;
//   - the decompressors take the input as a stream of their own and must
//     either fail or produce at most the capacity they were given.
// Buffers are exactly sized heap blocks, so AddressSanitizer catches any
// access one byte past them.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "kelp5bit/Kelp5Bit.h"

namespace {

constexpr unsigned long kMaxCapacity = 1u << 20;

void CheckPageRoundTrip(const uint8_t* data, size_t size, unsigned long slack) {
  const unsigned long bound = Kelp5BitMaxCompressBufsiz(size);
  FUZZ_CHECK(bound >= size);
  // Capacity: the bound, or (slack > 0) the bound less some bytes.
  const unsigned long capacity = slack < bound ? bound - slack : 0;
  kelp::fuzz::ExactBuffer packed(capacity);
  unsigned long packedSize = capacity;
  const int ok = Kelp5bitCompress(data, size, packed.data(), &packedSize);
  if (slack == 0) FUZZ_CHECK(ok != 0);
  if (ok == 0) return;
  FUZZ_CHECK(packedSize <= capacity);

  unsigned long original = 0;
  FUZZ_CHECK(Kelp5bitDecompressedSize(packed.data(), packedSize, &original));
  FUZZ_CHECK(original == size);
  kelp::fuzz::ExactBuffer unpacked(size);
  unsigned long unpackedSize = size;
  FUZZ_CHECK(Kelp5bitDecompress(packed.data(), packedSize, unpacked.data(),
                                &unpackedSize));
  FUZZ_CHECK(unpackedSize == size);
  FUZZ_CHECK(size == 0 || std::memcmp(unpacked.data(), data, size) == 0);

  // One byte too little room must fail, not overflow.
  if (size > 0) {
    kelp::fuzz::ExactBuffer small(size - 1);
    unsigned long smallSize = size - 1;
    FUZZ_CHECK(Kelp5bitDecompress(packed.data(), packedSize, small.data(),
                                  &smallSize) == 0);
  }
  // Cut streams fail.
  if (packedSize > 0) {
    kelp::fuzz::ExactBuffer cut(packed.data(), packedSize - 1);
    kelp::fuzz::ExactBuffer out(size);
    unsigned long outSize = size;
    FUZZ_CHECK(Kelp5bitDecompress(cut.data(), cut.size(), out.data(),
                                  &outSize) == 0);
  }
}

// Builds a device bitmap: a 16-byte header with a row width and height
// taken from the input, rows filled from the input (repeated), so that the
// size is exactly 16 + rowBytes * height.
void CheckBitmapRoundTrip(const uint8_t* data, size_t size, unsigned long slack,
                          size_t trailing) {
  if (size < 2) return;
  const unsigned short rowBytes = static_cast<unsigned short>(1 + data[0] % 48);
  const unsigned short height = static_cast<unsigned short>(1 + data[1] % 96);
  data += 2;
  size -= 2;
  const size_t rows = static_cast<size_t>(rowBytes) * height;
  const size_t total = 16 + rows + trailing;
  kelp::fuzz::ExactBuffer bitmap(total);
  std::memset(bitmap.data(), 0, total);
  for (size_t i = 0; i < 16 && i < size; ++i) bitmap.data()[i] = data[i];
  bitmap.data()[2] = static_cast<uint8_t>(height >> 8);
  bitmap.data()[3] = static_cast<uint8_t>(height);
  bitmap.data()[4] = static_cast<uint8_t>(rowBytes >> 8);
  bitmap.data()[5] = static_cast<uint8_t>(rowBytes);
  for (size_t i = 0; i < rows + trailing && size > 16; ++i) {
    bitmap.data()[16 + i] = data[16 + i % (size - 16)];
  }

  const unsigned long bound = Kelp5bitTernImgMaxCompressSize(rowBytes, height);
  const unsigned long capacity =
      trailing != 0 ? bound + trailing + 16 : (slack < bound ? bound - slack : 0);
  kelp::fuzz::ExactBuffer packed(capacity);
  unsigned long packedSize = capacity;
  const int ok = Kelp5BitRawTernToCompressedBits(bitmap.data(), total,
                                                 packed.data(), &packedSize);
  if (slack == 0) FUZZ_CHECK(ok != 0);
  if (ok == 0) return;
  FUZZ_CHECK(packedSize <= capacity);

  unsigned long original = 0;
  FUZZ_CHECK(Kelp5BitCompressedBitsSize(packed.data(), packedSize, &original));
  FUZZ_CHECK(original == total);
  kelp::fuzz::ExactBuffer unpacked(total);
  unsigned long unpackedSize = total;
  FUZZ_CHECK(Kelp5BitCompressedBitsToRawTern(packed.data(), packedSize,
                                             unpacked.data(), &unpackedSize));
  FUZZ_CHECK(unpackedSize == total);
  FUZZ_CHECK(std::memcmp(unpacked.data(), bitmap.data(), total) == 0);

  kelp::fuzz::ExactBuffer small(total - 1);
  unsigned long smallSize = total - 1;
  FUZZ_CHECK(Kelp5BitCompressedBitsToRawTern(packed.data(), packedSize,
                                             small.data(), &smallSize) == 0);
}

// Arbitrary bytes as a compressed stream of either format.
void CheckDecompressors(const uint8_t* data, size_t size, unsigned long capacityHint) {
  unsigned long declared = 0;
  unsigned long capacity = capacityHint % 4096;
  if (Kelp5bitDecompressedSize(data, size, &declared) && declared <= kMaxCapacity) {
    capacity = declared;
  }
  {
    kelp::fuzz::ExactBuffer out(capacity);
    unsigned long outSize = capacity;
    if (Kelp5bitDecompress(data, size, out.data(), &outSize)) {
      FUZZ_CHECK(outSize <= capacity);
    } else {
      FUZZ_CHECK(outSize == capacity);  // left unchanged on failure
    }
  }
  capacity = capacityHint % 4096;
  if (Kelp5BitCompressedBitsSize(data, size, &declared) && declared <= kMaxCapacity) {
    capacity = declared;
  }
  {
    kelp::fuzz::ExactBuffer out(capacity);
    unsigned long outSize = capacity;
    if (Kelp5BitCompressedBitsToRawTern(data, size, out.data(), &outSize)) {
      FUZZ_CHECK(outSize <= capacity);
    } else {
      FUZZ_CHECK(outSize == capacity);
    }
  }
  // An arbitrary bitmap (header from the input) with too little room.
  {
    kelp::fuzz::ExactBuffer packed(capacityHint % 512);
    unsigned long packedSize = packed.size();
    if (Kelp5BitRawTernToCompressedBits(data, size, packed.data(), &packedSize)) {
      FUZZ_CHECK(packedSize <= packed.size());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t mode = data[0];
  const unsigned long slack = data[1];
  kelp::fuzz::ExactBuffer input(data + 2, size - 2);
  switch (mode % 4) {
    case 0:
      CheckPageRoundTrip(input.data(), input.size(), 0);
      CheckPageRoundTrip(input.data(), input.size(), slack);
      break;
    case 1:
      CheckBitmapRoundTrip(input.data(), input.size(), 0, 0);
      CheckBitmapRoundTrip(input.data(), input.size(), slack, 0);
      CheckBitmapRoundTrip(input.data(), input.size(), 0, 1 + slack % 7);
      break;
    default:
      CheckDecompressors(input.data(), input.size(), slack * 13 + mode);
      break;
  }
  return 0;
}
