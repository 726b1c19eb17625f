// kelp5bit against zlib level 9: compression ratio and speed for Kelp pages
// and device bitmaps.
//
// Page corpora:
//   - "markup": synthesized markup streams (text, 0x01 tag records, 0x00 ends);
//   - "html": pages of a generated HTML-ish site, each encoded to a real Kelp
//     markup stream through KelpEncodeResource (no compression);
//   - "site": the example site's pages, encoded the same way (when
//     examples/site exists).
// Each benchmark compresses or decompresses every page of its corpus once
// per iteration. Counters: ratio (input / output, the whole corpus),
// vs_zlib9 (our total size / zlib level 9's total size), and bytes per
// second of uncompressed data.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "frame/KelpEncoder.h"
#include "kelp5bit/Kelp5Bit.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Corpus = std::vector<Bytes>;

// ---- Generated text --------------------------------------------------------

constexpr const char* kWords[] = {
    "the",     "of",       "and",     "to",       "a",         "in",
    "is",      "it",       "you",     "that",     "was",       "for",
    "on",      "are",      "with",    "as",       "they",      "be",
    "at",      "one",      "have",    "this",     "from",      "or",
    "had",     "by",       "not",     "but",      "what",      "some",
    "we",      "can",      "out",     "other",    "were",      "all",
    "there",   "when",     "up",      "use",      "your",      "how",
    "said",    "an",       "each",    "which",    "do",        "their",
    "time",    "if",       "will",    "way",      "about",     "many",
    "then",    "them",     "would",   "like",     "so",        "these",
    "long",    "make",     "thing",   "see",      "two",       "has",
    "look",    "more",     "day",     "could",    "go",        "come",
    "number",  "no",       "most",    "people",   "my",        "over",
    "know",    "water",    "than",    "call",     "first",     "who",
    "may",     "down",     "side",    "been",     "now",       "find",
    "weather", "forecast", "rain",    "city",     "council",   "market",
    "prices",  "report",   "season",  "players",  "match",     "travel",
    "station", "morning",  "evening", "weekend",  "service",   "schedule",
    "library", "museum",   "opening", "hours",    "tickets",   "events",
    "update",  "company",  "results", "quarter",  "growth",    "shares",
    "device",  "handheld", "screen",  "download", "software",  "version",
    "email",   "address",  "contact", "support",  "questions", "answers",
};

// Every value comes from a single mt19937, so a given seed yields the same words, sentences and
// titles only as long as the calls are made in the same order.
class TextMaker {
 public:
  explicit TextMaker(uint32_t seed) : rng_(seed) {}

  std::string Word() {
    // Zipf-like: small indices far more often.
    const double u = std::uniform_real_distribution<double>(0, 1)(rng_);
    // Cubing a uniform u pushes picks toward the front of the list: u < 0.5 means u³ < 0.125,
    // which is an index below 16.5 out of 132, so about half the picks come from the first 17
    // words.
    return kWords[static_cast<size_t>(u * u * u * std::size(kWords))];
  }

  std::string Sentence() {
    std::string s = Word();
    s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    // After the first word come 4..17 more, so a sentence has 5..18 words.
    const int n = 4 + static_cast<int>(rng_() % 14);
    for (int k = 0; k < n; ++k) {
      s += ' ';
      s += Word();
      // Roughly one word in 11 is followed by a comma.
      if (rng_() % 11 == 0) s += ',';
    }
    // Roughly one sentence in 9 ends with a year between 1990 and 2029.
    if (rng_() % 9 == 0) s += " " + std::to_string(1990 + rng_() % 40);
    return s + ". ";
  }

  std::string Title() {
    std::string s = Word() + " " + Word() + " " + Word();
    s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
  }

  // The raw draw shares rng_ with Word and Sentence, so an extra call here shifts every later
  // word.
  uint32_t Next() { return static_cast<uint32_t>(rng_()); }

