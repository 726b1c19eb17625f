// Writes the most costly KLB files of at most 1 MB that this program knows
// how to make, for measuring what `kelp dump` and `kelp render` can be made
// to spend (scripts/hostile-klb.sh runs them; docs/reliability.md has the
// figures). Usage: make_hostile_klb DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "klb/hostile_klb.h"

namespace {

using kelp::klb::hostile::Bytes;
using kelp::klb::hostile::Resource;
constexpr size_t kLimit = 1u << 20;
constexpr size_t kMax = kelp::klb::kKlbMaxUncompressedSize;

// As many copies of `one` as keep the file within 1 MB, each under its own
// name (the data ranges stay apart), after the resources in `first`.
Bytes Fill(std::vector<Resource> first, Resource one, uint16_t width = 153) {
  one.packed = kelp::klb::hostile::Pack(one.raw, one.kind == kelp::klb::kKindBitmap);
  one.size = one.raw.size();
  one.raw.clear();
  const size_t base = kelp::klb::hostile::File(first, width).size();
  std::vector<Resource> all = std::move(first);
  size_t n = (kLimit - base) / (one.packed.size() + 64);
  for (size_t i = 0; i < n; ++i) {
    Resource r = one;
    r.name = std::to_string(i) + "-" + one.name;
    all.push_back(std::move(r));
  }
  Bytes file = kelp::klb::hostile::File(all, width);
  while (file.size() > kLimit && !all.empty()) {
    all.pop_back();
    file = kelp::klb::hostile::File(all, width);
  }
  return file;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_hostile_klb DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  using kelp::klb::hostile::Page;
  // A page of records that each show resource 1 (resource numbers are
  // those of the file: the first page comes first).
  Bytes records;
  for (uint16_t i = 0; i < 40000; ++i) {
    const uint16_t target = static_cast<uint16_t>(1 + i % 1000);
    const Bytes one = {0x01, 52, 0x80, static_cast<uint8_t>(target >> 8),
                       static_cast<uint8_t>(target)};
    records.insert(records.end(), one.begin(), one.end());
  }
  const struct {
    const char* name;
    Bytes file;
  } files[] = {
      // Pages of 16 MiB of control bytes: the most text to quote.
      {"control-text", Fill({}, {"c.html", kelp::klb::kKindPage, Page({0x1B}, kMax - 3)})},
      // Pages of 16 MiB of paragraph breaks: the most records.
      {"breaks", Fill({}, {"b.html", kelp::klb::kKindPage, Page({0x0C}, kMax - 3)})},
      // One page of image records naming the largest bitmaps, a thousand
      // different ones.
      {"bitmaps", Fill({{"p.html", kelp::klb::kKindPage, Page(records, 1)}},
                       {"h.gif", kelp::klb::kKindBitmap, kelp::klb::hostile::InkBitmap(65535, 2047)})},
      // The largest bitmap shown by a page of 16 MiB of image records.
      {"one-bitmap", kelp::klb::hostile::File(
                         {{"p.html", kelp::klb::kKindPage, kelp::klb::hostile::ImageRecords(kMax / 5 - 1)},
                          {"h.gif", kelp::klb::kKindBitmap, kelp::klb::hostile::InkBitmap(65535, 2047)}})},
      // Text at the widest content width.
      {"wide-text", Fill({}, {"w.html", kelp::klb::kKindPage, Page({'w', 'w', ' '}, kMax / 3 - 1)}, 4096)},
  };
  for (const auto& f : files) {
    const auto path = dir / (std::string(f.name) + ".klb");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(f.file.data()),
               static_cast<std::streamsize>(f.file.size()));
    std::printf("%s %zu\n", path.c_str(), f.file.size());
  }
  return 0;
}
