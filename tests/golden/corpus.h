// Generated HTML corpus shared by the golden-output test and the benchmark
// program, and the small in-memory hosts both use to encode it.
//
// Everything here is deterministic: the same seed gives the same bytes on
// every platform (a private integer generator, no library distributions),
// so the golden digests pinned in golden_test.cc stay valid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace kelp::corpus {

// The typical shapes of web pages the corpus is made of.
enum class Shape { kText, kLinks, kTables, kForms, kMixed };
inline constexpr Shape kAllShapes[] = {Shape::kText, Shape::kLinks,
                                       Shape::kTables, Shape::kForms,
                                       Shape::kMixed};
const char* ShapeName(Shape shape);

// The file name of page `index` of a generated site: "page00042.html".
std::string PageName(size_t index);

// One page of about `bytes` bytes (never much less; may exceed it by one
// block of a few hundred bytes). Links to other pages name PageName(i) for
// i < siteSize; `self` is the page's own index (links to it are self links).
std::string MakePage(Shape shape, uint64_t seed, size_t bytes,
                     size_t siteSize = 20, size_t self = 0);

// A site of n pages of mixed shapes, each about `bytes` long. Page i links
// to page i + 1, so every page is reached from page 0, and to a few others.
std::map<std::string, std::string> MakeSite(size_t n, uint64_t seed,
                                            size_t bytes);

// FNV-1a, 64 bits.
uint64_t Fnv1a64(std::span<const uint8_t> bytes);

// ---- Encoding ----------------------------------------------------------------

// One page encoded on its own by a fresh encoder in URL mode (the server
// case): result is KelpEncodeResource's (0 or 1 when fine), bytes is the
// page's markup stream (uncompressed when compression is 0).
struct EncodedPage {
  short result = 0;
  std::vector<uint8_t> bytes;
};
EncodedPage EncodePage(const std::string& url, const std::string& html,
                       unsigned char compression = 0);

// A whole site encoded in local file mode with an in-memory host: `files`
// maps names relative to the site root ("index.html", "images/logo.gif") to
// their bytes; the encoding starts at `start` and supplies every resource
// the library names. The library sees the names below the root "/site/".
struct EncodedResource {
  std::string name;  // as the library named it
  uint8_t storedKind = 0;
  std::vector<uint8_t> bytes;  // as stored in the data block
};
struct EncodedSite {
  short result = 0;  // the first negative result, else 0
  std::string failedName;
  size_t calls = 0;
  std::vector<EncodedResource> resources;  // in the order of the table
};
// With collect false only result, failedName and calls are filled in (the
// encoder still terminates and hands out its table).
EncodedSite EncodeSite(const std::map<std::string, std::string>& files,
                       const std::string& start,
                       unsigned char compression = 0, bool collect = true);

// Content type by file name extension; null for other kinds.
const char* ContentTypeFor(const std::string& name);

}  // namespace kelp::corpus