 private:
  std::mt19937 rng_;
};

// ---- Synthesized markup streams --------------------------------------------

Bytes MarkupStream(size_t size, uint32_t seed) {
  // The output is a title ended by 0x00, then random records until at least size bytes exist, then
  // a closing two-byte pair.
  TextMaker t(seed);
  Bytes out;
  const auto text = [&](const std::string& s) {
    out.insert(out.end(), s.begin(), s.end());
  };
  text(t.Title());
  out.push_back(0x00);
  // The size check runs before each record, so the stream can overshoot by up to one record plus
  // the final two bytes.
  while (out.size() < size) {
    // Cases 0 to 5 each take one twelfth of the draws, and the default, plain sentences, takes the
    // remaining half.
    switch (t.Next() % 12) {
      case 0:  // heading record, text, end
        out.insert(out.end(), {0x01, 11, 0x00});
        text(t.Title());
        out.push_back(0x00);
        break;
      case 1:  // internal link: flags, 16-bit index
        out.insert(out.end(), {0x01, 17, 0x01, 0x04, 0x00,
                               static_cast<uint8_t>(t.Next() % 20)});
        text(t.Title());
        out.push_back(0x00);
        break;
      case 2:  // external link: flags, index, hash
        out.insert(
            out.end(),
            {0x01, 17, 0x00, 0x00, 0x00, static_cast<uint8_t>(t.Next() % 20),
             static_cast<uint8_t>(t.Next()), static_cast<uint8_t>(t.Next())});
        text(t.Word() + " " + t.Word());
        out.push_back(0x00);
        break;
      case 3:  // bold
        out.insert(out.end(), {0x01, 5});
        text(t.Word());
        out.push_back(0x00);
        break;
      case 4:
        // This is a single byte with no text and no 0x00 end.
        out.push_back(0x0C);
        break;
      case 5:  // list item
        out.insert(out.end(), {0x01, 30});
        text(t.Sentence());
        out.push_back(0x00);
        break;
      default:
        text(t.Sentence());
        break;
    }
  }
  // The pair is appended after the loop, so every stream ends with it.
  out.insert(out.end(), {0x01, 113});
  return out;
}

// ---- Generated HTML site, encoded by the library ---------------------------

