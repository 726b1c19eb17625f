// Cache entries: a small text header, a blank line, then the body.
#include "host/fetch/FetchCache.h"

#include <openssl/sha.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kelp::fetch {
namespace {

// The first header line; Load turns away any file whose first line differs, so entries written in
// another layout are read as misses instead of being misread.
constexpr std::string_view kMagic = "kelp-cache 1";

// Header values are single lines; anything else is cut at the break.
std::string OneLine(const std::string& s) { return s.substr(0, s.find_first_of("\r\n")); }

}  // namespace

// Uses $XDG_CACHE_HOME/kelp only when that variable holds an absolute path, otherwise
// $HOME/.cache/kelp, and returns an empty string when neither variable is usable.
std::string FetchCache::DefaultDir() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/kelp";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.cache/kelp";
  return std::string();
}

// The SHA-256 of the URL in lower-case hex (64 characters) is split into a two-character folder
// and a 62-character file name, spreading entries over at most 256 folders; a digest beginning 3f
// lands in dir_/3f/ followed by the other 62 characters.
std::string FetchCache::PathFor(const std::string& url) const {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(url.data()), url.size(), digest);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : digest) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return dir_ + "/" + hex.substr(0, 2) + "/" + hex.substr(2);
}

std::optional<CacheEntry> FetchCache::Load(const std::string& url) const {
  if (!enabled()) return std::nullopt;
  // Opening at the end makes tellg give the file size, so the whole file is read in one piece
  // after seeking back to the start.
  std::ifstream in(PathFor(url), std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  const std::streamoff size = in.tellg();
  // An empty file, or a failed tellg, counts as a miss.
  if (size <= 0) return std::nullopt;
  std::string whole(static_cast<size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(whole.data(), size)) return std::nullopt;
  // The header ends at the first blank line; head keeps the newline of its last line, so every
  // line in it ends with '\n'.
  const size_t headEnd = whole.find("\n\n");
  if (headEnd == std::string::npos) return std::nullopt;
  std::string_view head(whole.data(), headEnd + 1);
  CacheEntry e;
  long long length = -1;
  bool first = true;
  // Because head ends with '\n', find always succeeds and remove_prefix consumes exactly one line
  // per pass.
  while (!head.empty()) {
    const size_t lf = head.find('\n');
    const std::string_view line = head.substr(0, lf);
    head.remove_prefix(lf + 1);
    if (first) {
      if (line != kMagic) return std::nullopt;
      first = false;
      continue;
    }
    // A line without a space yields its whole text as key and an empty value; unknown keys are
    // skipped.
    const size_t space = line.find(' ');
    const std::string_view key = line.substr(0, space);
    const std::string value(space == std::string_view::npos ? "" : line.substr(space + 1));
    if (key == "url") e.url = value;
    else if (key == "status") e.status = std::strtol(value.c_str(), nullptr, 10);
    else if (key == "location") e.location = value;
    else if (key == "type") e.contentType = value;
    else if (key == "etag") e.etag = value;
    else if (key == "modified") e.lastModified = value;
    else if (key == "length") length = std::strtoll(value.c_str(), nullptr, 10);
  }
  // A miss unless the stored URL equals the one asked for (a file at the same path for another URL
  // is not returned) and the body after the blank line has exactly the recorded length, so a cut
  // or padded file is never used.
  const size_t bodyAt = headEnd + 2;
  if (e.url != url || length < 0 ||
      whole.size() - bodyAt != static_cast<unsigned long long>(length)) {
    return std::nullopt;
  }
  e.body.assign(whole.begin() + static_cast<std::ptrdiff_t>(bodyAt), whole.end());
  return e;
}

// Writing to a temporary file and renaming it onto the path means Load meets either the previous
// complete entry or the new one. When the cache is not enabled, nothing is written and the call
// still succeeds.
bool FetchCache::Store(const CacheEntry& entry, std::string* error) const {
  if (!enabled()) return true;
  const std::filesystem::path path = PathFor(entry.url);
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) {
    *error = "cannot create cache folder " + path.parent_path().string() + ": " + ec.message();
    return false;
  }
  std::ostringstream head;
  // Each text value is cut to its first line, because a line break inside a value would end a
  // header line, or the whole header, early; length is the count Load checks the body against.
  head << kMagic << "\nurl " << OneLine(entry.url) << "\nstatus " << entry.status
       << "\nlocation " << OneLine(entry.location) << "\ntype "
       << OneLine(entry.contentType) << "\netag " << OneLine(entry.etag)
       << "\nmodified " << OneLine(entry.lastModified) << "\nlength "
       << entry.body.size() << "\n\n";
  // The process id in the name keeps two processes storing the same entry from writing into one
  // temporary file.
  const std::string temp = path.string() + ".tmp" + std::to_string(getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    const std::string h = head.str();
    out.write(h.data(), static_cast<std::streamsize>(h.size()));
    out.write(reinterpret_cast<const char*>(entry.body.data()),
              static_cast<std::streamsize>(entry.body.size()));
    // The stream's failure state persists, so flush also reports a failure of either earlier
    // write.
    if (!out.flush()) {
      std::filesystem::remove(temp, ec);
      *error = "cannot write cache file " + temp;
      return false;
    }
  }
  // On failure the temporary file is removed, so no stray temporaries are left next to entries.
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    *error = "cannot write cache file " + path.string();
    return false;
  }
  return true;
}

}  // namespace kelp::fetch
