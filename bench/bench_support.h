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
#include <cstdint>
#include <string>
#include <vector>

namespace kelp::bench {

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

// A 2-bit device bitmap of 153 x 120 pixels (big-endian header, then rows):
// style 0 line art (frames, boxes, text-like strokes on white), style 1 a
// photo-like shading error-diffused to four levels. Same seed, same bytes.
std::vector<uint8_t> SyntheticBitmap(int style, uint32_t seed);

// The device bitmaps (2 bits, as the library makes them for an image
// resource; wider images scaled to 150 pixels) of every .gif, .jpg and
// .jpeg file below the folder named by the environment variable
// KELP_BENCH_IMAGES, when it is set; files the library refuses are skipped.
// Loaded on the first call.
const std::vector<std::vector<uint8_t>>& ImageBitmaps();

// --kelp_pack_sizes (bench/pack_sizes.cc): prints the packed size of every
// encoded page of the corpora above and of every benchmark bitmap, each
// checked to unpack to itself. Returns the exit status.
int PrintPackSizes();

}  // namespace kelp::bench
