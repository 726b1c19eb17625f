// Images prepared once per build: a site that shows one image file on many
// pages, or many times on one page, has it read and converted once, not
// once per IMG tag.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace kelp {

struct CachedImage {
  std::vector<uint8_t> bytes;  // as handed to the encoder; empty when left out
  std::string contentType;
  std::string change;   // what the preparation did
  uint64_t rawSize = 0; // bytes of the file
  std::string problem;  // why it is left out; empty when it is used
};

class ImageCache {
 public:
  // The image prepared earlier from the file at `path` (a real path), or null.
  const CachedImage* Find(const std::string& path) const {
    const auto it = images_.find(path);
    return it == images_.end() ? nullptr : &it->second;
  }
  void Keep(const std::string& path, CachedImage image) {
    images_.insert_or_assign(path, std::move(image));
  }

 private:
  std::unordered_map<std::string, CachedImage> images_;
};

}  // namespace kelp
