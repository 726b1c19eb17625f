// HTML encoding throughput beside two HTML parsers, on the same pages.
//
//   html/kelp/<corpus>     KelpEncodeResource of every page (a fresh encoder
//                          per page, URL mode, no compression): the title
//                          pre-scan, the main pass and the filing of the
//                          Kelp markup stream.
//   html/kelppack/<corpus> the same with bit-packing (compression type 1):
//                          the whole work of a build on the page.
//   html/libxml2/<corpus>  htmlReadMemory (recover, no errors, no warnings,
//                          no network) and xmlFreeDoc.
//   html/gumbo/<corpus>    gumbo_parse and gumbo_destroy_output.
//   html/twopass/<corpus>  a lower bound: two plain passes (a byte sum each)
//                          over the same bytes.
//
// Every benchmark processes the whole corpus once per iteration; the
// "bytes" counter holds the corpus size, from which the summary at the end
// of the run computes MB/s and the ratios.
#include <benchmark/benchmark.h>
#include <gumbo.h>
#include <libxml/HTMLparser.h>
#include <libxml/parser.h>

#include <cstdint>
#include <string>

#include "bench_support.h"
#include "frame/KelpEncoder.h"

namespace {

using kelp::bench::Corpus;

void KelpEncode(benchmark::State& state, const Corpus* corpus,
                unsigned char compression) {
  char type[] = "text/html";
  char encoding[] = "";
  std::string name;
  for (auto _ : state) {
    for (const kelp::bench::Page& page : *corpus) {
      KelpEncoder e(nullptr, 0, nullptr, 0);
      name = page.name;
      char* next = nullptr;
      const short r = e.KelpEncodeResource(name.data(), nullptr, type, encoding,
                                           compression,
                                           const_cast<char*>(page.html.data()),
                                           page.html.size(), &next);
      if (r < 0) {
        state.SkipWithError(("encoding failed: " + page.name).c_str());
        return;
      }
      benchmark::DoNotOptimize(e.encoded.length);
    }
  }
  state.counters["bytes"] = static_cast<double>(kelp::bench::CorpusBytes(*corpus));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(kelp::bench::CorpusBytes(*corpus)));
}

void Libxml2Parse(benchmark::State& state, const Corpus* corpus) {
  constexpr int kOptions = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR |
                           HTML_PARSE_NOWARNING | HTML_PARSE_NONET;
  for (auto _ : state) {
    for (const kelp::bench::Page& page : *corpus) {
      htmlDocPtr doc = htmlReadMemory(page.html.data(),
                                      static_cast<int>(page.html.size()),
                                      page.name.c_str(), nullptr, kOptions);
      benchmark::DoNotOptimize(doc);
      xmlFreeDoc(doc);
    }
  }
  state.counters["bytes"] = static_cast<double>(kelp::bench::CorpusBytes(*corpus));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(kelp::bench::CorpusBytes(*corpus)));
}

void GumboParse(benchmark::State& state, const Corpus* corpus) {
  for (auto _ : state) {
    for (const kelp::bench::Page& page : *corpus) {
      GumboOutput* out = gumbo_parse_with_options(
          &kGumboDefaultOptions, page.html.data(), page.html.size());
      benchmark::DoNotOptimize(out);
      gumbo_destroy_output(&kGumboDefaultOptions, out);
    }
  }
  state.counters["bytes"] = static_cast<double>(kelp::bench::CorpusBytes(*corpus));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(kelp::bench::CorpusBytes(*corpus)));
}

// One pass: the sum of the bytes, read one at a time.
uint64_t ByteSum(const std::string& s) {
  uint64_t sum = 0;
  for (const char c : s) sum += static_cast<unsigned char>(c);
  return sum;
}

void TwoPasses(benchmark::State& state, const Corpus* corpus) {
  for (auto _ : state) {
    for (const kelp::bench::Page& page : *corpus) {
      uint64_t first = ByteSum(page.html);
      benchmark::DoNotOptimize(first);
      uint64_t second = ByteSum(page.html);
      benchmark::DoNotOptimize(second);
    }
  }
  state.counters["bytes"] = static_cast<double>(kelp::bench::CorpusBytes(*corpus));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(kelp::bench::CorpusBytes(*corpus)));
}

const bool kRegistered = [] {
  xmlInitParser();
  for (const kelp::bench::NamedCorpus& c : kelp::bench::Corpora()) {
    benchmark::RegisterBenchmark(("html/kelp/" + c.name).c_str(), KelpEncode, c.pages, 0);
    benchmark::RegisterBenchmark(("html/kelppack/" + c.name).c_str(), KelpEncode, c.pages, 1);
    benchmark::RegisterBenchmark(("html/libxml2/" + c.name).c_str(), Libxml2Parse, c.pages);
    benchmark::RegisterBenchmark(("html/gumbo/" + c.name).c_str(), GumboParse, c.pages);
    benchmark::RegisterBenchmark(("html/twopass/" + c.name).c_str(), TwoPasses, c.pages);
  }
  return true;
}();

}  // namespace
