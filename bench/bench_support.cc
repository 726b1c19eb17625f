/*
 * Builds the inputs the benchmarks share: HTML corpora read from folders or generated from page
 * shapes, synthetic 2-bit device bitmaps, and bitmaps the library encodes from image files.
 * Corpora() and ImageBitmaps() each fill a function-local static on their first call, so loading
 * happens once and later calls return the same vector. The corpora live in static storage, so the
 * pointers held in NamedCorpus stay valid for the whole run. Environment variables add the
 * optional page and image folders.
 */
#include "bench_support.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "corpus.h"
#include "frame/KelpEncoder.h"
#include "frame/KelpMemory.h"

#ifndef KELP_SOURCE_DIR
// When the build does not define the source folder, ExampleSiteDir falls back to a path relative
// to the working directory.
#define KELP_SOURCE_DIR "."
#endif

namespace kelp::bench {
namespace {

namespace fs = std::filesystem;

// The whole file is copied through its stream buffer into one string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The extension is lowercased first, so "INDEX.HTM" counts as HTML.
bool IsHtml(const fs::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".html" || ext == ".htm";
}

// A folder that does not exist gives an empty corpus, and iteration stops at the first filesystem
// error. Empty files are skipped. Page names are a fixed URL prefix plus the relative path with
// forward slashes, and sorting by name makes the order independent of directory iteration.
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
Corpus Generated(kelp::corpus::Shape shape) {
  Corpus corpus;
  constexpr size_t kPages = 48;
  for (size_t i = 0; i < kPages; ++i) {
    // The size cycles through six doublings: i % 6 from 0 to 5 gives 2048 to 65536 bytes. So page
    // 7 is 4096 bytes, and each size occurs 8 times over 48 pages.
    const size_t bytes = size_t{2048} << (i % 6);
    corpus.push_back({"http://bench.example/gen/" + kelp::corpus::PageName(i),
                      kelp::corpus::MakePage(shape, 1000 + i, bytes, 200, i)});
  }
  return corpus;
}

}  // namespace

std::string ExampleSiteDir() { return std::string(KELP_SOURCE_DIR) + "/examples/site"; }

const std::vector<NamedCorpus>& Corpora() {
  // The lambda runs once, on the first call. Every corpus is held in a static, so the addresses
  // pushed into out never dangle.
  static const std::vector<NamedCorpus> corpora = [] {
    std::vector<NamedCorpus> out;
    static Corpus site = LoadFolder(ExampleSiteDir());
    if (!site.empty()) out.push_back({"site", &site});
    static Corpus shapes[std::size(kelp::corpus::kAllShapes)];
    for (size_t i = 0; i < std::size(kelp::corpus::kAllShapes); ++i) {
      shapes[i] = Generated(kelp::corpus::kAllShapes[i]);
      out.push_back({kelp::corpus::ShapeName(kelp::corpus::kAllShapes[i]), &shapes[i]});
    }
    // The extra folder is used only when the variable is set and non-empty, and only if it yields
    // at least one page.
    if (const char* dir = std::getenv("KELP_BENCH_PAGES"); dir != nullptr && *dir) {
      static Corpus pages = LoadFolder(dir);
      if (!pages.empty()) out.push_back({"dir", &pages});
    }
    return out;
  }();
  return corpora;
}

std::vector<uint8_t> SyntheticBitmap(int style, uint32_t seed) {
  constexpr uint16_t kWidth = 153;
  constexpr uint16_t kHeight = 120;
  // At 2 bits per pixel, (2*153 + 15) / 8 = 40 bytes, and clearing the low bit keeps rows even.
  // The buffer is therefore 16 + 40 * 120 = 4816 bytes.
  constexpr uint16_t kRowBytes = ((2 * kWidth + 15) / 8) & ~1;
  std::mt19937 rng(seed);
  std::vector<uint8_t> out(16 + kRowBytes * kHeight, 0);
  // Width, height and row bytes are stored high byte first in the first six header bytes.
  const uint16_t fields[3] = {kWidth, kHeight, kRowBytes};
  for (int k = 0; k < 3; ++k) {
    out[2 * k] = static_cast<uint8_t>(fields[k] >> 8);
    out[2 * k + 1] = static_cast<uint8_t>(fields[k]);
  }
  out[8] = 2;
  // Pixel x occupies bits 2x and 2x+1 of its row, most significant first. For x = 5, bit 10 falls
  // in byte 1 with shift 4. The old two bits are cleared before v, which must be 0 to 3, is ORed
  // in.
  const auto set = [&](int x, int y, int v) {
    const int bit = x * 2;
    uint8_t& b = out[16 + y * kRowBytes + bit / 8];
    const int shift = 6 - bit % 8;
    b = static_cast<uint8_t>((b & ~(3 << shift)) | (v << shift));
  };
  if (style == 0) {
    // Line art: frames, filled boxes and text-like strokes on white.
    for (int box = 0; box < 8; ++box) {
      const int x0 = static_cast<int>(rng() % 120),
                y0 = static_cast<int>(rng() % 100);
      const int w = 8 + static_cast<int>(rng() % 30),
                h = 5 + static_cast<int>(rng() % 20);
      const int v = 1 + static_cast<int>(rng() % 3);
      for (int y = y0; y < std::min<int>(y0 + h, kHeight); ++y) {
        for (int x = x0; x < std::min<int>(x0 + w, kWidth); ++x) {
          // Even-numbered boxes are filled, while odd ones get only their top row and left column.
          // Both are clipped to the bitmap.
          if (box % 2 == 0 || y == y0 || x == x0) set(x, y, v);
        }
      }
    }
    for (int y = 100; y < 118; y += 6) {
      for (int x = 4; x < 150; ++x) {
        // The strokes fill rows 100, 106 and 112, jittered down 0 to 3 pixels. Every fourth run of
        // five columns is left blank, like gaps between words.
        if (rng() % 3 != 0 && (x / 5) % 4 != 3)
          set(x, y + static_cast<int>(rng() % 4), 3);
      }
    }
  } else {
    // Photo-like: smooth shading with noise, error-diffused to 4 levels.
    std::vector<double> row(kWidth + 2, 0), next(kWidth + 2, 0);
    for (int y = 0; y < kHeight; ++y) {
      std::fill(next.begin(), next.end(), 0);
      for (int x = 0; x < kWidth; ++x) {
        const double base =
            1.5 + 1.2 * std::sin(x / 17.0) * std::cos(y / 23.0) +
            std::uniform_real_distribution<double>(-0.2, 0.2)(rng);
        // row and next are shifted by one, so index x+1 is pixel x. This lets the below-left
        // neighbour of pixel 0 land at index 0. The weights 7, 3, 5 and 1 sixteenths are
        // Floyd-Steinberg diffusion.
        const double want = base + row[x + 1];
        // The pixel is rounded and clamped to four levels. For example, want 2.7 gives v = 3 and
        // err = -0.3.
        const int v = std::clamp(static_cast<int>(want + 0.5), 0, 3);
        const double err = want - v;
        row[x + 2] += err * 7 / 16;
        next[x] += err * 3 / 16;
        next[x + 1] += err * 5 / 16;
        next[x + 2] += err / 16;
        set(x, y, v);
      }
      // After the swap, the error gathered for the next row becomes current, and the old buffer is
      // cleared at the top of the loop.
      row.swap(next);
    }
  }
  return out;
}

const std::vector<std::vector<uint8_t>>& ImageBitmaps() {
  static const std::vector<std::vector<uint8_t>> bitmaps = [] {
    std::vector<std::vector<uint8_t>> out;
    const char* dir = std::getenv("KELP_BENCH_IMAGES");
    if (dir == nullptr || *dir == 0) return out;
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      std::string ext = it->path().extension().string();
      for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (it->is_regular_file() && (ext == ".gif" || ext == ".jpg" || ext == ".jpeg")) {
        files.push_back(it->path());
      }
    }
    // Sorting the paths keeps the bitmap order the same from run to run.
    std::sort(files.begin(), files.end());
    KelpEncoder e(nullptr, 0, nullptr, 0);
    for (const fs::path& f : files) {
      std::string bytes = ReadFile(f);
      // Width 0 is tried first and 150 only if the library returns null. The first success is
      // kept, and a file that fails both times is left out.
      for (const unsigned short width : {0, 150}) {
        unsigned long size = 0;
        unsigned short error = 0;
        char* bitmap = e.EncodeImage(bytes.data(), bytes.size(), width, 0, &size, &error, 0);
        if (bitmap == nullptr) continue;
        // The library's buffer is copied into the vector before KelpFree releases it.
        out.emplace_back(bitmap, bitmap + size);
        KelpFree(bitmap);
        break;
      }
    }
    return out;
  }();
  return bitmaps;
}

size_t CorpusBytes(const Corpus& corpus) {
  size_t total = 0;
  for (const Page& p : corpus) total += p.html.size();
  return total;
}

}  // namespace kelp::bench
