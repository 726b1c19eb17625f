/*
 * Decodes one stream twice, with the library's page or bitmap decompressor and with the reference
 * decoder. It then checks that both accept or both refuse the stream and that, when they accept,
 * they give the same bytes. The two-argument form takes the capacity from the stream's header.
 */
#include "reference_helpers.h"

#include <gtest/gtest.h>

#include "kelp5bit/Kelp5Bit.h"
#include "kelp5bit/reference/kelp5bit_decode.h"

namespace kelp5bit_test {

bool ExpectReferenceDecoderAgrees(StreamKind kind, const Bytes& stream,
                                  unsigned long capacity) {
  const bool page = kind == StreamKind::kPage;
  Bytes library(capacity);
  unsigned long librarySize = capacity;
  const bool libraryOk =
      (page ? Kelp5bitDecompress(stream.data(), stream.size(), library.data(),
                                 &librarySize)
            : Kelp5BitCompressedBitsToRawTern(stream.data(), stream.size(),
                                              library.data(), &librarySize)) !=
      0;
  Bytes reference(capacity);
  unsigned long referenceSize = capacity;
  // Chooses the reference function by kind and calls it with the same exact capacity the library
  // got.
  const int status =
      (page ? kelp5bit_decode_page : kelp5bit_decode_bitmap)(
          stream.data(), stream.size(), reference.data(), capacity,
          &referenceSize);
  const char* what = page ? "page stream" : "bitmap stream";
  EXPECT_EQ(status == KELP5BIT_OK, libraryOk)
      << "the reference decoder " << (libraryOk ? "refuses" : "accepts")
      << " (status " << status << ") a " << what << " of " << stream.size()
      << " bytes that the library " << (libraryOk ? "accepts" : "refuses")
      << ", capacity " << capacity;
  // Outputs are compared only when both accept; a disagreement over acceptance is already reported
  // above.
  if (libraryOk && status == KELP5BIT_OK) {
    EXPECT_EQ(referenceSize, librarySize)
        << "the decoders produce different sizes from a " << what;
    // Both buffers are trimmed to their reported sizes, so unused tail bytes never count as a
    // difference.
    library.resize(librarySize);
    reference.resize(referenceSize);
    EXPECT_TRUE(reference == library)
        << "the reference decoder's output differs from the library's for a "
        << what << " of " << stream.size() << " bytes";
  }
  return libraryOk;
}

bool ExpectReferenceDecoderAgrees(StreamKind kind, const Bytes& stream) {
  uint32_t original = 0;
  // An unreadable header falls back to capacity 0.
  if (kelp5bit_original_size(stream.data(), stream.size(), &original) !=
      KELP5BIT_OK) {
    original = 0;
  }
  return ExpectReferenceDecoderAgrees(kind, stream, original);
}

}  // namespace kelp5bit_test
