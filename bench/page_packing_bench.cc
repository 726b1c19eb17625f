// Compression of encoded Kelp pages and device bitmaps: kelp5bit beside
// zlib at levels 6 and 9 and LZ4 HC at its highest level, on the same data:
// the encoded pages (through KelpEncodeResource without compression) of
// the text, mixed and dir corpora of bench_support.h, and the bitmaps
// "lineart" and "photo" (8 synthetic bitmaps each) and "images" (those of
// KELP_BENCH_IMAGES), which kelp5bit packs as bitmaps. kelp5bit_bench.cc
// has the kelp5bit engineer's own, wider comparison with zlib.
//
//   pack/<codec>/<corpus>/compress     every page compressed once
//   pack/<codec>/<corpus>/decompress   every page decompressed once
// Counters: bytes (uncompressed bytes per iteration), ratio (uncompressed /
// compressed, the whole corpus).
#include <benchmark/benchmark.h>
#include <lz4.h>
#include <lz4hc.h>
#include <zlib.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "corpus.h"
#include "kelp5bit/Kelp5Bit.h"

namespace {

using Bytes = std::vector<uint8_t>;

enum class Codec { kKelp5bit, kZlib6, kZlib9, kLz4Hc };

const char* CodecName(Codec c) {
  switch (c) {
    case Codec::kKelp5bit: return "kelp5bit";
    case Codec::kZlib6: return "zlib6";
    case Codec::kZlib9: return "zlib9";
    case Codec::kLz4Hc: return "lz4hc";
  }
  return "?";
}

size_t Bound(Codec c, size_t n) {
  switch (c) {
    case Codec::kKelp5bit: return Kelp5BitMaxCompressBufsiz(n);
    case Codec::kZlib6:
    case Codec::kZlib9: return compressBound(n);
    case Codec::kLz4Hc: return static_cast<size_t>(LZ4_compressBound(static_cast<int>(n)));
  }
  return 0;
}

// Compresses src into dst (sized by Bound); returns the size or 0. kelp5bit
// packs bitmaps with its bitmap format.
size_t Compress(Codec c, const Bytes& src, Bytes& dst, bool bitmap) {
  switch (c) {
    case Codec::kKelp5bit: {
      unsigned long size = dst.size();
      const int ok = bitmap ? Kelp5BitRawTernToCompressedBits(src.data(), src.size(),
                                                              dst.data(), &size)
                            : Kelp5bitCompress(src.data(), src.size(), dst.data(), &size);
      return ok ? size : 0;
    }
    case Codec::kZlib6:
    case Codec::kZlib9: {
      uLongf size = dst.size();
      const int level = c == Codec::kZlib6 ? 6 : 9;
      return compress2(dst.data(), &size, src.data(), src.size(), level) == Z_OK ? size : 0;
    }
    case Codec::kLz4Hc: {
      const int n = LZ4_compress_HC(reinterpret_cast<const char*>(src.data()),
                                    reinterpret_cast<char*>(dst.data()),
                                    static_cast<int>(src.size()),
                                    static_cast<int>(dst.size()), LZ4HC_CLEVEL_MAX);
      return n > 0 ? static_cast<size_t>(n) : 0;
    }
  }
  return 0;
}

// Decompresses src into dst (sized to the original); true when it restores
// exactly dst.size() bytes.
bool Decompress(Codec c, const Bytes& src, Bytes& dst, bool bitmap) {
  switch (c) {
    case Codec::kKelp5bit: {
      unsigned long size = dst.size();
      const int ok = bitmap ? Kelp5BitCompressedBitsToRawTern(src.data(), src.size(),
                                                              dst.data(), &size)
                            : Kelp5bitDecompress(src.data(), src.size(), dst.data(), &size);
      return ok && size == dst.size();
    }
    case Codec::kZlib6:
    case Codec::kZlib9: {
      uLongf size = dst.size();
      return uncompress(dst.data(), &size, src.data(), src.size()) == Z_OK &&
             size == dst.size();
    }
    case Codec::kLz4Hc:
      return LZ4_decompress_safe(reinterpret_cast<const char*>(src.data()),
                                 reinterpret_cast<char*>(dst.data()),
                                 static_cast<int>(src.size()),
                                 static_cast<int>(dst.size())) ==
             static_cast<int>(dst.size());
  }
  return false;
}

// The encoded pages of a corpus.
std::vector<Bytes> Encoded(const kelp::bench::Corpus& corpus) {
  std::vector<Bytes> pages;
  for (const kelp::bench::Page& p : corpus) {
    kelp::corpus::EncodedPage e = kelp::corpus::EncodePage(p.name, p.html);
    if (e.result >= 0) pages.push_back(std::move(e.bytes));
  }
  return pages;
}

size_t Total(const std::vector<Bytes>& pages) {
  size_t n = 0;
  for (const Bytes& p : pages) n += p.size();
  return n;
}

// What one benchmark packs: pages or bitmaps, made on first use.
struct DataSet {
  std::string name;
  bool bitmap = false;
  std::function<std::vector<Bytes>()> make;
  std::vector<Bytes> items;
  bool made = false;

