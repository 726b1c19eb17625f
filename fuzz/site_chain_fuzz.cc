// The whole chain a user runs: a site of files in, `kelp build` (the host,
// the encoder and the KLB writer), then the KLB read back, every resource
// unpacked, every page decoded, printed as `kelp dump` prints it and drawn
// as `kelp render` draws it.
//
// Input: the configuration in the last two bytes (mode and options, content
// width); the rest is split at the marker "\n--next-file--\n": the first
// part is index.html, the start page; each further part is one file of the
// site, its first byte choosing the file's name from kNames.
//
// Checked: a build that succeeds writes a file that the reader accepts
// (what kelp writes, kelp reads), whose resources all unpack, whose pages
// decode to their end, print and render without error, and which writes
// back to the same bytes; a build that fails leaves no file at all.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "host/BuildCommand.h"
#include "site/OutputFile.h"
#include "host/PagePrinter.h"
#include "klb/KlbFile.h"
#include "klb/StreamReader.h"
#include "render/Renderer.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMarker = "\n--next-file--\n";
constexpr const char* kNames[] = {
    "a.html", "b.htm", "sub/c.html", "Sub/D.HTML", "t.txt", "i.gif",
    "j.jpg",  "p.png", "sub/k.gif",  "x.json",     "index.htm", "sub/index.html",
};

std::FILE* NullOutput() {
  static std::FILE* out = std::fopen("/dev/null", "w");
  FUZZ_CHECK(out != nullptr);
  return out;
}

// A folder of this process for the site and the output, emptied per input.
const fs::path& WorkDir() {
  static const fs::path dir = [] {
    const char* shm = "/dev/shm";
    std::string pattern =
        std::string(fs::is_directory(shm) ? shm : "/tmp") + "/kelp-chain-XXXXXX";
    FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr);
    return fs::path(pattern);
  }();
  return dir;
}

void WriteSiteFile(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::FILE* f = std::fopen(path.c_str(), "wb");
  FUZZ_CHECK(f != nullptr);
  FUZZ_CHECK(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
  std::fclose(f);
}

void CheckKlb(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string error;
  FUZZ_CHECK(kelp::ReadWholeFile(path, kelp::klb::kKlbMaxFileSize, &bytes, &error));
  kelp::klb::KlbFile file;
  if (!kelp::klb::ReadKlb(bytes, &file, &error)) {
    std::fprintf(stderr, "kelp wrote a file it cannot read: %s\n", error.c_str());
    FUZZ_CHECK(false);
  }
  for (size_t i = 0; i < file.resources.size(); ++i) {
    std::vector<uint8_t> unpacked;
    if (!kelp::klb::ResourceBytes(file, i, &unpacked, &error)) {
      std::fprintf(stderr, "resource %zu: %s\n", i, error.c_str());
      FUZZ_CHECK(false);
    }
    if (file.resources[i].kind == kelp::klb::kKindPage) {
      if (!kelp::klb::DecodesToEnd(unpacked, &error)) {
        std::fprintf(stderr, "page %zu: %s\n", i, error.c_str());
        FUZZ_CHECK(false);
      }
      FUZZ_CHECK(kelp::PrintPage(NullOutput(), file, i, unpacked, &error));
    }
    kelp::render::RenderOptions options;
    options.width = file.contentWidth;
    kelp::render::Canvas canvas(options.width);
    std::vector<std::string> warnings;
    if (!kelp::render::RenderResource(file, i, options, &canvas, &warnings, &error)) {
      std::fprintf(stderr, "render %zu: %s\n", i, error.c_str());
      FUZZ_CHECK(false);
    }
  }
  std::vector<uint8_t> again;
  FUZZ_CHECK(kelp::klb::WriteKlb(file, &again, &error));
  FUZZ_CHECK(again == bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t flags = data[size - 2];
  const uint8_t width = data[size - 1];
  const std::string_view input(reinterpret_cast<const char*>(data), size - 2);

  const fs::path& dir = WorkDir();
  const fs::path site = dir / "site";
  const fs::path output = dir / "out.klb";
  std::error_code ec;
  fs::remove_all(site, ec);
  fs::remove(output, ec);
  fs::create_directories(site);

  size_t start = 0;
  bool first = true;
  while (start <= input.size()) {
    size_t end = input.find(kMarker, start);
    if (end == std::string_view::npos) end = input.size();
    std::string_view part = input.substr(start, end - start);
    if (first) {
      WriteSiteFile(site / "index.html", part);
      first = false;
    } else if (!part.empty()) {
      const char* name = kNames[static_cast<uint8_t>(part[0]) % std::size(kNames)];
      WriteSiteFile(site / name, part.substr(1));
    }
    start = end + kMarker.size();
  }

  kelp::BuildOptions options;
  if ((flags & 0x01) != 0) {
    options.url = "http://h/index.html";
    options.root = site.string();
  } else {
    options.start = (site / "index.html").string();
  }
  options.output = output.string();
  options.noImages = (flags & 0x02) != 0;
  options.allLinksRemote = (flags & 0x04) != 0;
  options.compress = (flags & 0x08) == 0;
  options.fit = (flags & 0x10) == 0;
  options.verbose = (flags & 0x20) != 0;
  options.contentWidth = static_cast<uint16_t>(width < 16 ? 153 : width);
  const int status = kelp::RunBuild(options, NullOutput(), NullOutput());
  if (status == 0) {
    CheckKlb(output.string());
  } else {
    FUZZ_CHECK(!fs::exists(output));
  }
  for (const auto& e : fs::directory_iterator(dir)) {
    FUZZ_CHECK(e.path().filename().string().find(".tmp-") == std::string::npos);
  }
  return 0;
}
