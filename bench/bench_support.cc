#include "bench_support.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "corpus.h"

#ifndef KELP_SOURCE_DIR
#define KELP_SOURCE_DIR "."
#endif

namespace kelp_bench {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool IsHtml(const fs::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".html" || ext == ".htm";
}

Corpus LoadFolder(const fs::path& root) {
  Corpus corpus;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return corpus;
  for (auto it = fs::recursive_directory_iterator(root, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file() || !IsHtml(it->path())) continue;
    std::string html = ReadFile(it->path());
    if (html.empty()) continue;
    const std::string rel = fs::relative(it->path(), root).generic_string();
    corpus.push_back({"http://bench.example/" + rel, std::move(html)});
  }
  std::sort(corpus.begin(), corpus.end(),
            [](const Page& a, const Page& b) { return a.name < b.name; });
  return corpus;
}

// 48 pages, 8 each of 2, 4, 8, 16, 32 and 64 KB, so that small pages'
// fixed costs count as they do on real sites.
Corpus Generated(kelp_corpus::Shape shape) {
  Corpus corpus;
  constexpr size_t kPages = 48;
  for (size_t i = 0; i < kPages; ++i) {
    const size_t bytes = size_t{2048} << (i % 6);
    corpus.push_back({"http://bench.example/gen/" + kelp_corpus::PageName(i),
                      kelp_corpus::MakePage(shape, 1000 + i, bytes, 200, i)});
  }
  return corpus;
}

}  // namespace

std::string ExampleSiteDir() { return std::string(KELP_SOURCE_DIR) + "/examples/site"; }

const std::vector<NamedCorpus>& Corpora() {
  static const std::vector<NamedCorpus> corpora = [] {
    std::vector<NamedCorpus> out;
    static Corpus site = LoadFolder(ExampleSiteDir());
    if (!site.empty()) out.push_back({"site", &site});
    static Corpus shapes[std::size(kelp_corpus::kAllShapes)];
    for (size_t i = 0; i < std::size(kelp_corpus::kAllShapes); ++i) {
      shapes[i] = Generated(kelp_corpus::kAllShapes[i]);
      out.push_back({kelp_corpus::ShapeName(kelp_corpus::kAllShapes[i]), &shapes[i]});
    }
    if (const char* dir = std::getenv("KELP_BENCH_PAGES"); dir != nullptr && *dir) {
      static Corpus pages = LoadFolder(dir);
      if (!pages.empty()) out.push_back({"dir", &pages});
    }
    return out;
  }();
  return corpora;
}

size_t CorpusBytes(const Corpus& corpus) {
  size_t total = 0;
  for (const Page& p : corpus) total += p.html.size();
  return total;
}

}  // namespace kelp_bench
