// Compression of encoded Kelp pages: kelp5bit beside zlib at level 9 and
// LZ4 HC at its highest level, on the same pages (each generated corpus of
// bench_support.h, encoded through KelpEncodeResource without compression).
// kelp5bit_bench.cc has the kelp5bit engineer's own, wider comparison with
// zlib (bitmaps included).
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
#include <string>
#include <vector>

#include "bench_support.h"
#include "corpus.h"
#include "kelp5bit/Kelp5Bit.h"

namespace {

using Bytes = std::vector<uint8_t>;

enum class Codec { kKelp5bit, kZlib9, kLz4Hc };

const char* CodecName(Codec c) {
  switch (c) {
    case Codec::kKelp5bit: return "kelp5bit";
    case Codec::kZlib9: return "zlib9";
    case Codec::kLz4Hc: return "lz4hc";
  }
  return "?";
}

size_t Bound(Codec c, size_t n) {
  switch (c) {
    case Codec::kKelp5bit: return Kelp5BitMaxCompressBufsiz(n);
    case Codec::kZlib9: return compressBound(n);
    case Codec::kLz4Hc: return static_cast<size_t>(LZ4_compressBound(static_cast<int>(n)));
  }
  return 0;
}

// Compresses src into dst (sized by Bound); returns the size or 0.
size_t Compress(Codec c, const Bytes& src, Bytes& dst) {
  switch (c) {
    case Codec::kKelp5bit: {
      unsigned long size = dst.size();
      return Kelp5bitCompress(src.data(), src.size(), dst.data(), &size) ? size : 0;
    }
    case Codec::kZlib9: {
      uLongf size = dst.size();
      return compress2(dst.data(), &size, src.data(), src.size(), 9) == Z_OK ? size : 0;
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
bool Decompress(Codec c, const Bytes& src, Bytes& dst) {
  switch (c) {
    case Codec::kKelp5bit: {
      unsigned long size = dst.size();
      return Kelp5bitDecompress(src.data(), src.size(), dst.data(), &size) &&
             size == dst.size();
    }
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
std::vector<Bytes> Encoded(const kelp_bench::Corpus& corpus) {
  std::vector<Bytes> pages;
  for (const kelp_bench::Page& p : corpus) {
    kelp_corpus::EncodedPage e = kelp_corpus::EncodePage(p.name, p.html);
    if (e.result >= 0) pages.push_back(std::move(e.bytes));
  }
  return pages;
}

size_t Total(const std::vector<Bytes>& pages) {
  size_t n = 0;
  for (const Bytes& p : pages) n += p.size();
  return n;
}

void Run(benchmark::State& state, Codec codec, const kelp_bench::Corpus* corpus,
         bool compress) {
  static std::vector<std::pair<const kelp_bench::Corpus*, std::vector<Bytes>>> cache;
  const std::vector<Bytes>* pages = nullptr;
  for (const auto& [c, p] : cache) {
    if (c == corpus) pages = &p;
  }
  if (pages == nullptr) {
    cache.emplace_back(corpus, Encoded(*corpus));
    pages = &cache.back().second;
  }
  std::vector<Bytes> packed(pages->size());
  size_t packedTotal = 0;
  for (size_t i = 0; i < pages->size(); ++i) {
    packed[i].resize(Bound(codec, (*pages)[i].size()));
    const size_t n = Compress(codec, (*pages)[i], packed[i]);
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
    for (size_t i = 0; i < pages->size(); ++i) {
      if (compress) {
        scratch.resize(Bound(codec, (*pages)[i].size()));
        benchmark::DoNotOptimize(Compress(codec, (*pages)[i], scratch));
      } else {
        restored.resize((*pages)[i].size());
        if (!Decompress(codec, packed[i], restored)) {
          state.SkipWithError("decompression failed");
          return;
        }
      }
    }
  }
  const size_t total = Total(*pages);
  state.counters["bytes"] = static_cast<double>(total);
  state.counters["ratio"] = static_cast<double>(total) / static_cast<double>(packedTotal);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(total));
}

const bool kRegistered = [] {
  for (const kelp_bench::NamedCorpus& c : kelp_bench::Corpora()) {
    if (c.name != "text" && c.name != "mixed" && c.name != "dir") continue;
    for (const Codec codec : {Codec::kKelp5bit, Codec::kZlib9, Codec::kLz4Hc}) {
      const std::string base = std::string("pack/") + CodecName(codec) + "/" + c.name;
      benchmark::RegisterBenchmark((base + "/compress").c_str(), Run, codec, c.pages, true);
      benchmark::RegisterBenchmark((base + "/decompress").c_str(), Run, codec, c.pages, false);
    }
  }
  return true;
}();

}  // namespace
