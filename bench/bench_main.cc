// kelp_bench's main: runs the benchmarks as Google Benchmark's own main
// does, and then prints summary tables with the ratios the performance
// goals speak of (docs/performance.md).
//
// Besides the usual --benchmark_* flags:
//   --kelp_write_site=DIR[,N]   writes a generated site of N pages (default
//                               10000) into DIR and exits, for
//                               scripts/bench-memory.sh.
//   --kelp_pack_sizes           prints the packed size of every benchmark
//                               page and bitmap (bench/pack_sizes.cc) and
//                               exits.
//
// The summary is computed from CPU time per iteration (every benchmark runs
// on one thread, and CPU time is what stays comparable on a busy machine);
// with --benchmark_repetitions it uses the median of the repeated runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench_support.h"
#include "corpus.h"

namespace {

// Seconds per iteration and the counters of each benchmark, by name.
struct Result {
  std::vector<double> seconds;
  std::vector<double> wall;  // real time per iteration, for the fetch builds
  std::map<std::string, double> counters;
  // Median() covers CPU seconds and WallMedian() covers real seconds, each over the repetitions of
  // one benchmark.
  double Median() const { return MedianOf(seconds); }
  double WallMedian() const { return MedianOf(wall); }
  // MedianOf takes its vector by value, so sorting leaves the stored run order alone. An empty
  // vector gives 0. For example, {3,1,2} gives 2 and {4,1,3,2} gives (2+3)/2 = 2.5.
  static double MedianOf(std::vector<double> s) {
    std::sort(s.begin(), s.end());
    if (s.empty()) return 0;
    return s.size() % 2 ? s[s.size() / 2]
                        : (s[s.size() / 2 - 1] + s[s.size() / 2]) / 2;
  }
};

// SummaryReporter collects every run's timings and counters by name while still handing the runs
// to ConsoleReporter, so the usual console table still prints. Once all benchmarks have run, it
// prints the summary tables from what it collected.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Aggregate rows that repetitions add (mean, median, stddev) are skipped, so the median here
      // is taken over raw repetitions only. Failed runs leave no entry, and their table cells come
      // out as 0 or "-".
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const std::string name = run.run_name.str();
      // The name is checked before operator[] inserts it, so order_ gets each name once, at its
      // first run.
      if (results_.find(name) == results_.end()) order_.push_back(name);
      Result& r = results_[name];
      // CPU time: the machines these run on are shared, and every
      // benchmark here runs on one thread.
      const double perIteration =
          run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      r.seconds.push_back(perIteration);
      r.wall.push_back(run.GetAdjustedRealTime() /
                       benchmark::GetTimeUnitMultiplier(run.time_unit));
      // Counters are not medianed: each repetition overwrites the last, so the final repetition's
      // value is the one kept.
      for (const auto& [name, counter] : run.counters) r.counters[name] = counter.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The base Finalize runs first, so the console output ends before the summary tables, which then
  // print in a fixed order whatever order the benchmarks ran in.
  void Finalize() override {
    ConsoleReporter::Finalize();
    PrintHtml();
    PrintScale();
    PrintImages();
    PrintPacking();
    PrintFetch();
  }

 private:
  // A name that never ran and one with no timings both return null, so every table treats them the
  // same way.
  const Result* Find(const std::string& name) const {
    auto it = results_.find(name);
    return it == results_.end() || it->second.seconds.empty() ? nullptr : &it->second;
  }

  // MB/s (10^6 bytes) of a result whose counter `key` is per iteration.
  double Rate(const Result* r, const char* key) const {
    if (r == nullptr) return 0;
    auto it = r->counters.find(key);
    const double t = r->Median();
    if (it == r->counters.end() || t <= 0) return 0;
    return it->second / t / 1e6;
  }

  // Names below `prefix`, the part after it, in order of first appearance.
  std::vector<std::string> Keys(const std::string& prefix) const {
    std::vector<std::string> keys;
    for (const std::string& name : order_) {
      if (name.compare(0, prefix.size(), prefix) != 0) continue;
      const std::string key = name.substr(prefix.size());
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    }
    return keys;
  }

