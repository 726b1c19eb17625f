// The fetcher's cache on disk: one file per URL, holding the last answer
// the server gave (a page or image with its validators, or a redirect).
//
// A file's name is the SHA-256 of the URL in hex, under a two-letter
// folder, never any part of the URL itself; the file repeats its URL, and
// an entry whose URL, form or length does not match is treated as absent.
// Files are replaced atomically, so a build that stops half way leaves
// whole entries only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelp::fetch {

struct CacheEntry {
  std::string url;
  long status = 200;          // 200, or a redirect's 3xx
  std::string location;       // a redirect's absolute target
  std::string contentType;    // the Content-Type header as sent
  std::string etag;           // validators for conditional requests
  std::string lastModified;
  std::vector<uint8_t> body;
};

class FetchCache {
 public:
  // `dir` "" disables the cache (nothing is read or written).
  explicit FetchCache(std::string dir) : dir_(std::move(dir)) {}

  // $XDG_CACHE_HOME/kelp, else $HOME/.cache/kelp; "" when neither is set.
  static std::string DefaultDir();

  bool enabled() const { return !dir_.empty(); }
  const std::string& dir() const { return dir_; }

  // The file that holds `url`'s entry.
  std::string PathFor(const std::string& url) const;

  std::optional<CacheEntry> Load(const std::string& url) const;
  // False with a message when the entry cannot be written.
  bool Store(const CacheEntry& entry, std::string* error) const;

 private:
  std::string dir_;
};

}  // namespace kelp::fetch
