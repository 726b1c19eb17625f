// kelp_bench --kelp_pack_sizes: packs the encoded page of every page of the
// html/ corpora and every bitmap of the bitmap benchmarks, checks that each
// unpacks to itself, and prints one line per item
//
//   <corpus> <name> <size> <packed> <zlib9>
//
// then one total line per corpus with the packing CPU time. Comparing the
// output of two builds shows, item by item, what a packer change costs.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "bench_support.h"
#include "corpus.h"
#include "kelp5bit/Kelp5Bit.h"

namespace kelp::bench {
namespace {

using Bytes = std::vector<uint8_t>;

struct Item {
  std::string name;
  Bytes bytes;
};

struct Totals {
  size_t size = 0;
  size_t packed = 0;
  size_t zlib9 = 0;
  double packSeconds = 0;
  size_t failures = 0;
};

size_t Zlib9Size(const Bytes& in) {
  uLongf size = compressBound(in.size());
  Bytes out(size);
  return compress2(out.data(), &size, in.data(), in.size(), 9) == Z_OK ? size : 0;
}

// Packs and unpacks one item; returns the packed size (0 on any failure).
size_t PackAndCheck(const Bytes& in, bool bitmap, double* seconds) {
  // The stored form, 5 bytes more than the input, always fits.
  const unsigned long bound = Kelp5BitMaxCompressBufsiz(in.size());
  Bytes packed(bound);
  unsigned long size = bound;
  const std::clock_t start = std::clock();
  const int ok = bitmap ? Kelp5BitRawTernToCompressedBits(in.data(), in.size(),
                                                          packed.data(), &size)
                        : Kelp5bitCompress(in.data(), in.size(), packed.data(), &size);
  *seconds += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  if (!ok) return 0;
  Bytes back(in.size());
  unsigned long backSize = back.size();
  const int unpacked =
      bitmap ? Kelp5BitCompressedBitsToRawTern(packed.data(), size, back.data(), &backSize)
             : Kelp5bitDecompress(packed.data(), size, back.data(), &backSize);
  return unpacked && backSize == in.size() && back == in ? size : 0;
}

void Report(const std::string& corpus, const std::vector<Item>& items, bool bitmap) {
  Totals t;
  for (const Item& item : items) {
    const size_t packed = PackAndCheck(item.bytes, bitmap, &t.packSeconds);
    const size_t zlib9 = Zlib9Size(item.bytes);
    if (packed == 0) ++t.failures;
    t.size += item.bytes.size();
    t.packed += packed;
    t.zlib9 += zlib9;
    std::printf("%s %s %zu %zu %zu%s\n", corpus.c_str(), item.name.c_str(),
                item.bytes.size(), packed, zlib9, packed == 0 ? " FAILED" : "");
  }
  std::printf(
      "total %s: %zu items, %zu bytes, packed %zu (ratio %.3f), zlib9 %zu, "
      "packed/zlib9 %.4f, pack %.3f s CPU (%.1f MB/s), %zu failures\n",
      corpus.c_str(), items.size(), t.size, t.packed,
      t.packed ? static_cast<double>(t.size) / t.packed : 0.0, t.zlib9,
      t.zlib9 ? static_cast<double>(t.packed) / t.zlib9 : 0.0, t.packSeconds,
      t.packSeconds > 0 ? t.size / t.packSeconds / 1e6 : 0.0, t.failures);
}

}  // namespace

int PrintPackSizes() {
  for (const NamedCorpus& c : Corpora()) {
    std::vector<Item> items;
    for (const Page& p : *c.pages) {
      kelp::corpus::EncodedPage e = kelp::corpus::EncodePage(p.name, p.html);
      if (e.result >= 0) items.push_back({p.name, std::move(e.bytes)});
    }
    Report(c.name, items, false);
  }
  for (const int style : {0, 1}) {
    std::vector<Item> items;
    for (uint32_t k = 0; k < 8; ++k) {
      items.push_back({std::to_string(k + 1), SyntheticBitmap(style, k + 1)});
    }
    Report(style == 0 ? "lineart" : "photo", items, true);
  }
  std::vector<Item> images;
  for (const Bytes& b : ImageBitmaps()) {
    images.push_back({std::to_string(images.size()), b});
  }
  if (!images.empty()) Report("images", images, true);
  return 0;
}

}  // namespace kelp::bench