  // A ratio is printed only when both values are positive. For example, 300 and 100 give "3.00x".
  static std::string Ratio(double a, double b) {
    if (a <= 0 || b <= 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2fx", a / b);
    return text;
  }

  void PrintHtml() const {
    // The corpora in the order bench_support.h lists them, whatever order
    // the runs came in (--benchmark_enable_random_interleaving).
    std::vector<std::string> corpora;
    // Known corpora come first, in a fixed order, but only those that produced a kelp result.
    // Unknown corpora are appended after them in run order.
    for (const char* known : {"site", "text", "links", "tables", "forms", "mixed", "dir"}) {
      if (Find(std::string("html/kelp/") + known) != nullptr) corpora.push_back(known);
    }
    for (const std::string& c : Keys("html/kelp/")) {
      if (std::find(corpora.begin(), corpora.end(), c) == corpora.end()) corpora.push_back(c);
    }
    if (corpora.empty()) return;
    std::printf(
        "\nHTML encoding, MB/s of source (CPU time); ratios are kelp's speed "
        "over the other's\n");
    std::printf("%-8s %9s %9s %9s %9s %10s %10s %10s\n", "corpus", "kelp",
                "libxml2", "gumbo", "2-pass", "/libxml2", "/gumbo", "/2-pass");
    for (const std::string& c : corpora) {
      const double kelp = Rate(Find("html/kelp/" + c), "bytes");
      const double xml = Rate(Find("html/libxml2/" + c), "bytes");
      const double gumbo = Rate(Find("html/gumbo/" + c), "bytes");
      const double two = Rate(Find("html/twopass/" + c), "bytes");
      std::printf("%-8s %9.1f %9.1f %9.1f %9.1f %10s %10s %10s\n", c.c_str(),
                  kelp, xml, gumbo, two, Ratio(kelp, xml).c_str(),
                  Ratio(kelp, gumbo).c_str(), Ratio(kelp, two).c_str());
    }
    std::printf("goals: /libxml2 >= 3x, /gumbo >= 8x, /2-pass towards 0.25x\n");
    // The end-to-end table prints only when some html/kelppack benchmark produced a result.
    if (!Keys("html/kelppack/").empty()) {
      std::printf(
          "\nEnd to end, encoding and bit-packing, MB/s of source (CPU time) "
          "beside the parsers\n");
      std::printf("%-8s %10s %9s %9s %10s %10s %9s\n", "corpus", "kelp+pack",
                  "libxml2", "gumbo", "/libxml2", "/gumbo", "packing");
      for (const std::string& c : corpora) {
        const Result* packed = Find("html/kelppack/" + c);
        const Result* plain = Find("html/kelp/" + c);
        if (packed == nullptr) continue;
        const double both = Rate(packed, "bytes");
        const double xml = Rate(Find("html/libxml2/" + c), "bytes");
        const double gumbo = Rate(Find("html/gumbo/" + c), "bytes");
        // The share of the time spent packing.
        char share[16] = "-";
        // The packing share is 1 minus the plain time over the packed time. For example, plain
        // 0.03 s and packed 0.04 s give 25%. The share stays "-" when there is no plain run.
        if (plain != nullptr && packed->Median() > 0) {
          std::snprintf(share, sizeof share, "%.0f%%",
                        100 * (1 - plain->Median() / packed->Median()));
        }
        std::printf("%-8s %10.1f %9.1f %9.1f %10s %10s %9s\n", c.c_str(), both,
                    xml, gumbo, Ratio(both, xml).c_str(),
                    Ratio(both, gumbo).c_str(), share);
      }
      std::printf("goals: kelp+pack >= 100 MB/s on real pages and >= 2x libxml2\n");
    }
  }

  void PrintScale() const {
    // Keys are sorted by their numeric value, because string order would put "10000" before "200".
    // A key that does not start with a number parses as 0.
    auto numeric = [](std::vector<std::string> keys) {
      std::sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
        return std::strtod(a.c_str(), nullptr) < std::strtod(b.c_str(), nullptr);
      });
      return keys;
    };
    const auto sites = numeric(Keys("scale/site/"));
    const auto pages = numeric(Keys("scale/page/"));
    if (sites.empty() && pages.empty()) return;
    if (!sites.empty()) {
      std::printf("\nGenerated site in local file mode, in-memory host\n");
      std::printf("%8s %12s %12s %14s\n", "pages", "seconds", "us/page", "vs first N");
      double first = 0;
      for (const std::string& n : sites) {
        const Result* r = Find("scale/site/" + n);
        if (r == nullptr) continue;
        // Checking count() first avoids at() throwing when a benchmark did not set "pages".
        const double count = r->counters.count("pages") ? r->counters.at("pages") : 0;
        // Seconds per page are scaled to microseconds. For example, 2 s over 10000 pages gives 200
        // us/page.
        const double perPage = count > 0 ? r->Median() / count * 1e6 : 0;
        // The first nonzero per-page time becomes the baseline, so that row reads 1.00x and later
        // rows compare against it.
        if (first == 0) first = perPage;
        std::printf("%8s %12.3f %12.1f %14s\n", n.c_str(), r->Median(), perPage,
                    Ratio(perPage, first).c_str());
      }
      std::printf("goal: us/page at 10000 pages within 1.5x of 100 pages\n");
    }
    if (!pages.empty()) {
      std::printf("\nOne large page (text shape, URL mode)\n");
      std::printf("%8s %12s %12s %14s\n", "MB", "seconds", "MB/s", "s/MB vs first");
      double first = 0;
      for (const std::string& mb : pages) {
        const Result* r = Find("scale/page/" + mb);
        if (r == nullptr) continue;
        const double rate = Rate(r, "bytes");
        // Seconds per MB is the inverse of the rate. A ratio near 1x against the first size means
        // the time grows linearly with size.
        const double perMb = rate > 0 ? 1 / rate : 0;
        if (first == 0) first = perMb;
        std::printf("%8s %12.3f %12.1f %14s\n", mb.c_str(), r->Median(), rate,
                    Ratio(perMb, first).c_str());
      }
      std::printf("goal: time linear in size (s/MB ratio near 1x)\n");
    }
  }

  void PrintImages() const {
    std::vector<std::string> cases;
    // Case names are merged across the three tools, so a case that only one tool ran still gets a
    // row, with zeros in the other columns.
    for (const char* tool : {"encode/", "process/", "decode/"}) {
      for (const std::string& k : Keys(std::string("image/") + tool)) {
        if (std::find(cases.begin(), cases.end(), k) == cases.end()) cases.push_back(k);
      }
    }
    if (cases.empty()) return;
    // By format, then by size.
    std::sort(cases.begin(), cases.end(), [](const std::string& a, const std::string& b) {
      const size_t sa = a.find('/');
      const size_t sb = b.find('/');
      if (a.compare(0, sa, b, 0, sb) != 0) return a.compare(0, sa, b, 0, sb) < 0;
      return std::strtol(a.c_str() + sa + 1, nullptr, 10) <
             std::strtol(b.c_str() + sb + 1, nullptr, 10);
    });
    std::printf("\nImages, megapixels per second of source image\n");
    std::printf("%-16s %12s %12s %12s %12s\n", "image", "EncodeImage",
                "Gif/JpgProc", "bare decode", "proc/decode");
    for (const std::string& c : cases) {
      const double enc = Rate(Find("image/encode/" + c), "pixels");
      const double proc = Rate(Find("image/process/" + c), "pixels");
      const double dec = Rate(Find("image/decode/" + c), "pixels");
      std::printf("%-16s %12.1f %12.1f %12.1f %12s\n", c.c_str(), enc, proc, dec,
                  Ratio(proc, dec).c_str());
    }
  }

  void PrintFetch() const {
    // Names carry their run settings ("disk/iterations:3/real_time").
    const std::vector<std::string> keys = Keys("fetch/build/");
    // The mode is the name up to its first slash. For example, "disk/iterations:3/real_time" gives
    // "disk".
    auto mode = [](const std::string& key) { return key.substr(0, key.find('/')); };
    auto disk = std::find_if(keys.begin(), keys.end(),
                             [&](const std::string& k) { return mode(k) == "disk"; });
    // The disk build is the baseline of every "vs disk" cell, so without it no table is printed.
    if (disk == keys.end()) return;
    const double diskWall = Find("fetch/build/" + *disk)->WallMedian();
    std::printf("\nkelp build of a site fetched over loopback beside the build from disk "
                "(wall-clock)\n");
    std::printf("%-14s %10s %10s %9s %8s\n", "build", "seconds", "CPU s", "vs disk", "bodies");
    // Modes are ordered by the fixed list below rather than by run order.
    std::vector<std::string> ordered;  // as fetch_bench.cc lists them
    for (const char* m : {"disk", "loopback", "revalidated", "offline"}) {
      for (const std::string& k : keys) {
        if (mode(k) == m) ordered.push_back(k);
      }
    }
    for (const std::string& key : ordered) {
      const Result* r = Find("fetch/build/" + key);
      if (r == nullptr) continue;
      // A build without a "bodies" counter shows 0.
      const double bodies = r->counters.count("bodies") ? r->counters.at("bodies") : 0;
      std::printf("%-14s %10.3f %10.3f %9s %8.0f\n", mode(key).c_str(), r->WallMedian(),
                  r->Median(), Ratio(r->WallMedian(), diskWall).c_str(), bodies);
    }
    std::printf("goal: loopback within 1.5x of disk; revalidated sends no bodies\n");
  }

  void PrintPacking() const {
    std::vector<std::string> corpora;
    for (const std::string& k : Keys("pack/")) {
      // k is <codec>/<corpus>/<op>
      const size_t a = k.find('/');
      const size_t b = k.rfind('/');
      if (a == std::string::npos || b <= a) continue;
      const std::string corpus = k.substr(a + 1, b - a - 1);
      if (std::find(corpora.begin(), corpora.end(), corpus) == corpora.end()) {
        corpora.push_back(corpus);
      }
    }
    if (corpora.empty()) return;
    std::printf(
        "\nCompression of encoded Kelp pages and device bitmaps: ratio "
        "(uncompressed / compressed) and MB/s of uncompressed data\n");
    std::printf("%-8s %-9s %8s %12s %12s\n", "corpus", "codec", "ratio",
                "compress", "decompress");
    for (const std::string& c : corpora) {
      // Codecs always print in this fixed order. A codec with neither a compress nor a decompress
      // result is skipped, and a missing side shows 0 MB/s because Rate returns 0 for null.
      for (const char* codec : {"kelp5bit", "zlib6", "zlib9", "lz4hc"}) {
        const Result* comp = Find(std::string("pack/") + codec + "/" + c + "/compress");
        const Result* dec = Find(std::string("pack/") + codec + "/" + c + "/decompress");
        if (comp == nullptr && dec == nullptr) continue;
        // The ratio counter is read from whichever of the two results exists.
        const Result* any = comp != nullptr ? comp : dec;
        const double ratio = any->counters.count("ratio") ? any->counters.at("ratio") : 0;
        std::printf("%-8s %-9s %8.2f %12.1f %12.1f\n", c.c_str(), codec, ratio,
                    Rate(comp, "bytes"), Rate(dec, "bytes"));
      }
    }
  }

 private:
  std::map<std::string, Result> results_;
  // order_ keeps first-run order for Keys, since results_ is sorted by name.
  std::vector<std::string> order_;  // names in the order they first ran
};

}  // namespace

