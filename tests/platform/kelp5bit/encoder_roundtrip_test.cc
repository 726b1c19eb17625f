// Resources filed with compression type 1 by the encoder unpack to exactly
// what the same resource files as without compression.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame/KelpEncoder.h"
#include "kelp5bit/Kelp5Bit.h"
#include "reference_helpers.h"

namespace {

using Bytes = std::vector<uint8_t>;

// If the file cannot be opened, the expectation fails and an empty string comes back, so the test
// goes on with an empty resource.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  return std::string((std::istreambuf_iterator<char>(in)),
                     std::istreambuf_iterator<char>());
}

// Holds what was filed for the one encoded resource: the kind, compression type and recorded size
// from table entry 0, plus a copy of that entry's bytes.
struct Filed {
  uint8_t storedKind = 0;
  uint8_t compressionType = 0;
  uint32_t uncompressedSize = 0;
  Bytes stored;
};

// Encodes one resource as a host would and returns its filed bytes. Images
// in pages are ignored, so that a page is filed in one call.
Filed Encode(const std::string& name, const char* contentType,
             std::string bytes, unsigned char compression, bool localFiles) {
  KelpEncoder encoder(nullptr, 1, nullptr, 0);
  encoder.localFileMode = localFiles ? 1 : 0;
  std::string resource = name;
  std::string type = contentType;
  char encoding[] = "";
  char* next = nullptr;
  // The name and type are passed as buffers owned by local strings, and the encoding as an empty
  // writable array. A negative result is an error whose text KelpGetErrorStr gives.
  const short result = encoder.KelpEncodeResource(
      resource.data(), nullptr, type.data(), encoding, compression,
      bytes.data(), bytes.size(), &next);
  EXPECT_GE(result, 0) << encoder.KelpGetErrorStr(result);
  unsigned char* data = nullptr;
  unsigned long length = 0;
  unsigned long uncompressed = 0;
  KelpTableHdrType* table = nullptr;
  EXPECT_EQ(
      encoder.KelpTerminateEncoding(&data, &length, &uncompressed, &table), 0);
  Filed filed;
  // With no entry 0 there is nothing to copy, so an empty Filed is returned once the failure is
  // recorded.
  if (table == nullptr || table->entryCount == 0) {
    ADD_FAILURE() << "no resource filed";
    return filed;
  }
  const KelpTableEntryType& entry = table->entries[0];
  filed.storedKind = entry.storedKind;
  filed.compressionType = entry.compressionType;
  filed.uncompressedSize = entry.uncompressedSize;
  // The sum is taken in 64 bits, so a large offset plus size cannot wrap around and slip past the
  // bound.
  EXPECT_LE(uint64_t{entry.dataOffset} + entry.storedSize, length);
  filed.stored.assign(data + entry.dataOffset,
                      data + entry.dataOffset + entry.storedSize);
  return filed;
}

TEST(EncoderRoundTrip, PackedPagesUnpackToTheUnpackedPage) {
  const std::string html =
      ReadFile(std::string(KELP_TEST_DATA_DIR) + "/reliability/every_tag.html");
  std::string text;
  for (int k = 0; k < 40; ++k)
    text += "Line " + std::to_string(k) + " of the notes.\n";
  const struct {
    const char* type;
    std::string bytes;
  } pages[] = {{"text/html", html}, {"text/plain", text}};
  for (const auto& page : pages) {
    SCOPED_TRACE(page.type);
    const Filed plain =
        Encode("http://example.com/a.html", page.type, page.bytes, 0, false);
    const Filed packed =
        Encode("http://example.com/a.html", page.type, page.bytes, 1, false);
    ASSERT_EQ(packed.storedKind, 4);
    EXPECT_EQ(packed.compressionType, 1);
    // The uncompressed filing serves as the expected output: the packed entry must record its byte
    // count and must itself be smaller.
    EXPECT_EQ(packed.uncompressedSize, plain.stored.size());
    EXPECT_LT(packed.stored.size(), plain.stored.size());
    // The buffer holds exactly the unpacked size. size goes in as the capacity and comes back as
    // the bytes written, and a zero return means failure.
    Bytes out(plain.stored.size());
    unsigned long size = out.size();
    ASSERT_NE(Kelp5bitDecompress(packed.stored.data(), packed.stored.size(),
                                 out.data(), &size),
              0);
    EXPECT_EQ(out, plain.stored);
    kelp5bit_test::ExpectReferenceDecoderAgrees(
        kelp5bit_test::StreamKind::kPage, packed.stored);
  }
}

// Bitmaps are filed with local files on and unpacked by the bitmap routine; unlike pages, they are
// not required to shrink.
TEST(EncoderRoundTrip, PackedBitmapsUnpackToTheDeviceBitmap) {
  for (const char* file : {"small.gif", "small.jpg"}) {
    SCOPED_TRACE(file);
    const std::string bytes =
        ReadFile(std::string(KELP_TEST_DATA_DIR) + "/reliability/" + file);
    const std::string type =
        std::string(file).ends_with(".gif") ? "image/gif" : "image/jpeg";
    const Filed plain =
        Encode(std::string("/site/") + file, type.c_str(), bytes, 0, true);
    const Filed packed =
        Encode(std::string("/site/") + file, type.c_str(), bytes, 1, true);
    ASSERT_EQ(packed.storedKind, 5);
    EXPECT_EQ(packed.compressionType, 1);
    EXPECT_EQ(packed.uncompressedSize, plain.stored.size());
    Bytes out(plain.stored.size());
    unsigned long size = out.size();
    ASSERT_NE(
        Kelp5BitCompressedBitsToRawTern(
            packed.stored.data(), packed.stored.size(), out.data(), &size),
        0);
    EXPECT_EQ(out, plain.stored);
    kelp5bit_test::ExpectReferenceDecoderAgrees(
        kelp5bit_test::StreamKind::kBitmap, packed.stored);
  }
}

}  // namespace