std::string HtmlPage(int index, int pages, uint32_t seed) {
  // A seed always gives the same text; index and pages only change link targets, so the navigation
  // bar of page k points to pages k+1..k+5 modulo pages, for example page 22 of 24 links to 23, 0,
  // 1, 2 and 3.
  TextMaker t(seed);
  std::string h =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML "
      "3.2//EN\">\n<html><head><title>" +
      t.Title() + "</title>\n<meta name=\"description\" content=\"" +
      t.Sentence() +
      "\"></head>\n<body bgcolor=\"#ffffff\" text=\"#000000\">\n";
  h += "<table width=\"100%\"><tr><td><b>Kelp News</b></td>";
  for (int k = 0; k < 5; ++k) {
    h += "<td><a href=\"page" + std::to_string((index + k + 1) % pages) +
         ".html\">" + t.Title() + "</a></td>";
  }
  h += "</tr></table>\n<hr>\n<h1>" + t.Title() + "</h1>\n";
  // Each page has 2..7 sections, each section 1..4 paragraphs, and each paragraph 2..7 sentences.
  const int sections = 2 + static_cast<int>(t.Next() % 6);
  for (int s = 0; s < sections; ++s) {
    h += "<h2>" + t.Title() + "</h2>\n";
    const int paragraphs = 1 + static_cast<int>(t.Next() % 4);
    for (int p = 0; p < paragraphs; ++p) {
      h += "<p>";
      const int sentences = 2 + static_cast<int>(t.Next() % 6);
      for (int k = 0; k < sentences; ++k) {
        // The sentence is drawn before the inline element is chosen but is emitted after it;
        // swapping these draws would change every later word on the page.
        std::string sentence = t.Sentence();
        // Three draws in seven put a link, a bold word or an italic word followed by an &amp;
        // entity in front of the sentence.
        switch (t.Next() % 7) {
          case 0:
            h += "<a href=\"http://www.example.com/" + t.Word() + "/" +
                 std::to_string(t.Next() % 1000) + ".html\">" + t.Word() + " " +
                 t.Word() + "</a> ";
            break;
          case 1:
            h += "<b>" + t.Word() + "</b> ";
            break;
          case 2:
            h += "<i>" + t.Word() + "</i> &amp; ";
            break;
          default:
            break;
        }
        h += sentence + "\n";
      }
      h += "</p>\n";
    }
    // About one section in 3 gets a list of 2..7 items, each linking to a random page.
    if (t.Next() % 3 == 0) {
      h += "<ul>\n";
      const int items = 2 + static_cast<int>(t.Next() % 6);
      for (int k = 0; k < items; ++k) {
        h += "<li><a href=\"page" + std::to_string(t.Next() % pages) +
             ".html\">" + t.Title() + "</a> " + t.Sentence() + "\n";
      }
      h += "</ul>\n";
    }
    // About one section in 4 gets a 4x3 table; its first column holds words and the other two hold
    // numbers below 10000.
    if (t.Next() % 4 == 0) {
      h += "<table border=\"1\">\n";
      for (int r = 0; r < 4; ++r) {
        h += "<tr>";
        for (int c = 0; c < 3; ++c) {
          h += "<td>" + (c == 0 ? t.Word() : std::to_string(t.Next() % 10000)) +
               "</td>";
        }
        h += "</tr>\n";
      }
      h += "</table>\n";
    }
  }
  h += "<hr>\n<address>Kelp News, <a href=\"mailto:news@example.com\">"
       "news@example.com</a></address>\n</body></html>\n";
  return h;
}

// Encodes one HTML page with the library (no compression) and returns its
// markup stream; empty when the encoder reports an error.
Bytes EncodePage(const std::string& name, const std::string& html) {
  KelpEncoder encoder(nullptr, 1, nullptr, 0);
  // The copies give KelpEncodeResource the non-const buffers it takes.
  std::string source = html;
  std::string resource = name;
  char type[] = "text/html";
  char encoding[] = "";
  char* next = nullptr;
  const short result =
      encoder.KelpEncodeResource(resource.data(), nullptr, type, encoding, 0,
                                 source.data(), source.size(), &next);
  if (result < 0) return {};
  unsigned char* data = nullptr;
  unsigned long length = 0;
  unsigned long uncompressed = 0;
  KelpTableHdrType* table = nullptr;
  // Any failure, a missing table, an entry count of 0 or null data gives an empty result, and the
  // corpus builders skip empty results.
  if (encoder.KelpTerminateEncoding(&data, &length, &uncompressed, &table) <
          0 ||
      table == nullptr || table->entryCount == 0 || data == nullptr) {
    return {};
  }
  // Only the first table entry is used.
  const KelpTableEntryType& entry = table->entries[0];
  // The sum is taken in 64 bits, so an entry claiming bytes beyond length is rejected instead of
  // being read.
  if (entry.dataOffset + uint64_t{entry.uncompressedSize} > length) return {};
  return Bytes(data + entry.dataOffset,
               data + entry.dataOffset + entry.uncompressedSize);
}

// The path is resolved from this source file's compile-time location, two directories up, so it
// does not depend on the working directory.
std::filesystem::path ExampleSite() {
  return std::filesystem::path(__FILE__).parent_path().parent_path() /
         "examples" / "site";
}

// ---- Corpora ----------------------------------------------------------------