namespace {

// The argument is split at its last comma. For example, "out,500" writes 500 pages into "out".
// Without a comma the whole argument is the folder and the page count is 10000.
int WriteSite(const std::string& arg) {
  std::string dir = arg;
  size_t pages = 10000;
  if (const size_t comma = arg.rfind(','); comma != std::string::npos) {
    dir = arg.substr(0, comma);
    pages = std::strtoul(arg.c_str() + comma + 1, nullptr, 10);
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  // Passing the error_code makes a folder that cannot be created return exit status 1 instead of
  // throwing.
  fs::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }
  size_t bytes = 0;
  for (const auto& [name, html] : kelp::corpus::MakeSite(pages, 7, 6000)) {
    std::ofstream out(fs::path(dir) / name, std::ios::binary);
    out.write(html.data(), static_cast<std::streamsize>(html.size()));
    // Writing stops at the first page whose stream fails, and that failure gives exit status 1.
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", name.c_str());
      return 1;
    }
    bytes += html.size();
  }
  // The start page is the name of page 0, which scripts can build from.
  std::printf("%zu pages, %zu bytes, start page %s\n", pages, bytes,
              kelp::corpus::PageName(0).c_str());
  return 0;
}

}  // namespace

// The kelp flags are checked before benchmark::Initialize, because ReportUnrecognizedArguments
// would reject them. Either flag, if found, runs its task and exits without running any benchmark.
int main(int argc, char** argv) {
  const std::string writeFlag = "--kelp_write_site=";
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]).rfind(writeFlag, 0) == 0) {
      return WriteSite(argv[i] + writeFlag.size());
    }
    if (std::string(argv[i]) == "--kelp_pack_sizes") return kelp::bench::PrintPackSizes();
  }
  benchmark::Initialize(&argc, argv);
  // By this point Initialize has removed the --benchmark_* flags it knows, so anything left is
  // unknown and ends the program with status 1.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  // Passing the reporter makes Finalize print the summary tables after the console output.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
