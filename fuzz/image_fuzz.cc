// GIF and JPEG bytes through KelpEncoder::EncodeImage, with and without a
// requested size and with and without wrapping as a page, and through the
// converters on their own. The last bytes of the input choose the screen
// width, the requested size and the wrap flag; the rest is the image.
//
// A success must be a well-formed bitmap (or wrapped page) of exactly the
// size reported; a failure must be one of the image error codes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frame/KelpEncoder.h"
#include "fuzz_support.h"
#include "gifconv/GifConv.h"
#include "jpegconv/JpegConv.h"
#include "klb/Bitmap.h"
#include "klb/StreamReader.h"

namespace {

uint16_t BigEndian16(const uint8_t* p) {
  return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

void CheckBitmap(std::span<const uint8_t> bitmap, unsigned short width,
                 unsigned short height, unsigned short contentWidth) {
  kelp::klb::Bitmap parsed;
  std::string error;
  if (!kelp::klb::ParseWholeBitmap(bitmap, &parsed, &error)) {
    std::fprintf(stderr, "bitmap does not parse: %s\n", error.c_str());
    FUZZ_CHECK(false);
  }
  FUZZ_CHECK(parsed.width == BigEndian16(bitmap.data()));
  if (width != 0) FUZZ_CHECK(parsed.width == width);
  if (height != 0) FUZZ_CHECK(parsed.height == height);
  if (width == 0 && height == 0) FUZZ_CHECK(parsed.width <= contentWidth);
}

void EncodeOnce(KelpEncoder& encoder, kelp::fuzz::ExactBuffer& image,
                unsigned short width, unsigned short height, bool wrap) {
  unsigned long size = 12345;
  unsigned short error = 12345;
  char* out = encoder.EncodeImage(image.chars(), image.size(), width, height,
                                  &size, &error, wrap ? 1 : 0);
  if (out == nullptr) {
    const short code = static_cast<short>(error);
    FUZZ_CHECK(code == kelpErrImageTooLarge || code == kelpErrResourceTooBig ||
               code == kelpErrImageProcessing || code == kelpErrMemory);
    return;
  }
  FUZZ_CHECK(error == 0);
  // Copy into an exact block so that reads past the reported size show.
  kelp::fuzz::ExactBuffer result(reinterpret_cast<uint8_t*>(out), size);
  KelpFree(out);
  std::span<const uint8_t> bytes(result.data(), result.size());
  if (wrap) {
    FUZZ_CHECK(size >= 6 + kelp::klb::kBitmapHeaderSize);
    FUZZ_CHECK(bytes[0] == 0x00 && bytes[1] == 0x01 && bytes[2] == 0x34 &&
               bytes[3] == 0x01);
    FUZZ_CHECK(bytes[size - 2] == 0x01 && bytes[size - 1] == 0x71);
    std::string why;
    if (!kelp::klb::DecodesToEnd(bytes, &why)) {
      std::fprintf(stderr, "wrapped page does not decode: %s\n", why.c_str());
      FUZZ_CHECK(false);
    }
    CheckBitmap(bytes.subspan(4, size - 6), width, height,
                encoder.screen.contentWidth);
  } else {
    FUZZ_CHECK(size < kKelpMaxResourceSize || width != 0 || height != 0);
    CheckBitmap(bytes, width, height, encoder.screen.contentWidth);
  }
}

// The converters alone, with exactly sized output buffers.
void ConvertOnce(kelp::fuzz::ExactBuffer& image) {
  unsigned long size = 0;
  if (GifGetSizePbm(image.data(), image.size(), &size, 2) && size < (8u << 20)) {
    kelp::fuzz::ExactBuffer out(size);
    unsigned long outSize = size;
    if (GifProcess(image.data(), image.size(), out.data(), &outSize, 2)) {
      FUZZ_CHECK(outSize > 0 && outSize <= size);
    }
  }
  size = 0;
  if (JpgGetSizePbm(image.data(), image.size(), &size, 2) == 0 &&
      size < (8u << 20)) {
    kelp::fuzz::ExactBuffer out(size);
    unsigned long outSize = size;
    if (JpgProcess(out.data(), image.data(), image.size(), &outSize, 2)) {
      FUZZ_CHECK(outSize > 0 && outSize <= size);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const uint8_t mode = in.ConsumeIntegral<uint8_t>();
  const uint16_t screenWidth = in.ConsumeIntegral<uint8_t>();
  const uint16_t width = in.ConsumeIntegral<uint8_t>();
  const uint16_t height = in.ConsumeIntegral<uint16_t>();
  std::vector<uint8_t> rest = in.ConsumeRemainingBytes<uint8_t>();
  kelp::fuzz::ExactBuffer image(rest.data(), rest.size());

  KelpScreenType screen = kDefaultScreen;
  if (mode & 0x08) screen.contentWidth = screenWidth;
  KelpEncoder encoder(nullptr, 0, &screen, 0);
  // Requested size: none, width only, height only, or both (height kept
  // small enough that a scaled bitmap stays a few megabytes at most).
  const unsigned short w = (mode & 1) ? width : 0;
  const unsigned short h = (mode & 2) ? height % 4096 : 0;
  EncodeOnce(encoder, image, w, h, (mode & 4) != 0);
  if (mode & 0x10) ConvertOnce(image);
  return 0;
}
