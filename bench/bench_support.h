// What the benchmarks of kelp_bench share: the page corpora they run on and
// the names under which the summary at the end of a run finds their results.
//
// Corpora (each a list of HTML pages, loaded once):
//   - "site":    the example site's HTML pages (examples/site), when present;
//   - "text", "links", "tables", "forms", "mixed": generated pages of that
//     shape (tests/golden/corpus.h), 48 pages of 2 to 64 KB each;
//   - "dir":     every .html/.htm file below the folder named by the
//     environment variable KELP_BENCH_PAGES, when it is set.
//
// Result names read by the summary (bench_main.cc):
//   html/<tool>/<corpus>        tool: kelp, libxml2, gumbo, twopass; counter
//                               "bytes" = source bytes per iteration
//   scale/site/<N>              counter "pages" = pages per iteration
//   scale/page/<MB>             counter "bytes"
//   image/<tool>/<format>/<WxH> counter "pixels"
//   pack/<codec>/<corpus>/<op>  counters "bytes" (uncompressed), "ratio"
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kelp_bench {

struct Page {
  std::string name;  // URL the page is encoded under
  std::string html;
};
using Corpus = std::vector<Page>;

struct NamedCorpus {
  std::string name;
  const Corpus* pages;
};

// The corpora present in this run, in the order above. Loaded on the first
// call; the pointers stay valid for the life of the program.
const std::vector<NamedCorpus>& Corpora();

// Source bytes of a corpus.
size_t CorpusBytes(const Corpus& corpus);

// The folder of the source tree's examples/site.
std::string ExampleSiteDir();

}  // namespace kelp_bench