const Corpus& PageCorpus(const std::string& name) {
  // Each corpus is built once on its first request; the references returned stay valid because
  // std::map never moves its elements.
  static std::map<std::string, Corpus> corpora;
  auto found = corpora.find(name);
  if (found != corpora.end()) return found->second;
  Corpus c;
  if (name == "markup") {
    // This makes 24 streams of 1000 up to 35500 bytes (for k = 23, 1000 + 23*1500), seeded 1..24.
    for (uint32_t k = 0; k < 24; ++k)
      c.push_back(MarkupStream(1000 + k * 1500, k + 1));
  } else if (name == "html") {
    constexpr int kPages = 24;
    for (int k = 0; k < kPages; ++k) {
      Bytes page = EncodePage(
          "http://www.example.com/page" + std::to_string(k) + ".html",
          HtmlPage(k, kPages, static_cast<uint32_t>(k + 100)));
      // Pages the encoder rejects are left out, so this corpus can hold fewer than 24 pages.
      if (!page.empty()) c.push_back(std::move(page));
    }
  } else if (name == "site") {
    // The error_code overloads are used, so a missing examples/site ends the walk without throwing
    // and leaves the corpus empty.
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& e :
         std::filesystem::recursive_directory_iterator(ExampleSite(), ec)) {
      const auto ext = e.path().extension();
      if (ext == ".html" || ext == ".htm") files.push_back(e.path());
    }
    // Sorting fixes the order in which pages are encoded and then processed.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
      std::ifstream in(f, std::ios::binary);
      const std::string html((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
      // Only the file name goes into the URL, so files with the same name in different
      // subdirectories get the same one.
      Bytes page = EncodePage("file:///site/" + f.filename().string(), html);
      if (!page.empty()) c.push_back(std::move(page));
    }
  }
  // An empty corpus is stored as well, so a missing site is not scanned again on later calls.
  return corpora[name] = std::move(c);
}

const Corpus& BitmapCorpus(const std::string& name) {
  static std::map<std::string, Corpus> corpora;
  auto found = corpora.find(name);
  if (found != corpora.end()) return found->second;
  Corpus c;
  // Eight bitmaps are made with seeds 1..8; "lineart" selects kind 0 and any other name selects
  // kind 1.
  for (uint32_t k = 0; k < 8; ++k)
    c.push_back(kelp::bench::SyntheticBitmap(name == "lineart" ? 0 : 1, k + 1));
  return corpora[name] = std::move(c);
}

size_t TotalSize(const Corpus& c) {
  size_t n = 0;
  for (const Bytes& b : c) n += b.size();
  return n;
}

// ---- Codecs -----------------------------------------------------------------

enum class Kind { kPage, kBitmap };

// The output buffer is allocated at the codec's worst-case size and shrunk to the size reported;
// an empty result means failure.
Bytes Kelp5Compress(const Bytes& in, Kind kind) {
  unsigned long bound;
  if (kind == Kind::kPage) {
    bound = Kelp5BitMaxCompressBufsiz(in.size());
  } else {
    // For bitmaps the bound comes from two big-endian 16-bit values at bytes 4–5 and 2–3, so the
    // input must be at least 6 bytes long.
    bound = Kelp5bitTernImgMaxCompressSize(
        static_cast<unsigned short>(in[4] << 8 | in[5]),
        static_cast<unsigned short>(in[2] << 8 | in[3]));
  }
  Bytes out(bound);
  unsigned long size = bound;
  const int ok = kind == Kind::kPage
                     ? Kelp5bitCompress(in.data(), in.size(), out.data(), &size)
                     : Kelp5BitRawTernToCompressedBits(in.data(), in.size(),
                                                       out.data(), &size);
  if (!ok) return {};
  out.resize(size);
  return out;
}

bool Kelp5Decompress(const Bytes& in, Kind kind, Bytes& out) {
  // out must already hold the original length, and its size is passed as the space available.
  unsigned long size = out.size();
  return kind == Kind::kPage
             ? Kelp5bitDecompress(in.data(), in.size(), out.data(), &size) != 0
             : Kelp5BitCompressedBitsToRawTern(in.data(), in.size(), out.data(),
                                               &size) != 0;
}

Bytes ZlibCompress(const Bytes& in) {
  // compressBound gives zlib's worst case, and compress2 at level 9 rewrites size with the real
  // length.
  uLongf size = compressBound(in.size());
  Bytes out(size);
  if (compress2(out.data(), &size, in.data(), in.size(), 9) != Z_OK) return {};
  out.resize(size);
  return out;
}

size_t ZlibTotal(const Corpus& c) {
  size_t n = 0;
  // This compresses the corpus once more, outside any timed loop, to get the vs_zlib9 denominator.
  for (const Bytes& b : c) n += ZlibCompress(b).size();
  return n;
}

// Over the whole corpus ratio is raw/packed and vs_zlib9 is packed/zlib; for example 100000 raw
// bytes packed to 25000, with zlib at 20000, give 4 and 1.25, and a zero size gives 0 instead of a
// division.
void SetCounters(benchmark::State& state, const Corpus& c, size_t packed,
                 size_t zlib) {
  const size_t raw = TotalSize(c);
  // Throughput always counts uncompressed bytes, for decompression too.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * raw));
  state.counters["ratio"] = packed > 0 ? static_cast<double>(raw) / packed : 0;
  state.counters["vs_zlib9"] =
      zlib > 0 ? static_cast<double>(packed) / static_cast<double>(zlib) : 0;
  state.counters["pages"] = static_cast<double>(c.size());
}

void Compress(benchmark::State& state, const Corpus& c, Kind kind) {
  if (c.empty()) {
    state.SkipWithError("corpus is empty");
    return;
  }
  size_t packed = 0;
  for (auto _ : state) {
    // packed is reset every iteration, so it holds one pass's total rather than a sum over
    // iterations.
    packed = 0;
    for (const Bytes& b : c) {
      const Bytes out = Kelp5Compress(b, kind);
      if (out.empty()) {
        state.SkipWithError("compression failed");
        return;
      }
      packed += out.size();
      benchmark::DoNotOptimize(out.data());
    }
  }
  SetCounters(state, c, packed, ZlibTotal(c));
}

void Decompress(benchmark::State& state, const Corpus& c, Kind kind) {
  if (c.empty()) {
    state.SkipWithError("corpus is empty");
    return;
  }
  // The inputs are compressed once before timing, so only decompression is measured.
  std::vector<Bytes> packed;
  size_t total = 0;
  for (const Bytes& b : c) {
    packed.push_back(Kelp5Compress(b, kind));
    total += packed.back().size();
  }
  std::vector<Bytes> outputs;
  // The output buffers are pre-sized to each original length and reused in every iteration.
  for (const Bytes& b : c) outputs.emplace_back(b.size());
  for (auto _ : state) {
    for (size_t k = 0; k < c.size(); ++k) {
      if (!Kelp5Decompress(packed[k], kind, outputs[k])) {
        state.SkipWithError("decompression failed");
        return;
      }
    }
    // This forces the writes into the output buffers to count as observable.
    benchmark::ClobberMemory();
  }
  // After timing, each output has to match its source; a mismatch marks the run as failed, and the
  // counters are still set.
  for (size_t k = 0; k < c.size(); ++k) {
    if (outputs[k] != c[k]) state.SkipWithError("round trip differs");
  }
  SetCounters(state, c, total, ZlibTotal(c));
}

void Zlib9Compress(benchmark::State& state, const Corpus& c) {
  if (c.empty()) {
    state.SkipWithError("corpus is empty");
    return;
  }
  size_t packed = 0;
  for (auto _ : state) {
    packed = 0;
    for (const Bytes& b : c) {
      const Bytes out = ZlibCompress(b);
      packed += out.size();
      benchmark::DoNotOptimize(out.data());
    }
  }
  // Passing packed for both sizes makes vs_zlib9 come out as 1 on zlib's own rows.
  SetCounters(state, c, packed, packed);
}

void Zlib9Decompress(benchmark::State& state, const Corpus& c) {
  if (c.empty()) {
    state.SkipWithError("corpus is empty");
    return;
  }
  std::vector<Bytes> packed;
  size_t total = 0;
  for (const Bytes& b : c) {
    packed.push_back(ZlibCompress(b));
    total += packed.back().size();
  }
  std::vector<Bytes> outputs;
  for (const Bytes& b : c) outputs.emplace_back(b.size());
  for (auto _ : state) {
    for (size_t k = 0; k < c.size(); ++k) {
      uLongf size = outputs[k].size();
      uncompress(outputs[k].data(), &size, packed[k].data(), packed[k].size());
    }
    benchmark::ClobberMemory();
  }
  SetCounters(state, c, total, total);
}

// The corpus is built on the first call, inside the benchmark function but before its timed loop.
void BM_Kelp5bitPageCompress(benchmark::State& state, const char* corpus) {
  Compress(state, PageCorpus(corpus), Kind::kPage);
}
void BM_Kelp5bitPageDecompress(benchmark::State& state, const char* corpus) {
  Decompress(state, PageCorpus(corpus), Kind::kPage);
}
void BM_Zlib9PageCompress(benchmark::State& state, const char* corpus) {
  Zlib9Compress(state, PageCorpus(corpus));
}
void BM_Zlib9PageDecompress(benchmark::State& state, const char* corpus) {
  Zlib9Decompress(state, PageCorpus(corpus));
}
void BM_Kelp5bitBitmapCompress(benchmark::State& state, const char* corpus) {
  Compress(state, BitmapCorpus(corpus), Kind::kBitmap);
}
void BM_Kelp5bitBitmapDecompress(benchmark::State& state, const char* corpus) {
  Decompress(state, BitmapCorpus(corpus), Kind::kBitmap);
}
void BM_Zlib9BitmapCompress(benchmark::State& state, const char* corpus) {
  Zlib9Compress(state, BitmapCorpus(corpus));
}
void BM_Zlib9BitmapDecompress(benchmark::State& state, const char* corpus) {
  Zlib9Decompress(state, BitmapCorpus(corpus));
}

// Each corpus gets four benchmarks, kelp5bit and zlib compression followed by their decompression;
// the stringized argument is the corpus name passed to PageCorpus.
#define KELP5BIT_PAGE_BENCH(corpus)                              \
  BENCHMARK_CAPTURE(BM_Kelp5bitPageCompress, corpus, #corpus);   \
  BENCHMARK_CAPTURE(BM_Zlib9PageCompress, corpus, #corpus);      \
  BENCHMARK_CAPTURE(BM_Kelp5bitPageDecompress, corpus, #corpus); \
  BENCHMARK_CAPTURE(BM_Zlib9PageDecompress, corpus, #corpus)

#define KELP5BIT_BITMAP_BENCH(corpus)                              \
  BENCHMARK_CAPTURE(BM_Kelp5bitBitmapCompress, corpus, #corpus);   \
  BENCHMARK_CAPTURE(BM_Zlib9BitmapCompress, corpus, #corpus);      \
  BENCHMARK_CAPTURE(BM_Kelp5bitBitmapDecompress, corpus, #corpus); \
  BENCHMARK_CAPTURE(BM_Zlib9BitmapDecompress, corpus, #corpus)

KELP5BIT_PAGE_BENCH(markup);
KELP5BIT_PAGE_BENCH(html);
// Without examples/site these four benchmarks find an empty corpus and end with an error.
KELP5BIT_PAGE_BENCH(site);
// The bitmap corpus names pass through to BitmapCorpus, where "lineart" selects kind 0 and "photo"
// selects kind 1.
KELP5BIT_BITMAP_BENCH(lineart);
KELP5BIT_BITMAP_BENCH(photo);

}  // namespace
