// Cost of registering resources in the internal link list, per registration,
// as the number of resources grows (100, 1,000 and 24,000). Each resource is
// registered once and then asked for again, as a second page linking to it
// would; the pipeline loop then finds each resource's record and the next
// unencoded one. With indexed lookups the time per registration stays flat.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "frame/KelpEncoder.h"
#include "links/LinkLists.h"

namespace {

// Realistic names: pages and images in a few directories of one server.
std::vector<std::string> MakeUrls(int n) {
  std::vector<std::string> urls;
  urls.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    urls.push_back("http://www.example.test/section" + std::to_string(i % 17) + "/item" +
                   std::to_string(i) + (i % 3 == 0 ? ".gif" : ".html"));
  }
  return urls;
}

void BM_RegisterResources(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<std::string> urls = MakeUrls(n);
  for (auto _ : state) {
    KelpEncoder encoder(nullptr, 0, nullptr, 0);
    for (int i = 0; i < n; ++i) {
      const unsigned char kind = urls[i].ends_with(".gif") ? 1 : 0;
      benchmark::DoNotOptimize(encoder.AddToInternalList(urls[i].data(), 0, kind, 0, 0));
    }
    // The same links again from another page: found, nothing added.
    for (int i = 0; i < n; ++i) {
      const unsigned char kind = urls[i].ends_with(".gif") ? 1 : 0;
      benchmark::DoNotOptimize(encoder.AddToInternalList(urls[i].data(), 0, kind, 0, 0));
    }
  }
  // Two registrations per resource.
  state.counters["per_registration"] = benchmark::Counter(
      2.0 * n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RegisterResources)->Arg(100)->Arg(1000)->Arg(24000)->Unit(benchmark::kMicrosecond);

// The pipeline's use once per resource: the next resource to encode, its
// first unencoded record by name, and marking it encoded.
void BM_EncodeQueue(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<std::string> urls = MakeUrls(n);
  for (auto _ : state) {
    state.PauseTiming();
    KelpEncoder encoder(nullptr, 0, nullptr, 0);
    for (int i = 0; i < n; ++i) {
      const unsigned char kind = urls[i].ends_with(".gif") ? 1 : 0;
      encoder.AddToInternalList(urls[i].data(), 0, kind, 0, 0);
    }
    CInternalLinkList& list = *encoder.internalList;
    state.ResumeTiming();
    for (short next = list.FirstUnencoded(); next >= 0; next = list.FirstUnencoded()) {
      short record = list.FindUrl(list.GetEntry(next)->url, 1);
      list.GetEntry(record)->encoded = 1;
    }
  }
  state.counters["per_resource"] = benchmark::Counter(
      n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EncodeQueue)->Arg(100)->Arg(1000)->Arg(24000)->Unit(benchmark::kMicrosecond);

}  // namespace
