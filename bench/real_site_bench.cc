// A real documentation set built end to end, as `kelp build START -o x.klb`
// with no options would: reading the files, converting character sets and
// images, encoding, packing, splitting, writing the KLB.
//
//   real/python3.11-doc   /usr/share/doc/python3.11/html (530 pages, 45 MB
//                         of HTML; `apt-get install python3.11-doc`, or
//                         scripts/real-sites.sh). Aim: under 3 s. Its peak
//                         memory (aim: under 64 MB) is measured by
//                         scripts/real-sites.sh, one build per process.
//
// Skipped when the package is not installed.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "host/BuildCommand.h"
#include "host/Options.h"

namespace {

void BuildRealSite(benchmark::State& state, const char* start) {
  struct stat st;
  if (stat(start, &st) != 0) {
    state.SkipWithError((std::string(start) + " is not installed").c_str());
    return;
  }
  kelp::BuildOptions options;
  options.start = start;
  options.output = "/tmp/kelp-real-site-bench-" + std::to_string(getpid()) + ".klb";
  std::FILE* quiet = std::fopen("/dev/null", "w");
  for (auto _ : state) {
    if (kelp::RunBuild(options, quiet, quiet) != 0) {
      state.SkipWithError("the build failed");
      break;
    }
  }
  std::fclose(quiet);
  if (stat(options.output.c_str(), &st) == 0) {
    state.counters["klb_bytes"] = static_cast<double>(st.st_size);
  }
  std::remove(options.output.c_str());
}

BENCHMARK_CAPTURE(BuildRealSite, python3.11-doc, "/usr/share/doc/python3.11/html/index.html")
    ->Name("real/python3.11-doc")
    ->Unit(benchmark::kSecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace
