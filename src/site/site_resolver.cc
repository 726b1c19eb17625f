// File lookup inside a site root: lexical "." and "..", one component at a
// time without regard to case, real-path check against the root.
#include "site/SiteResolver.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <climits>
#include <cstdlib>

#include "site/DeviceCharset.h"
#include "html/Ascii.h"

namespace kelp {
namespace {

// Avoids a doubled slash when the folder is the filesystem root: Join("/", "a") gives "/a",
// Join("/srv", "a") gives "/srv/a".
std::string Join(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// An empty string stands for failure; FindRelative reads errno right after a failed call to say
// why the path did not resolve.
std::string RealPath(const std::string& path) {
  char buf[PATH_MAX];
  if (realpath(path.c_str(), buf) == nullptr) return "";
  return buf;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

FindResult Status(FindStatus status, std::string detail) {
  FindResult r;
  r.status = status;
  r.detail = std::move(detail);
  return r;
}

}  // namespace

// Fails on an escape cut short, on a non-hex digit and on "%00", so a decoded name never holds a
// NUL byte; "a%2Fb" gives "a/b". The output is cleared first and keeps a partial result on
// failure.
bool PercentDecode(std::string_view in, std::string* out) {
  out->clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      *out += in[i];
      continue;
    }
    if (i + 2 >= in.size()) return false;
    const int hi = HexValue(in[i + 1]);
    const int lo = HexValue(in[i + 2]);
    if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return false;
    *out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

std::string UrlServer(std::string_view url) {
  const size_t sep = url.find("://");
  if (sep == std::string_view::npos || sep == 0) return "";
  for (size_t i = 0; i < sep; ++i) {
    const char c = url[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
          (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' ||
                     c == '.')))) {
      return "";
    }
  }
  size_t end = sep + 3;
  while (end < url.size() && url[end] != '/' && url[end] != '?' &&
         url[end] != '#') {
    ++end;
  }
  std::string server(url.substr(0, end));
  for (char& c : server) c = static_cast<char>(ascii::ToLower(static_cast<unsigned char>(c)));
  return server;
}

// Both caches are cleared because their entries belong to the previous root.
bool SiteResolver::Open(const std::string& root, std::string* error) {
  const std::string real = RealPath(root);
  struct stat st;
  if (real.empty() || stat(real.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *error = "site root " + root + " is not a folder";
    return false;
  }
  root_ = real;
  listings_.clear();
  found_.clear();
  return true;
}

// Folds only ASCII A to Z; bytes of 0x80 and above stay as they are.
std::string FoldedName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

// Listings are cached per folder; fresh forces a new read that replaces the cached one.
// byFoldedName maps each folded name to its index in names, and more than one entry may share a
// key.
const SiteResolver::Listing* SiteResolver::List(const std::string& folder,
                                                bool fresh) {
  auto it = listings_.find(folder);
  if (it != listings_.end() && !fresh) return &it->second;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return nullptr;
  Listing listing;
  while (const dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    listing.byFoldedName.emplace(FoldedName(name), listing.names.size());
    listing.names.push_back(name);
  }
  closedir(dir);
  return &(listings_[folder] = std::move(listing));
}

// The path is first reduced lexically, with no disk access: "a/./b/../c" becomes ["a", "c"], empty
// parts from "//" or a trailing slash are skipped, and a ".." with nothing left to pop is refused
// as outside the root.
FindResult SiteResolver::FindRelative(std::string_view relative,
                                      bool exactFirst) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    const std::string part(relative.substr(start, end - start));
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.empty()) {
        return Status(FindStatus::kOutsideRoot,
                      std::string(relative) + " climbs above the site root " +
                          root_);
      }
      parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  if (parts.empty()) {
    return Status(FindStatus::kNotRegular, "the site root itself is not a file");
  }
  std::string folder = root_;
  std::string shown;
  for (const std::string& part : parts) {
    std::string decoded;
    const bool hasEscape = part.find('%') != std::string::npos &&
                           PercentDecode(part, &decoded);
    std::vector<std::string> matches;
    const std::string* exact = nullptr;
    // A cached listing is read again when it lacks the name, in case the
    // file appeared after the folder was first read.
    for (int pass = 0; pass < 2 && matches.empty(); ++pass) {
      const Listing* listing = List(folder, pass == 1);
      if (listing == nullptr) {
        return Status(FindStatus::kNotFound, "cannot read folder " + folder);
      }
      // The entries equal to the part (or its decoded form) without regard
      // to case, in the folder's order.
      std::vector<size_t> found;
      auto collect = [&](const std::string& key) {
        auto [first, last] = listing->byFoldedName.equal_range(FoldedName(key));
        for (auto i = first; i != last; ++i) found.push_back(i->second);
      };
      collect(part);
      if (hasEscape) collect(decoded);
      // The raw part and its decoded form can reach the same entry; sorting the indexes keeps the
      // folder's order and lets unique drop the repeat.
      std::sort(found.begin(), found.end());
      found.erase(std::unique(found.begin(), found.end()), found.end());
      for (size_t index : found) {
        const std::string& name = listing->names[index];
        matches.push_back(name);
        if (name == part || (hasEscape && name == decoded)) exact = &name;
      }
    }
    std::string chosen;
    // With exactFirst, an exact spelling wins over entries that differ only in case. If a folder
    // holds "Page.html" and "page.html" and the part is "page.html", that entry is chosen; without
    // exactFirst the same lookup reports kAmbiguous.
    if (exactFirst && exact != nullptr) {
      chosen = *exact;
    } else if (matches.size() > 1) {
      std::string list;
      for (const std::string& m : matches) list += (list.empty() ? "" : ", ") + m;
      return Status(FindStatus::kAmbiguous,
                    "\"" + part + "\" in " + folder +
                        " is ambiguous without regard to case: " + list);
    } else if (matches.empty()) {
      return Status(FindStatus::kNotFound, "no file " + Join(folder, part));
    } else {
      chosen = matches.front();
    }
    folder = Join(folder, chosen);
    shown += (shown.empty() ? "" : "/") + chosen;
  }
  // Symbolic links are resolved only once the whole path has been walked, so a link anywhere along
  // it is judged by where it finally leads.
  const std::string real = RealPath(folder);
  const std::string prefix = root_ == "/" ? "/" : root_ + "/";
  if (real.empty()) {
    return Status(FindStatus::kNotFound,
                  folder + (errno == ELOOP ? " is a loop of symbolic links"
                            : errno == ENOENT
                                ? " is a symbolic link to a file that does not exist"
                                : std::string(" cannot be resolved: ") + std::strerror(errno)));
  }
  struct stat target;
  // Devices, pipes and the like are refused before the root check. Folders pass here so that a
  // link to a folder outside the root is reported as outside the root rather than as not a file.
  if (stat(real.c_str(), &target) == 0 && !S_ISREG(target.st_mode) &&
      !S_ISDIR(target.st_mode)) {
    return Status(FindStatus::kNotRegular,
                  folder + " leads to " + real + ", which is not a regular file");
  }
  // The prefix ends in a slash, so a sibling such as "/srv/site2" does not count as inside
  // "/srv/site".
  if (real.compare(0, prefix.size(), prefix) != 0) {
    return Status(FindStatus::kOutsideRoot,
                  folder + " leads outside the site root " + root_ +
                      " (symbolic link)");
  }
  struct stat st;
  if (stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return Status(FindStatus::kNotRegular, folder + " is not a regular file");
  }
  FindResult r;
  r.status = FindStatus::kFound;
  r.path = real;
  r.relative = shown;
  return r;
}