  const std::vector<Bytes>& Items() {
    if (!made) {
      items = make();
      made = true;
    }
    return items;
  }
};

void Run(benchmark::State& state, Codec codec, DataSet* data, bool compress) {
  const std::vector<Bytes>& items = data->Items();
  if (items.empty()) {
    state.SkipWithError("no data");
    return;
  }
  std::vector<Bytes> packed(items.size());
  size_t packedTotal = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    packed[i].resize(Bound(codec, items[i].size()));
    const size_t n = Compress(codec, items[i], packed[i], data->bitmap);
    if (n == 0) {
      state.SkipWithError("compression failed");
      return;
    }
    packed[i].resize(n);
    packedTotal += n;
  }
  Bytes scratch;
  Bytes restored;
  for (auto _ : state) {
    for (size_t i = 0; i < items.size(); ++i) {
      if (compress) {
        scratch.resize(Bound(codec, items[i].size()));
        benchmark::DoNotOptimize(Compress(codec, items[i], scratch, data->bitmap));
      } else {
        restored.resize(items[i].size());
        if (!Decompress(codec, packed[i], restored, data->bitmap)) {
          state.SkipWithError("decompression failed");
          return;
        }
      }
    }
  }
  const size_t total = Total(items);
  state.counters["bytes"] = static_cast<double>(total);
  state.counters["ratio"] = static_cast<double>(total) / static_cast<double>(packedTotal);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(total));
}

const bool kRegistered = [] {
  static std::deque<DataSet> sets;
  for (const kelp::bench::NamedCorpus& c : kelp::bench::Corpora()) {
    if (c.name != "text" && c.name != "mixed" && c.name != "dir") continue;
    const kelp::bench::Corpus* pages = c.pages;
    sets.push_back({c.name, false, [pages] { return Encoded(*pages); }, {}, false});
  }
  for (const int style : {0, 1}) {
    sets.push_back({style == 0 ? "lineart" : "photo", true,
                    [style] {
                      std::vector<Bytes> bitmaps;
                      for (uint32_t k = 0; k < 8; ++k) {
                        bitmaps.push_back(kelp::bench::SyntheticBitmap(style, k + 1));
                      }
                      return bitmaps;
                    },
                    {}, false});
  }
  if (!kelp::bench::ImageBitmaps().empty()) {
    sets.push_back({"images", true, [] { return kelp::bench::ImageBitmaps(); }, {}, false});
  }
  for (DataSet& set : sets) {
    for (const Codec codec :
         {Codec::kKelp5bit, Codec::kZlib6, Codec::kZlib9, Codec::kLz4Hc}) {
      const std::string base = std::string("pack/") + CodecName(codec) + "/" + set.name;
      benchmark::RegisterBenchmark((base + "/compress").c_str(), Run, codec, &set, true);
      benchmark::RegisterBenchmark((base + "/decompress").c_str(), Run, codec, &set, false);
    }
  }
  return true;
}();

}  // namespace
