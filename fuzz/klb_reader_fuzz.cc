// The KLB reader on damaged files. Each input is read twice: as it is, and
// with its file size field and CRC-32 patched to match, so that mutations
// reach the section, table and page checks behind the checksum. A file the
// reader accepts must give every resource's bytes or a clear error, its
// pages and bitmaps must decode or fail cleanly, and writing it again must
// give a file that reads back and writes to the same bytes. Pages are also
// printed the way `kelp dump` shows them, and every resource is rendered
// the way `kelp render` previews it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "host/PagePrinter.h"
#include "render/Renderer.h"
#include "klb/Bitmap.h"
#include "klb/KlbFile.h"
#include "klb/StreamReader.h"

namespace {

// Decoding, printing and rendering take time in proportion to the page: a
// 1 KB file may unpack to 16 MB, which the tools cut at 262,144 items but
// which still takes seconds under the sanitizers. Pages above these sizes
// are only loaded, so that a slow but sound run is not taken for a hang;
// tests/reliability/hostile_input_test.cc and the dump and render tests
// decode and draw such pages.
constexpr size_t kMaxDecodedSize = 1u << 20;
constexpr size_t kMaxShownSize = 256u << 10;

std::FILE* NullOutput() {
  static std::FILE* out = std::fopen("/dev/null", "w");
  FUZZ_CHECK(out != nullptr);
  return out;
}

void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
  bytes[at] = static_cast<uint8_t>(v >> 24);
  bytes[at + 1] = static_cast<uint8_t>(v >> 16);
  bytes[at + 2] = static_cast<uint8_t>(v >> 8);
  bytes[at + 3] = static_cast<uint8_t>(v);
}

void Exercise(const kelp::klb::KlbFile& file) {
  for (size_t i = 0; i < file.resources.size(); ++i) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!kelp::klb::ResourceBytes(file, i, &bytes, &error)) {
      FUZZ_CHECK(!error.empty());
      continue;
    }
    FUZZ_CHECK(bytes.size() == file.resources[i].uncompressedSize);
    kelp::fuzz::ExactBuffer exact(bytes.data(), bytes.size());
    std::span<const uint8_t> view(exact.data(), exact.size());
    if (file.resources[i].kind == kelp::klb::kKindPage) {
      kelp::klb::Page page;
      if (view.size() <= kMaxDecodedSize &&
          !kelp::klb::DecodePage(view, &page, &error)) {
        FUZZ_CHECK(!error.empty());
      }
      std::string printError;
      if (view.size() <= kMaxShownSize &&
          !kelp::PrintPage(NullOutput(), file, i, view, &printError)) {
        FUZZ_CHECK(!printError.empty());
      }
    } else {
      kelp::klb::Bitmap bitmap;
      if (kelp::klb::ParseWholeBitmap(view, &bitmap, &error)) {
        FUZZ_CHECK(bitmap.size() == view.size());
      }
    }
    (void)kelp::klb::FindResource(file, file.resources[i].baseName);
    if (view.size() <= kMaxShownSize) {
      kelp::render::Canvas canvas(kelp::render::RenderOptions{}.width);
      std::vector<std::string> warnings;
      std::string renderError;
      if (!kelp::render::RenderResource(file, i, kelp::render::RenderOptions{},
                                        &canvas, &warnings, &renderError)) {
        FUZZ_CHECK(!renderError.empty());
      }
    }
  }

  std::vector<uint8_t> written;
  std::string error;
  if (!kelp::klb::WriteKlb(file, &written, &error)) {
    FUZZ_CHECK(!error.empty());
    return;
  }
  kelp::klb::KlbFile again;
  if (!kelp::klb::ReadKlb(written, &again, &error)) {
    std::fprintf(stderr, "re-read failed: %s\n", error.c_str());
    FUZZ_CHECK(false);
  }
  std::vector<uint8_t> rewritten;
  FUZZ_CHECK(kelp::klb::WriteKlb(again, &rewritten, &error));
  FUZZ_CHECK(rewritten == written);
}

void ReadOne(const std::vector<uint8_t>& bytes) {
  kelp::fuzz::ExactBuffer exact(bytes.data(), bytes.size());
  kelp::klb::KlbFile file;
  std::string error;
  if (kelp::klb::ReadKlb(std::span<const uint8_t>(exact.data(), exact.size()), &file,
                   &error)) {
    Exercise(file);
  } else {
    FUZZ_CHECK(!error.empty());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  ReadOne(bytes);
  if (bytes.size() >= kelp::klb::kKlbHeaderSize + 4) {
    PutU32(bytes, 12, static_cast<uint32_t>(bytes.size()));
    PutU32(bytes, bytes.size() - 4,
           kelp::klb::KlbCrc32(std::span<const uint8_t>(bytes).first(bytes.size() - 4)));
    ReadOne(bytes);
  }
  return 0;
}