// The prefix is compared without regard to case. With root "/srv/site", "/srv/site/a/b.html" gives
// "a/b.html"; the root itself or any path outside it gives "".
std::string SiteResolver::RelativeTo(std::string_view absolute) const {
  const std::string prefix = root_ == "/" ? "/" : root_ + "/";
  if (absolute.size() < prefix.size() ||
      !ascii::EqualsNoCase(absolute.substr(0, prefix.size()), prefix)) {
    return "";
  }
  return std::string(absolute.substr(prefix.size()));
}

std::string SiteResolver::LibraryName(std::string_view relative) {
  return std::string(kNeutralRoot) + "/" + std::string(relative);
}

// Inverse of LibraryName, though the neutral root is matched without regard to case. At least one
// character must follow the slash, otherwise "" is returned.
std::string SiteResolver::RelativeOfLibraryName(std::string_view name) {
  const size_t n = kNeutralRoot.size();
  if (name.size() <= n + 1 || !ascii::EqualsNoCase(name.substr(0, n), kNeutralRoot) ||
      name[n] != '/') {
    return "";
  }
  return std::string(name.substr(n + 1));
}

// Only names that begin with '/' under the neutral root are looked up. An alias is applied before
// the cache is consulted, so the cache is keyed by the aliased relative path. Only results that
// were found are kept, so a miss is tried again on the next call.
FindResult SiteResolver::FindLocal(std::string_view name) {
  if (name.empty() || name[0] != '/') {
    return Status(FindStatus::kNotFound,
                  std::string(name) + " is not a local file path");
  }
  std::string relative = RelativeOfLibraryName(name);
  if (relative.empty()) {
    return Status(FindStatus::kOutsideRoot,
                  std::string(name) + " is outside the site root " + root_);
  }
  if (aliases_ != nullptr) {
    if (const std::string* file = aliases_->FileOf(relative)) relative = *file;
  }
  // Pages name the same files again and again; a file found stays found.
  const auto known = found_.find(relative);
  if (known != found_.end()) return known->second;
  FindResult result = FindRelative(relative, true);
  // Pages reach the library in the device's character set, and so do the
  // names their links give; the file may be named in UTF-8.
  std::string utf8, error;
  // The UTF-8 retry happens only for a name with a byte of 0x80 or above whose conversion differs
  // from it. A hit is cached under the name as the device spelled it.
  if (result.status == FindStatus::kNotFound &&
      std::any_of(relative.begin(), relative.end(), [](char c) { return (c & 0x80) != 0; }) &&
      DeviceBytesToUtf8(relative, utf8, error) && utf8 != relative) {
    FindResult decoded = FindRelative(utf8, true);
    if (decoded.status == FindStatus::kFound) result = std::move(decoded);
  }
  if (result.status == FindStatus::kFound) found_.emplace(relative, result);
  return result;
}

FindResult SiteResolver::FindUrl(std::string_view url,
                                 std::string_view baseUrl) {
  const std::string server = UrlServer(url);
  if (server.empty()) {
    return Status(FindStatus::kNotFound,
                  std::string(url) + " is not an absolute URL");
  }
  // Both sides come from UrlServer, so scheme and host are compared lowercased; a base that is not
  // an absolute URL yields "" and makes every URL count as off-site.
  if (server != UrlServer(baseUrl)) {
    return Status(FindStatus::kOffSite,
                  std::string(url) + " is on another server than " +
                      UrlServer(baseUrl));
  }
  std::string path(url.substr(server.size()));
  const size_t cut = path.find_first_of("?#");
  if (cut != std::string::npos) path.resize(cut);
  if (path.empty() || path.back() == '/') path += "index.html";
  return FindRelative(path, true);
}

}  // namespace kelp
