// Conversion of pages to the device's character set, which `kelp` runs on
// every page before encoding it; html/kelp/<corpus> is the encoding of the
// same pages.
//
//   charset/<corpus>/ascii  the pages as they are (ASCII with references)
//   charset/<corpus>/utf8   the pages with a UTF-8 apostrophe for every
//                           40th space, an arrow (no Windows-1252 byte) for
//                           every 400th and &mdash; for every 200th
//   charset/<corpus>/1252   the same without the arrows, in Windows-1252
//
// Each iteration converts the whole corpus; the "bytes" counter holds its
// size.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench_support.h"
#include "site/DeviceCharset.h"

namespace {

using kelp::bench::Corpus;

// The corpus with non-ASCII characters in place of some spaces.
std::vector<std::string> WithCharacters(const Corpus& corpus, bool utf8) {
  std::vector<std::string> pages;
  for (const kelp::bench::Page& page : corpus) {
    std::string text;
    text.reserve(page.html.size() + page.html.size() / 16);
    size_t spaces = 0;
    for (const char c : page.html) {
      if (c == ' ') {
        ++spaces;
        if (utf8 && spaces % 400 == 0) {
          text += " \u2192 ";
          continue;
        }
        if (spaces % 200 == 0) {
          text += " &mdash; ";
          continue;
        }
        if (spaces % 40 == 0) {
          text += utf8 ? "\u2019 " : "\x92 ";
          continue;
        }
      }
      text += c;
    }
    pages.push_back(std::move(text));
  }
  return pages;
}

void Convert(benchmark::State& state, std::vector<std::string> pages) {
  size_t bytes = 0;
  for (const std::string& page : pages) bytes += page.size();
  kelp::DeviceText out;
  std::string error;
  for (auto _ : state) {
    for (const std::string& page : pages) {
      if (!kelp::ConvertToDeviceCharset(page, true, "", out, error)) {
        state.SkipWithError(error.c_str());
        return;
      }
      benchmark::DoNotOptimize(out.bytes.data());
    }
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

const bool kRegistered = [] {
  for (const kelp::bench::NamedCorpus& c : kelp::bench::Corpora()) {
    std::vector<std::string> asIs;
    for (const kelp::bench::Page& page : *c.pages) asIs.push_back(page.html);
    benchmark::RegisterBenchmark(("charset/" + c.name + "/ascii").c_str(), Convert, asIs);
    benchmark::RegisterBenchmark(("charset/" + c.name + "/utf8").c_str(), Convert,
                                 WithCharacters(*c.pages, true));
    benchmark::RegisterBenchmark(("charset/" + c.name + "/1252").c_str(), Convert,
                                 WithCharacters(*c.pages, false));
  }
  return true;
}();

}  // namespace
