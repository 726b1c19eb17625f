// The C reference decoder of kelp5bit streams, against the library:
//   - every input packed by the library (as a page, and as a device bitmap
//     whose header is made from the first bytes) unpacks with the reference
//     decoder to itself, and with one byte too little room is refused;
//   - arbitrary bytes taken as a stream of either kind are accepted by the
//     reference decoder exactly when the library accepts them, with the
//     same output, and never read or written past their buffers.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "kelp5bit/Kelp5Bit.h"
#include "kelp5bit/reference/kelp5bit_decode.h"

namespace {

constexpr unsigned long kMaxCapacity = 1u << 20;

using LibraryDecoder = int (*)(const unsigned char*, unsigned long,
                               unsigned char*, unsigned long*);
using ReferenceDecoder = int (*)(const unsigned char*, unsigned long,
                                 unsigned char*, unsigned long,
                                 unsigned long*);

// The reference decoder unpacks a packed stream of original to exactly it.
void CheckUnpacks(ReferenceDecoder decode, kelp::fuzz::ExactBuffer& stream,
                  unsigned long streamSize, const uint8_t* original,
                  size_t size) {
  kelp::fuzz::ExactBuffer out(size);
  unsigned long produced = 0;
  FUZZ_CHECK(decode(stream.data(), streamSize, out.data(), size, &produced) ==
             KELP5BIT_OK);
  FUZZ_CHECK(produced == size);
  FUZZ_CHECK(size == 0 || std::memcmp(out.data(), original, size) == 0);
  if (size > 0) {
    kelp::fuzz::ExactBuffer small(size - 1);
    FUZZ_CHECK(decode(stream.data(), streamSize, small.data(), size - 1,
                      &produced) == KELP5BIT_NO_ROOM);
  }
}

void CheckPage(const uint8_t* data, size_t size) {
  const unsigned long bound = Kelp5BitMaxCompressBufsiz(size);
  kelp::fuzz::ExactBuffer packed(bound);
  unsigned long packedSize = bound;
  FUZZ_CHECK(Kelp5bitCompress(data, size, packed.data(), &packedSize));
  CheckUnpacks(kelp5bit_decode_page, packed, packedSize, data, size);
}

// A device bitmap: the input's first 16 bytes as its header, with a row
// width and height that fit the rest of the input.
void CheckBitmap(const uint8_t* data, size_t size) {
  if (size < 17) return;
  kelp::fuzz::ExactBuffer bitmap(data, size);
  const size_t body = size - 16;
  const unsigned rowBytes = 1 + data[4] % 48;
  const size_t height = body / rowBytes < 0xFFFF ? body / rowBytes : 0xFFFF;
  bitmap.data()[2] = static_cast<uint8_t>(height >> 8);
  bitmap.data()[3] = static_cast<uint8_t>(height);
  bitmap.data()[4] = 0;
  bitmap.data()[5] = static_cast<uint8_t>(rowBytes);
  const unsigned long capacity = size + 5;
  kelp::fuzz::ExactBuffer packed(capacity);
  unsigned long packedSize = capacity;
  FUZZ_CHECK(Kelp5BitRawTernToCompressedBits(bitmap.data(), size,
                                             packed.data(), &packedSize));
  CheckUnpacks(kelp5bit_decode_bitmap, packed, packedSize, bitmap.data(),
               size);
}

// Arbitrary bytes as a stream: both decoders agree.
void CheckAgreement(LibraryDecoder library, ReferenceDecoder reference,
                    const uint8_t* data, size_t size, unsigned long hint) {
  uint32_t declared = 0;
  unsigned long capacity = hint % 4096;
  if (kelp5bit_original_size(data, size, &declared) == KELP5BIT_OK &&
      declared <= kMaxCapacity && hint % 3 != 0) {
    capacity = declared;
  }
  kelp::fuzz::ExactBuffer expected(capacity);
  unsigned long expectedSize = capacity;
  const bool libraryOk =
      library(data, size, expected.data(), &expectedSize) != 0;
  kelp::fuzz::ExactBuffer out(capacity);
  unsigned long produced = capacity;
  const int status = reference(data, size, out.data(), capacity, &produced);
  FUZZ_CHECK((status == KELP5BIT_OK) == libraryOk);
  if (status != KELP5BIT_OK) {
    FUZZ_CHECK(produced == capacity);  // left unchanged on failure
    return;
  }
  FUZZ_CHECK(produced == expectedSize);
  FUZZ_CHECK(produced == 0 ||
             std::memcmp(out.data(), expected.data(), produced) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t mode = data[0];
  const unsigned long hint = data[1];
  kelp::fuzz::ExactBuffer input(data + 2, size - 2);
  switch (mode % 4) {
    case 0:
      CheckPage(input.data(), input.size());
      break;
    case 1:
      CheckBitmap(input.data(), input.size());
      break;
    case 2:
      CheckAgreement(Kelp5bitDecompress, kelp5bit_decode_page, input.data(),
                     input.size(), hint * 7 + mode);
      break;
    default:
      CheckAgreement(Kelp5BitCompressedBitsToRawTern, kelp5bit_decode_bitmap,
                     input.data(), input.size(), hint * 7 + mode);
      break;
  }
  return 0;
}
