// Scale: whole generated sites and single large pages.
//
//   scale/site/<N>   a site of N pages (mixed shapes, about 6 KB each, every
//                    page linked from the one before) encoded in local file
//                    mode by one encoder with an in-memory host, from the
//                    first page until the library asks for nothing more,
//                    then terminated. Time per page should not grow with N.
//   scale/page/<MB>  one page of text-shaped HTML of that many MB, encoded
//                    in URL mode. Time should grow linearly with size.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "corpus.h"
#include "frame/KelpEncoder.h"

namespace {

constexpr size_t kSitePageBytes = 6000;

const std::map<std::string, std::string>& Site(size_t n) {
  static std::map<size_t, std::map<std::string, std::string>> sites;
  auto it = sites.find(n);
  if (it == sites.end()) {
    it = sites.emplace(n, kelp::corpus::MakeSite(n, 7, kSitePageBytes)).first;
  }
  return it->second;
}

void EncodeSite(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  const auto& site = Site(n);
  size_t bytes = 0;
  for (const auto& [name, html] : site) bytes += html.size();
  for (auto _ : state) {
    const kelp::corpus::EncodedSite out =
        kelp::corpus::EncodeSite(site, kelp::corpus::PageName(0), 0, false);
    if (out.result < 0 || out.calls != n) {
      state.SkipWithError(("site encoding failed at " + out.failedName + ": " +
                           std::to_string(out.result))
                              .c_str());
      return;
    }
  }
  state.counters["pages"] = static_cast<double>(n);
  state.counters["bytes"] = static_cast<double>(bytes);
}

void EncodeLargePage(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0)) << 20;
  static std::map<size_t, std::string> pages;
  auto it = pages.find(bytes);
  if (it == pages.end()) {
    it = pages.emplace(bytes, kelp::corpus::MakePage(kelp::corpus::Shape::kText, 3, bytes)).first;
  }
  const std::string& html = it->second;
  char type[] = "text/html";
  char encoding[] = "";
  for (auto _ : state) {
    KelpEncoder e(nullptr, 0, nullptr, 0);
    char name[] = "http://bench.example/large.html";
    char* next = nullptr;
    const short r = e.KelpEncodeResource(name, nullptr, type, encoding, 0,
                                         const_cast<char*>(html.data()),
                                         html.size(), &next);
    if (r < 0) {
      state.SkipWithError(("encoding failed: " + std::to_string(r)).c_str());
      return;
    }
    benchmark::DoNotOptimize(e.encoded.length);
  }
  state.counters["bytes"] = static_cast<double>(html.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(html.size()));
}

BENCHMARK(EncodeSite)
    ->Name("scale/site")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(EncodeLargePage)
    ->Name("scale/page")
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond);

}  // namespace
